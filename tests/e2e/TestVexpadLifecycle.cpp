// The life of the real vexpad around the typing: the first layout chosen on the command line (built-in
// layouts by unique id or keyword) or by the options file, bad layout arguments, and its end (by signal
// or by the right click on the middle side button) with modifier modes still on: nothing may stay
// pressed in the target afterwards.
#include "E2eHarness.h"
#include "FileBytes.h"
#include "KeyTargetProcess.h"
#include "TestLayout.h"

#include "layout/OrvexShared.h"
#include "layout/TLetterPanel.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace e2e;

namespace {

constexpr int kTextTimeoutMs = 10000;

const QString kVexpad = QStringLiteral(ORVEX_BIN_DIR "/vexpad");
const QString kStandard1Id = QStringLiteral("ADF45F21-4635-4083-8E0B-1D2778550BAD");
const QString kLogonId = QStringLiteral("DAB4C0AF-2495-44AE-97AE-5EBEBBBD6993");

QString builtInLayoutFile(const char* name)
{
    return QStringLiteral(ORVEX_KEYBOARD_LAYOUTS_DIR "/%1.vxl").arg(QLatin1String(name));
}

enum class CloseBy
{
    Sigterm,
    Sigint,
    SideButtonRightClick,
};

// A layout far larger than any real one (6,000 keys in 60 rows, a few MB of text), so that reading
// and building it keep vexpad's start busy for a while.
bool writeLargeLayout(const QString& fileName)
{
    QByteArray text = "TLETTERLINEMODEL(\r\n";
    for (int row = 0; row < 60; ++row) {
        text += "   NEWLETTERLINE(\r\n";
        for (int i = 0; i < 100; ++i) {
            const QByteArray name = QByteArray::number(row * 100 + i);
            text += "     TLETTERMODEL(\r\n       Caption=STRING('k" + name + "');\r\n       LetterValue=STRING('"
                    + QByteArray(1, static_cast<char>('a' + i % 26))
                    + "');\r\n       LetterType=TLETTERTYPE(ltSimpleKey);\r\n     );\r\n";
        }
        text += "   );\r\n";
    }
    text += ");\r\n";
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

Q_DECLARE_METATYPE(CloseBy)

class TestVexpadLifecycle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void builtInLayouts_data();
    void builtInLayouts();
    void badLayoutArgument_data();
    void badLayoutArgument();
    void closeReleasesHeldModifiers_data();
    void closeReleasesHeldModifiers();
    void signalDuringStart_data();
    void signalDuringStart();
    void badOptionValues_data();
    void badOptionValues();

private:
    void clickCaptions(const TLetterLineModel& model, const QList<QByteArray>& captions);

    TestLayout m_layout;
    QTemporaryDir m_dir;
    QString m_layoutFile;
    QString m_largeLayoutFile;
    std::unique_ptr<KeyboardSession> m_session;
};

void TestVexpadLifecycle::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_layoutFile = m_dir.filePath(QStringLiteral("e2e-lifecycle.vxl"));
    QVERIFY(m_layout.save(m_layoutFile));
    m_largeLayoutFile = m_dir.filePath(QStringLiteral("e2e-large.vxl"));
    QVERIFY(writeLargeLayout(m_largeLayoutFile));
}

void TestVexpadLifecycle::cleanup()
{
    if (m_session && QTest::currentTestFailed())
        m_session->reportFailure(QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char(' ')
                                 + QString::fromUtf8(QTest::currentDataTag()));
    m_session.reset();
}

void TestVexpadLifecycle::clickCaptions(const TLetterLineModel& model, const QList<QByteArray>& captions)
{
    for (const QByteArray& caption : captions) {
        const TLetterModel* key = findKeyByCaption(model, caption);
        QVERIFY2(key, caption.constData());
        QVERIFY2(m_session->clickKey(model, key), caption.constData());
    }
}

void TestVexpadLifecycle::builtInLayouts_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("layoutFile");
    QTest::addColumn<bool>("bottomAligned");

    const QString standard1 = builtInLayoutFile("intern_standard1VXL");
    const QString logon = builtInLayoutFile("intern_logonVXL");
    // clang-format off
    QTest::newRow("Standard1 by unique id") << QStringList{kStandard1Id} << QStringList{} << standard1 << false;
    QTest::newRow("logon layout by unique id") << QStringList{kLogonId} << QStringList{} << logon << true;
    QTest::newRow("logon keyword") << QStringList{"logon"} << QStringList{} << logon << true;
    QTest::newRow("logon keyword in capitals") << QStringList{"LOGON"} << QStringList{} << logon << true;
    // Without an argument the options choose: 9 and up select the listed layouts.
    QTest::newRow("LetterStyle 9: Standard1") << QStringList{} << QStringList{"LetterStyle=9"} << standard1 << false;
    QTest::newRow("LetterStyle 11: logon layout") << QStringList{} << QStringList{"LetterStyle=11"} << logon << true;
    // clang-format on
}

void TestVexpadLifecycle::builtInLayouts()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, options);
    QFETCH(QString, layoutFile);
    QFETCH(bool, bottomAligned);

    TLetterPanel panel;
    TOXLayoutOptionContainer layoutOptions;
    QVERIFY(LoadLayoutFile(layoutFile, layoutOptions, panel));

    m_session = std::make_unique<KeyboardSession>(kVexpad);
    QVERIFY2(m_session->start(arguments, QStringLiteral("us"), options), qPrintable(m_session->errorString()));

    // The logon layout docks at the bottom over the screen's width; the others keep the stored bounds.
    const QSize screen = m_session->x().screenSize();
    const QRect expected = bottomAligned ? QRect(0, screen.height() - 180, screen.width(), 180) : QRect(0, 0, 640, 180);
    QCOMPARE(m_session->vexpad().geometry(), expected);

    clickCaptions(*panel.LetterLineModel(), {"q", "w", "Umschalt", "e", "Umschalt", "r"});
    QTRY_COMPARE_WITH_TIMEOUT(m_session->target().text(), QStringLiteral("qwEr"), kTextTimeoutMs);
    const QString focus = m_session->focusProblem();
    QVERIFY2(focus.isEmpty(), qPrintable(focus));
}

void TestVexpadLifecycle::badLayoutArgument_data()
{
    QTest::addColumn<QString>("argument");
    // The file's content; a null array writes no file.
    QTest::addColumn<QByteArray>("content");

    QFile good(m_layoutFile);
    QVERIFY(good.open(QIODevice::ReadOnly));
    const QByteArray layoutText = good.readAll();

    // clang-format off
    QTest::newRow("missing file") << m_dir.filePath("fehlt.vxl") << QByteArray();
    QTest::newRow("not a layout file") << m_dir.filePath("text.vxl") << QByteArray("Dies ist keine Layoutdatei.\r\n");
    QTest::newRow("damaged layout") << m_dir.filePath("damaged.vxl") << layoutText.left(layoutText.size() / 2);
    QTest::newRow("empty file") << m_dir.filePath("empty.vxl") << QByteArray("");
    QTest::newRow("unknown layout id") << QStringLiteral("00000000-0000-0000-0000-000000000000") << QByteArray();
    QTest::newRow("layout id in lower case") << kStandard1Id.toLower() << QByteArray();
    // clang-format on
}

void TestVexpadLifecycle::badLayoutArgument()
{
    QFETCH(QString, argument);
    QFETCH(QByteArray, content);

    if (!content.isNull()) {
        QVERIFY(writeBytes(argument, content));
    }

    m_session = std::make_unique<KeyboardSession>(kVexpad);
    QVERIFY2(m_session->start({argument}), qPrintable(m_session->errorString()));
    // A message that names what was wrong ...
    QTRY_VERIFY2(m_session->vexpad().standardError().contains(argument),
                 qPrintable(QStringLiteral("stderr: ") + m_session->vexpad().standardError()));

    // ... and a keyboard that works, with the layout it starts with (the typewriter layout).
    TLetterPanel typewriter;
    typewriter.SetStyle(lpsTypewriter);
    clickCaptions(*typewriter.LetterLineModel(), {"a", "b"});
    QTRY_COMPARE_WITH_TIMEOUT(m_session->target().text(), QStringLiteral("ab"), kTextTimeoutMs);
    QVERIFY(m_session->vexpad().isRunning());
    const QString focus = m_session->focusProblem();
    QVERIFY2(focus.isEmpty(), qPrintable(focus));
}

void TestVexpadLifecycle::closeReleasesHeldModifiers_data()
{
    QTest::addColumn<CloseBy>("closeBy");

    QTest::newRow("SIGTERM") << CloseBy::Sigterm;
    QTest::newRow("SIGINT") << CloseBy::Sigint;
    QTest::newRow("right click on the middle side button") << CloseBy::SideButtonRightClick;
}

void TestVexpadLifecycle::closeReleasesHeldModifiers()
{
    QFETCH(CloseBy, closeBy);

    // The German keymap has a real AltGr (ISO_Level3_Shift) for the AltGr mode to hold.
    m_session = std::make_unique<KeyboardSession>(kVexpad);
    QVERIFY2(m_session->start({m_layoutFile}, QStringLiteral("de")), qPrintable(m_session->errorString()));
    const XConnection& x = m_session->x();
    for (const char* mode : {"Shift", "AltGr", "Control"})
        QVERIFY(m_session->clickKey(m_layout.model(), m_layout.key(QLatin1String(mode))));
    QTRY_COMPARE_WITH_TIMEOUT(x.keyNames(x.keysDown())
                                  .join(QLatin1Char(' '))
                                  .count(QRegularExpression(QStringLiteral("Shift_L|ISO_Level3_Shift|Control_L"))),
                              3,
                              kTextTimeoutMs);

    VexpadProcess& vexpad = m_session->vexpad();
    switch (closeBy) {
    case CloseBy::Sigterm:
        QVERIFY(vexpad.terminate(10000, SIGTERM));
        break;
    case CloseBy::Sigint:
        QVERIFY(vexpad.terminate(10000, SIGINT));
        break;
    case CloseBy::SideButtonRightClick:
        x.click(vexpad.middleSideButton(), 3);
        QVERIFY2(vexpad.waitForExit(), qPrintable(vexpad.standardError()));
        break;
    }

    QVERIFY2(x.keysDown().isEmpty(), qPrintable(x.keyNames(x.keysDown()).join(QLatin1Char(' '))));
    // A plain key typed afterwards reaches the target without any modifier.
    QVERIFY(x.tapKeysym(0x61)); // "a"
    QTRY_COMPARE_WITH_TIMEOUT(m_session->target().text(), QStringLiteral("a"), kTextTimeoutMs);
    const QList<TargetKeyEvent> presses = characterPresses(m_session->target());
    QCOMPARE(presses.size(), 1);
    QCOMPARE(presses.first().state & XMod::Relevant, 0);
    const QString focus = m_session->focusProblem();
    QVERIFY2(focus.isEmpty(), qPrintable(focus));
}

void TestVexpadLifecycle::signalDuringStart_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("delayMs");

    // From the first layout load well under way to the window being shown.
    for (int delayMs : {150, 400, 800, 1500}) {
        QTest::addRow("SIGTERM after %d ms", delayMs) << int(SIGTERM) << delayMs;
        QTest::addRow("SIGINT after %d ms", delayMs) << int(SIGINT) << delayMs;
    }
}

// A termination signal at any moment of a slow start ends vexpad promptly; it used to be lost when it
// came before the event loop ran, and the keyboard then never ended.
void TestVexpadLifecycle::signalDuringStart()
{
    QFETCH(int, signal);
    QFETCH(int, delayMs);

    QProcess vexpad;
    vexpad.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    vexpad.start(kVexpad, {m_largeLayoutFile});
    QVERIFY2(vexpad.waitForStarted(), qPrintable(vexpad.errorString()));
    // The moment of the signal is the point of the test, not a wait for a condition.
    QTest::qSleep(delayMs);
    QVERIFY(vexpad.state() == QProcess::Running);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(::kill(static_cast<pid_t>(vexpad.processId()), signal), 0);
    const bool ended = vexpad.waitForFinished(10000);
    if (!ended) {
        vexpad.kill();
        vexpad.waitForFinished();
    }
    QVERIFY2(ended, "vexpad did not end within 10 s of the signal");
    // Either the program's own orderly end, or (very early) the signal's default action.
    if (vexpad.exitStatus() == QProcess::NormalExit)
        QCOMPARE(vexpad.exitCode(), 0);
    qInfo("ended %lld ms after the signal", static_cast<long long>(clock.elapsed()));
}

void TestVexpadLifecycle::badOptionValues_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("withLayoutFile");
    QTest::addColumn<QStringList>("named");

    // clang-format off
    QTest::newRow("no height")        << QStringList{"ClientHeight=0"}                         << true  << QStringList{"ClientHeight"};
    QTest::newRow("negative width")   << QStringList{"Width=-100"}                             << true  << QStringList{"Width"};
    QTest::newRow("huge size")        << QStringList{"Width=100000", "ClientHeight=100000"}    << true  << QStringList{"Width", "ClientHeight"};
    QTest::newRow("far off")          << QStringList{"Left=5000", "Top=5000"}                  << true  << QStringList{"Left"};
    QTest::newRow("others")           << QStringList{"Transparency=999", "FocusIntervall=-5", "ScreenAlign=9"}
                                      << true  << QStringList{"Transparency", "FocusIntervall", "ScreenAlign"};
    QTest::newRow("style too large")  << QStringList{"LetterStyle=99"}                         << false << QStringList{"LetterStyle"};
    QTest::newRow("style negative")   << QStringList{"LetterStyle=-3"}                         << false << QStringList{"LetterStyle"};
    // clang-format on
}

// Option values that used to hide the keyboard or were taken silently: the keyboard comes up whole on
// the screen, large enough to use, and says on stderr which value it did not take.
void TestVexpadLifecycle::badOptionValues()
{
    QFETCH(QStringList, options);
    QFETCH(bool, withLayoutFile);
    QFETCH(QStringList, named);

    m_session = std::make_unique<KeyboardSession>(kVexpad);
    const QStringList arguments = withLayoutFile ? QStringList{m_layoutFile} : QStringList{};
    QVERIFY2(m_session->start(arguments, QStringLiteral("us"), options), qPrintable(m_session->errorString()));
    const QRect window = m_session->vexpad().geometry();
    const QRect screen(0, 0, 1280, 1024); // the test's Xvfb screen
    QVERIFY2(screen.contains(window),
             qPrintable(QStringLiteral("window at %1,%2 %3x%4")
                            .arg(window.x())
                            .arg(window.y())
                            .arg(window.width())
                            .arg(window.height())));
    QVERIFY(window.width() >= VexpadProcess::SideBarWidth + 100);
    QVERIFY(window.height() >= 40);
    for (const QString& name : named) {
        const QString quoted = QLatin1Char('"') + name + QLatin1Char('"');
        QTRY_VERIFY2(
            m_session->vexpad().standardError().contains(quoted),
            qPrintable(
                QStringLiteral("no line naming %1 on stderr: %2").arg(name, m_session->vexpad().standardError())));
    }
    if (withLayoutFile) {
        clickCaptions(m_layout.model(), {"a", "b"});
        QTRY_COMPARE_WITH_TIMEOUT(m_session->target().text(), QStringLiteral("ab"), kTextTimeoutMs);
    }
}

QTEST_MAIN(TestVexpadLifecycle)
#include "TestVexpadLifecycle.moc"
