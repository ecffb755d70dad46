// The real vexpad with the sample plug-in under Xvfb and openbox: what the plug-in saw from its load to
// its unload (read from its log), what the target program received through the plug-in's filters, a
// veto of an internal action, the always-running service's life, and the plug-in's calls of the host.
#include "E2eHarness.h"
#include "KeyTargetProcess.h"
#include "LayoutBuilder.h"
#include "SampleLog.h"

#include "layout/OrvexShared.h"
#include "layout/TLetterPanel.h"
#include "layout/TOXInternalActionUserInfo.h"
#include "plugins/orvex_plugin.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>

using namespace e2e;

namespace {

constexpr int kTimeoutMs = 10000;
const QString kVexpad = QStringLiteral(ORVEX_BIN_DIR "/vexpad");

// "a" (the plug-in types "o"), "x" (its key code becomes Y's), "0" (the plug-in empties the text),
// "Cmd" (its click makes the plug-in call the host); "Veto" and "Hide" both hide the keyboard, the
// plug-in forbids "Veto".
class PlugInLayout : public LayoutBuilder
{
public:
    PlugInLayout()
    {
        const int letters = addLine();
        for (const char* value : {"a", "x", "0"}) {
            TLetterModel& key = add(letters, value, ltSimpleKey, value);
            key.ShiftValue = key.ControlValue = value;
        }
        add(letters, "Cmd", ltSimpleKey);
        const int actions = addLine();
        add(actions, "Veto", ltInternalAction, "", InternalAction::HideKeyboard);
        add(actions, "Hide", ltInternalAction, "", InternalAction::HideKeyboard);
        // One key of each other kind: the hooks each passes.
        const int kinds = addLine();
        add(kinds, "uni", ltUniCodeKey, "$0062");
        add(kinds, "multi", ltMultipleUniCodeKeys, "c;d");
        add(kinds, "Tab", ltTab);
        add(kinds, "Shift", ltShift);
        add(kinds, "plug", ltInternalAction, "", "sampleaction");
        add(kinds, "act", ltAction);
        // Capitals typed with Shift held and a wait after each.
        const int shifted = addLine();
        add(shifted, "AAA", ltUniCodeKey, "AAAAAAAAAAAAAAAAAAAA");
    }
};

// Runs of hook 19 as one: how many key events a key takes is the keymap's business.
QStringList withEventRunsAsOne(const QStringList& hooks)
{
    QStringList result;
    for (const QString& hook : hooks) {
        if (hook != QLatin1String("19") || result.isEmpty() || result.last() != hook)
            result << hook;
    }
    return result;
}

// The hook ids of the Execute lines of one plug-in, in order.
QStringList hooksOf(const QStringList& log, const QString& tag)
{
    static const QRegularExpression execute(QStringLiteral("^(\\S+) Execute \\d+ hook=(\\d+)"));
    QStringList hooks;
    for (const QString& line : log) {
        const QRegularExpressionMatch m = execute.match(line);
        if (m.hasMatch() && m.captured(1) == tag)
            hooks << m.captured(2);
    }
    return hooks;
}

} // namespace

class TestVexpadPlugIns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void loadedInOrderRefusedOnesLeftOut();
    void hooksOfAKeyClickAndTheFilters();
    void vetoStopsAnInternalActionAndHidingStopsTheServices();
    void hostInterface();
    void hookOrderOfEachKeyKind_data();
    void hookOrderOfEachKeyKind();
    void theKeyModelAtEachHookIsTheKeyItself_data();
    void theKeyModelAtEachHookIsTheKeyItself();
    void keyEventsFromAPlugInsThreadWaitForTheClickBeingDelivered();

private:
    bool start(const QStringList& options = {});
    bool click(const QString& caption);

    QTemporaryDir m_dir;
    PlugInLayout m_layout;
    QString m_layoutFile;
    std::unique_ptr<KeyboardSession> m_session;
};

void TestVexpadPlugIns::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_layoutFile = m_dir.filePath(QStringLiteral("plugins.vxl"));
    QVERIFY(m_layout.save(m_layoutFile));
    qputenv("ORVEX_SAMPLE_LAYOUT_FILE", QFile::encodeName(m_layoutFile));
    sample::useLogIn(m_dir);
    // The plug-in list as the user's settings hold it: the full sample, one that refuses the host,
    // a version-1 one.
    QSettings list(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("KwOrvexPlugIns"));
    list.setValue(QStringLiteral("Plugins/PluginCount"), 3);
    list.setValue(QStringLiteral("Plugins/Plugin0"), sample::plugIn(QStringLiteral("full")));
    list.setValue(QStringLiteral("Plugins/Plugin1"), sample::plugIn(QStringLiteral("refuses")));
    list.setValue(QStringLiteral("Plugins/Plugin2"), sample::plugIn(QStringLiteral("v1")));
    list.sync();
    QCOMPARE(list.status(), QSettings::NoError);
}

void TestVexpadPlugIns::init()
{
    sample::takeLog();
}

void TestVexpadPlugIns::cleanup()
{
    if (m_session && QTest::currentTestFailed()) {
        m_session->reportFailure(QString::fromLatin1(QTest::currentTestFunction()));
        qWarning().noquote() << sample::readLog().join(QLatin1Char('\n'));
    }
    m_session.reset();
}

bool TestVexpadPlugIns::start(const QStringList& options)
{
    return startSession(m_session, kVexpad, {m_layoutFile}, options);
}

bool TestVexpadPlugIns::click(const QString& caption)
{
    return m_session->clickKey(m_layout.model(), m_layout.key(caption));
}

void TestVexpadPlugIns::loadedInOrderRefusedOnesLeftOut()
{
    QVERIFY(start());
    // Loaded and bound in list order; the layout provider asked once while the window is made; the
    // always-running service started when it is shown.
    const QStringList expected{
        "full IsPlugIn " ORVEX_HOST_ID,
        "full GetPlugInManagerVersion",
        "full InitPlugIn KwOrvexPlugIns\\PluginsData",
        "refuses IsPlugIn " ORVEX_HOST_ID,
        "v1 IsPlugIn " ORVEX_HOST_ID,
        "full Init 14",
        "full Execute 14 layout nohost",
        "full Done 14",
        "v1 Init 14",
        "v1 Execute 14 layout nohost",
        "v1 Done 14",
        "full Init 15",
        "full Execute 15 always host",
        "v1 Init 15",
        "v1 Execute 15 always host",
    };
    const QStringList prefixes{"IsPlugIn",
                               "GetPlugInManagerVersion",
                               "InitPlugIn",
                               "Init 14",
                               "Execute 14",
                               "Done 14",
                               "Init 15",
                               "Execute 15",
                               "Done 15",
                               "DonePlugIn"};
    QTRY_COMPARE_WITH_TIMEOUT(sample::filtered(sample::readLog(), prefixes), expected, kTimeoutMs);
    // The service's thread got its answers through the host.
    QTRY_COMPARE_WITH_TIMEOUT(sample::filtered(sample::readLog(), {"thread SimulateKind"}).size(), 2, kTimeoutMs);
    QVERIFY(sample::readLog().contains("full thread SimulateKind 5 AutoActivate 0"));

    sample::takeLog();
    QVERIFY(m_session->vexpad().terminate());
    // Stopped with the window, then unloaded in list order: the plug-in first, then every service.
    const QStringList log = sample::readLog();
    QCOMPARE(sample::filtered(log, {"Done 15", "thread joined", "DonePlugIn"}),
             (QStringList{"full Done 15",
                          "full thread joined",
                          "v1 Done 15",
                          "v1 thread joined",
                          "full DonePlugIn",
                          "full Done 15",
                          "v1 Done 15"}));
    QStringList unload;
    for (int i = 0; i < 19; ++i)
        unload << QStringLiteral("full Done %1").arg(i);
    for (int i = 0; i < 19; ++i)
        unload << QStringLiteral("v1 Done %1").arg(i);
    QCOMPARE(sample::filtered(log.mid(log.indexOf("full DonePlugIn")), {"Done "}), unload);
}

void TestVexpadPlugIns::hooksOfAKeyClickAndTheFilters()
{
    QVERIFY(start());
    sample::takeLog();
    QVERIFY(click("a"));
    // Hook 20 turns "a" into "o".
    QTRY_COMPARE_WITH_TIMEOUT(m_session->target().text(), QStringLiteral("o"), kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(hooksOf(sample::readLog(), "full").contains("11"), kTimeoutMs);
    const QStringList log = sample::takeLog();
    const QStringList executed = sample::filtered(log, {"Execute"});
    // Before the click, the text, the key-event sequence with every key event, after the click.
    QCOMPARE(hooksOf(log, "full"), (QStringList{"12", "20", "22", "19", "23", "11"}));
    const QStringList full = sample::filtered(executed, {"Execute"}).filter(QRegularExpression("^full "));
    QCOMPARE(full.value(0), QStringLiteral("full Execute 1 hook=12 type=1 vk=65 caption=a host"));
    QCOMPARE(full.value(1), QStringLiteral("full Execute 9 hook=20 caption=a text=a host"));
    // The sequence types what the filter left: "o" (virtual key 79).
    QCOMPARE(full.value(2), QStringLiteral("full Execute 11 hook=22 caption=a vk=79 flag=0 0 0 host"));
    QCOMPARE(full.value(3), QStringLiteral("full Execute 8 hook=19 vk=79 host"));
    QCOMPARE(full.value(4), QStringLiteral("full Execute 12 hook=23 caption=a vk=79 flag=0 0 0 host"));
    QCOMPARE(full.value(5), QStringLiteral("full Execute 0 hook=11 type=1 vk=65 caption=a host"));
    // The version-1 plug-in takes part in the same hooks, after the first.
    QCOMPARE(hooksOf(log, "v1"), hooksOf(log, "full"));

    // An emptied text types nothing; the key's sequence hooks still run (without a key code).
    QVERIFY(click("0"));
    QTRY_VERIFY_WITH_TIMEOUT(hooksOf(sample::readLog(), "full").contains("11"), kTimeoutMs);
    QCOMPARE(hooksOf(sample::takeLog(), "full"), (QStringList{"12", "20", "22", "23", "11"}));
    // Hook 19 sends Y's key code where X's was asked for.
    QVERIFY(click("x"));
    QTRY_COMPARE_WITH_TIMEOUT(m_session->target().text(), QStringLiteral("oy"), kTimeoutMs);
}

void TestVexpadPlugIns::vetoStopsAnInternalActionAndHidingStopsTheServices()
{
    QVERIFY(start());
    const XWindow window = m_session->vexpad().window();
    sample::takeLog();
    QVERIFY(click("Veto"));
    QTRY_VERIFY_WITH_TIMEOUT(hooksOf(sample::readLog(), "full").contains("11"), kTimeoutMs);
    QVERIFY(m_session->waitUntilKeyboardIdle());
    QVERIFY(m_session->x().isViewable(window));
    QVERIFY(sample::readLog().contains(
        QStringLiteral("full Execute 4 hook=15 type=%1 vk=0 caption=Veto flag=1 host").arg(int(ltInternalAction))));
    QVERIFY(sample::filtered(sample::readLog(), {"Done 15"}).isEmpty());

    sample::takeLog();
    QVERIFY(click("Hide"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_session->x().isViewable(window), kTimeoutMs);
    // Hidden: the always-running services are stopped.
    QTRY_VERIFY_WITH_TIMEOUT(sample::readLog().contains("full thread joined"), kTimeoutMs);
    QVERIFY(sample::readLog().contains("v1 Done 15"));
}

void TestVexpadPlugIns::hostInterface()
{
    QVERIFY(start());
    sample::takeLog();
    QVERIFY(click("Cmd"));
    QTRY_VERIFY_WITH_TIMEOUT(sample::readLog().contains("full host SetLayoutByUniqueId 1"), kTimeoutMs);
    const QStringList host = sample::filtered(sample::readLog(), {"host "});
    QCOMPARE(host.value(0), QStringLiteral("full host SimulateKind 7"));
    QCOMPARE(host.mid(1),
             (QStringList{"full host FocusHandle 4660",
                          "full host ModifierState 0",
                          "full host LoadLayoutFile missing 0",
                          "full host LoadLayoutFile 1",
                          "full host SetLayoutByUniqueId 1"}));
    // The key event asked for X passed hook 19, which made it Y.
    QTRY_COMPARE_WITH_TIMEOUT(m_session->target().text(), QStringLiteral("y"), kTimeoutMs);
    // The plug-in's layout (by its id) is the one shown now: its keys still work.
    QVERIFY(m_session->waitUntilKeyboardIdle());
    QVERIFY(click("a"));
    QTRY_COMPARE_WITH_TIMEOUT(m_session->target().text(), QStringLiteral("yo"), kTimeoutMs);
}

// Every kind of key, twice each, with the whole sequence of hooks its click passes: 12 first, hook 11
// last, after the key has been delivered; the focus hooks around the target's activation when the
// keyboard may take the focus.
void TestVexpadPlugIns::hookOrderOfEachKeyKind_data()
{
    QTest::addColumn<bool>("autoActivate");
    QTest::addColumn<QStringList>("keys"); // "caption: hooks"

    const auto sequences = [](const QString& focus) {
        return QStringList{
            QStringLiteral("a: 12 %1 20 22 19 23 11").arg(focus),
            QStringLiteral("uni: 12 %1 20 22 19 23 21 11").arg(focus),
            QStringLiteral("multi: 12 %1 22 20 19 23 21 22 20 19 23 21 11").arg(focus),
            QStringLiteral("Tab: 12 %1 22 19 23 11").arg(focus),
            // On, then off again.
            QStringLiteral("Shift: 12 %1 22 19 23 11").arg(focus),
            QStringLiteral("Shift: 12 %1 22 19 23 11").arg(focus),
            // An action the keyboard does not know itself goes to the plug-ins.
            QStringLiteral("plug: 12 %1 15 16 11").arg(focus),
            // Action keys have hooks of their own, and no activation.
            QStringLiteral("act: 17 18"),
        };
    };
    QTest::newRow("AutoActivate off") << false << sequences(QString());
    QTest::newRow("AutoActivate on") << true << sequences(QStringLiteral("13 14"));
}

void TestVexpadPlugIns::hookOrderOfEachKeyKind()
{
    QFETCH(bool, autoActivate);
    QFETCH(QStringList, keys);

    QStringList options;
    if (autoActivate)
        options << QStringLiteral("AutoActivate=true") << QStringLiteral("FocusIntervall=10");
    QVERIFY(start(options));
    for (const QString& entry : keys) {
        const QString caption = entry.section(QLatin1Char(':'), 0, 0);
        const QStringList expected = entry.section(QLatin1Char(':'), 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int round = 0; round < 2; ++round) {
            QVERIFY(m_session->waitUntilKeyboardIdle());
            sample::takeLog();
            QVERIFY(click(caption));
            QTRY_COMPARE_WITH_TIMEOUT(withEventRunsAsOne(hooksOf(sample::readLog(), "full")), expected, kTimeoutMs);
            // Nothing follows hook 11.
            QVERIFY(m_session->waitUntilKeyboardIdle());
            QCOMPARE(withEventRunsAsOne(hooksOf(sample::takeLog(), "full")), expected);
        }
    }
}

// A service at any hook of a click reads the key's row, and what it changes stays in the layout: the
// next click on the key shows the change from its first hook on.
void TestVexpadPlugIns::theKeyModelAtEachHookIsTheKeyItself_data()
{
    QTest::addColumn<int>("hook");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("autoActivate");

    QTest::newRow("12") << 12 << "a" << 0 << false;
    QTest::newRow("13") << 13 << "a" << 0 << true;
    QTest::newRow("14") << 14 << "a" << 0 << true;
    QTest::newRow("20") << 20 << "a" << 0 << false;
    QTest::newRow("22") << 22 << "a" << 0 << false;
    QTest::newRow("23") << 23 << "a" << 0 << false;
    QTest::newRow("11") << 11 << "a" << 0 << false;
    QTest::newRow("21") << 21 << "uni" << 2 << false;
    QTest::newRow("15") << 15 << "plug" << 2 << false;
    QTest::newRow("16") << 16 << "plug" << 2 << false;
    QTest::newRow("17") << 17 << "act" << 2 << false;
    QTest::newRow("18") << 18 << "act" << 2 << false;
}

void TestVexpadPlugIns::theKeyModelAtEachHookIsTheKeyItself()
{
    QFETCH(int, hook);
    QFETCH(QString, caption);
    QFETCH(int, line);
    QFETCH(bool, autoActivate);

    qputenv("ORVEX_SAMPLE_MARK_full", QByteArray::number(hook));
    const auto unset = qScopeGuard([] {
        qunsetenv("ORVEX_SAMPLE_MARK_full");
    });
    QStringList options;
    if (autoActivate)
        options << QStringLiteral("AutoActivate=true") << QStringLiteral("FocusIntervall=10");
    QVERIFY(start(options));
    QVERIFY(m_session->waitUntilKeyboardIdle());
    sample::takeLog();
    QVERIFY(click(caption));
    const QString mark = QStringLiteral("full mark hook=%1 line=%2").arg(hook).arg(line);
    QTRY_VERIFY_WITH_TIMEOUT(sample::readLog().contains(mark), kTimeoutMs);
    QVERIFY(m_session->waitUntilKeyboardIdle());
    sample::takeLog();
    QVERIFY(click(caption));
    QTRY_VERIFY_WITH_TIMEOUT(!sample::filtered(sample::readLog(), {"Execute"}).isEmpty(), kTimeoutMs);
    const QString first = sample::filtered(sample::readLog(), {"Execute"}).first();
    QVERIFY2(first.contains(QStringLiteral("caption=%1!").arg(caption)), qPrintable(first));
}

// A plug-in's thread sends a key through the host while the keyboard types a key whose characters need
// Shift, held through the wait after each: the plug-in's key comes after the clicked key, without the
// Shift it was typed with.
void TestVexpadPlugIns::keyEventsFromAPlugInsThreadWaitForTheClickBeingDelivered()
{
    // At hook 22, before the key's characters are typed, the service asks its thread for a "B".
    qputenv("ORVEX_SAMPLE_THREAD_SEND_full", "22");
    const auto unset = qScopeGuard([] {
        qunsetenv("ORVEX_SAMPLE_THREAD_SEND_full");
    });
    QVERIFY(start());
    QTRY_VERIFY_WITH_TIMEOUT(sample::readLog().contains("full thread SimulateKind 5 AutoActivate 0"), kTimeoutMs);
    QVERIFY(m_session->waitUntilKeyboardIdle());
    QVERIFY(click("AAA"));
    QTRY_VERIFY_WITH_TIMEOUT(sample::readLog().contains(QStringLiteral("full thread sent B")), kTimeoutMs);
    QVERIFY(m_session->waitUntilKeyboardIdle());
    QTRY_COMPARE_WITH_TIMEOUT(m_session->target().text(), QStringLiteral("AAAAAAAAAAAAAAAAAAAAb"), kTimeoutMs);
}

QTEST_MAIN(TestVexpadPlugIns)
#include "TestVexpadPlugIns.moc"
