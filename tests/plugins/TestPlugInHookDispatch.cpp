// The hook dispatch and the host interface with the sample plug-in: which list each service goes to,
// the order of one service use, how the answers of several services combine, layout providers,
// always-running services, entries of plug-ins that are gone, and host calls from other threads.
#include "SampleLog.h"
#include "layout/TLetterModel.h"
#include "plugins/DeliveryControl.h"
#include "plugins/OrvexHostActions.h"
#include "plugins/PlugInHookDispatch.h"
#include "plugins/TKwPlugInManager.h"
#include "plugins/TOrvexHostInterface.h"

#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Records the thread each call ran on; answers fixed values. Its operations are what the host interface
// is given, bound here as the keyboard binds them to its parts.
class RecordingHostActions : public DeliveryControl
{
public:
    // Binds each host operation to a recorder. LoadLayoutFile answers false and
    // SetLayoutByUniqueId answers true. Delivery hands back this object, so the host's key,
    // modifier, flag and turn calls all land in the overrides below and are recorded in the same
    // lists as the operations.
    RecordingHostActions()
    {
        operations.ArrangeSideButtons = [this] {
            record(QStringLiteral("ArrangeSideButtons"));
        };
        operations.RefreshToggleStates = [this] {
            record(QStringLiteral("RefreshToggleStates"));
        };
        operations.KeepOnTop = [this] {
            record(QStringLiteral("KeepOnTop"));
        };
        operations.SmallMode = [this] {
            record(QStringLiteral("SmallMode"));
        };
        operations.NormalMode = [this] {
            record(QStringLiteral("NormalMode"));
        };
        operations.LoadOptions = [this] {
            record(QStringLiteral("LoadOptions"));
        };
        // The name is recorded before onLoadLayout runs, so the entry stays even when that
        // callback frees the key being handled. The false answer is what the thread in
        // hostCallsFromAnotherThreadRunOnTheGuiThread reads back as 0.
        operations.LoadLayoutFile = [this](const QString& fileName) {
            record(QStringLiteral("LoadLayoutFile ") + fileName);
            if (onLoadLayout)
                onLoadLayout();
            return false;
        };
        operations.SetLayoutByUniqueId = [this](const QString& id) {
            record(QStringLiteral("SetLayoutByUniqueId ") + id);
            return true;
        };
        // The reference to this object is what the host delivers key events and turns through; it
        // must outlive whatever holds these operations.
        operations.Delivery = [this]() -> DeliveryControl& {
            return *this;
        };
    }

    // The lambdas capture this. init creates this object before the host interface that is built
    // from these operations, and cleanup resets the host first, so no operation is called after
    // its recorder is gone.
    OrvexHostActions operations;
    // The recorded vk is the one after the filter. For example, KeyEvent(h, 0x41, 0, 2, 0) with no
    // filter records "KeyEvent 65 2": the key in decimal, then the flags.
    void SendKeyEvent(std::uint8_t vk, std::uint8_t, std::uint32_t flags, std::uintptr_t) override
    {
        // As the keyboard does: every key event passes hook 19 first.
        if (filter)
            vk = filter(vk);
        record(QStringLiteral("KeyEvent %1 %2").arg(vk).arg(flags));
    }
    std::uint8_t GetModifierState() const override
    {
        record(QStringLiteral("GetModifierState"));
        // A fixed answer. A plug-in reading it only proves that the call reached this object.
        return 3;
    }
    void PressModifiers(std::uint8_t state) override
    {
        record(QStringLiteral("PressModifiers %1").arg(state));
    }
    void ReleaseModifiers() override
    {
        record(QStringLiteral("ReleaseModifiers"));
    }
    bool AutoActivate() const override
    {
        record(QStringLiteral("GetAutoActivate"));
        return false;
    }
    void SetAutoActivate(bool value) override
    {
        record(QStringLiteral("SetAutoActivate %1").arg(value));
    }
    WindowHandle CurrentWindowHandle() const override
    {
        record(QStringLiteral("GetCurrentWindowHandle"));
        // A fixed handle, so a read can be told apart from the focus handle 0x5678.
        return 0x1234;
    }
    void SetCurrentWindowHandle(WindowHandle window) override
    {
        record(QStringLiteral("SetCurrentWindowHandle %1").arg(window));
    }
    WindowHandle CurrentFocusHandle() const override
    {
        record(QStringLiteral("GetCurrentFocusHandle"));
        // Compared as 0x5678u when read directly on the GUI thread, which shows that the handle
        // comes back with its 32 bits intact.
        return 0x5678;
    }
    void SetCurrentFocusHandle(WindowHandle focus) override
    {
        record(QStringLiteral("SetCurrentFocusHandle %1").arg(focus));
    }
    std::uint8_t SimulateKind() const override
    {
        record(QStringLiteral("GetSimulateKind"));
        // m_kind starts at 5. A thread that reads 5 was served by this object; a closed host
        // leaves the caller's 0 in place instead.
        return m_kind;
    }
    void SetSimulateKind(std::uint8_t kind) override
    {
        record(QStringLiteral("SetSimulateKind %1").arg(kind));
        // Stored, so a later GetSimulateKind returns the value set here.
        m_kind = kind;
    }
    bool RepeatedSimulation() const override
    {
        record(QStringLiteral("GetRepeatedSimulation"));
        return false;
    }
    void SetRepeatedSimulation(bool value) override
    {
        record(QStringLiteral("SetRepeatedSimulation %1").arg(value));
    }
    bool StupidEdit() const override
    {
        record(QStringLiteral("GetStupidEdit"));
        return false;
    }
    void SetStupidEdit(bool value) override
    {
        record(QStringLiteral("SetStupidEdit %1").arg(value));
    }
    // Records "RunInTurn" whether or not it runs the step. That is why the expected call lists
    // interleave RunInTurn with the calls themselves. With holdTurns set, nothing runs until the
    // test takes the pair from held. Otherwise the step runs at once and is reported as ended.
    void RunInTurn(std::function<void()> step, std::function<void(bool)> ended) override
    {
        record(QStringLiteral("RunInTurn"));
        if (holdTurns) {
            held.push_back({std::move(step), std::move(ended)});
            return;
        }
        step();
        ended(true);
    }
    // Runs nothing and never calls its callback.
    void SimulateText(const QString&, std::function<void(bool)>) override
    {}

    // Getters record too (a plug-in's reads are calls like any other).
    mutable QStringList calls;
    // Runs parallel to calls: entry i is the thread that made call i. The tests require every
    // entry to be the GUI thread.
    mutable QList<QThread*> threads;
    // Steps wait here, as behind clicks being delivered, until the test lets them have their turn.
    bool holdTurns = false;
    // Each pair is a held step and the callback that tells the host whether the turn ended. The
    // tests take the front pair and clear the list before calling either one.
    std::vector<std::pair<std::function<void()>, std::function<void(bool)>>> held;
    // Empty by default, so keys are recorded as sent. aKeySentFromInsideAHookPassesThatHookBy sets
    // it to the dispatcher's hook-19 filter.
    std::function<std::uint8_t(std::uint8_t)> filter;
    // What a layout load does to the keys of the layout before it.
    std::function<void()> onLoadLayout;

private:
    // Takes no lock. It relies on the host running every operation on the GUI thread, which the
    // tests check through threads.
    void record(const QString& call) const
    {
        calls << call;
        threads << QThread::currentThread();
    }
    // The starting kind that cross-thread reads expect to see.
    std::uint8_t m_kind = 5;
};

using HostCall = std::function<void(IOrvexHost* host)>;

// Builds a log line in the samples' "<tag> <text>" form. For example, line("full", "Init 14")
// gives "full Init 14".
QString line(const QString& tag, const QString& text)
{
    return tag + QLatin1Char(' ') + text;
}

} // namespace

// Lets HostCall be used as a QTest data column in
// everyHostOperationFromAnotherThreadRunsOnTheGuiThread_data.
Q_DECLARE_METATYPE(HostCall)

class TestPlugInHookDispatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void servicesGoToTheListOfTheirKindAndId();
    void oneUseInOrder();
    void keyInputs_data();
    void keyInputs();
    void answersOfTwoServices_data();
    void answersOfTwoServices();
    void letterTextPassesFromServiceToService();
    void theGuidesPlugInTypesCapitals();
    void layoutProviders_data();
    void layoutProviders();
    void alwaysRunningServicesStartAndStopWithTheLists();
    void aNewPlugInListStopsTheOldServicesFirstAndRebuildsTheLists();
    void hostCallsFromAnotherThreadRunOnTheGuiThread();
    void everyHostOperationFromAnotherThreadRunsOnTheGuiThread_data();
    void everyHostOperationFromAnotherThreadRunsOnTheGuiThread();
    void keyEventsFromAnotherThreadWaitForTheirTurn_data();
    void keyEventsFromAnotherThreadWaitForTheirTurn();
    void aKeySentFromInsideAHookPassesThatHookBy_data();
    void aKeySentFromInsideAHookPassesThatHookBy();
    void aKeptKeyModelAnswersLikeAKeylessOne();
    void aKeyFreedByAServiceIsNoKeyForTheNext();

private:
    // Adds each sample variant in order, so the first variant becomes plug-in 0 in the hook lists.
    // It then throws away the loading log.
    void load(const QStringList& variants);

    // Holds the samples' log for the whole run; it is set once in initTestCase.
    QTemporaryDir m_dir;
    std::unique_ptr<TKwPlugInManager> m_manager;
    std::unique_ptr<RecordingHostActions> m_actions;
    std::unique_ptr<TOrvexHostInterface> m_host;
    // Members are destroyed in reverse order, so the dispatcher goes before the host, the recorder
    // and the manager it refers to.
    std::unique_ptr<PlugInHookDispatch> m_dispatch;
};

// The samples log into the temporary directory; every test reads that log through sample::takeLog
// and readLog.
void TestPlugInHookDispatch::initTestCase()
{
    QVERIFY(m_dir.isValid());
    sample::useLogIn(m_dir);
}

// Runs before every test function and data row, so each starts with no plug-ins and empty call
// lists. The application name is what a loaded plug-in is asked about, as in the "IsPlugIn" log
// line of the replacement test.
void TestPlugInHookDispatch::init()
{
    m_manager = std::make_unique<TKwPlugInManager>();
    m_manager->ApplicationName = QStringLiteral(ORVEX_HOST_ID);
    m_actions = std::make_unique<RecordingHostActions>();
    // The host is built from the recorder's operations; the dispatcher then joins the manager to
    // that host.
    m_host = std::make_unique<TOrvexHostInterface>(m_actions->operations);
    m_dispatch = std::make_unique<PlugInHookDispatch>(*m_manager, *m_host);
}

void TestPlugInHookDispatch::cleanup()
{
    // Clearing the hooks first stops the always-running services while the host and the manager
    // they call still exist.
    m_dispatch->ClearServiceHooks();
    m_dispatch.reset();
    m_host.reset();
    m_manager.reset();
    // ORVEX_SAMPLE_TEST_VARS holds the space-separated names of the variables this test set. Each
    // one is removed so that its sample answers do not carry over into the next test.
    for (const QByteArray& name : qgetenv("ORVEX_SAMPLE_TEST_VARS").split(' '))
        qunsetenv(name.constData());
    qunsetenv("ORVEX_SAMPLE_TEST_VARS");
    // Throws away what was logged while stopping, so the next test's log starts empty.
    sample::takeLog();
}

void TestPlugInHookDispatch::load(const QStringList& variants)
{
    // A plug-in that fails to load fails the test here, before any hook is built.
    for (const QString& variant : variants)
        QVERIFY(m_manager->AddPlugIn(sample::plugIn(variant)));
    sample::takeLog();
}

// Sets what a sample's service answers, and remembers to unset it.
static void setOutputs(const QString& tag, int service, const QString& outputs)
{
    // A null string leaves the sample's own answer for that service in force.
    if (outputs.isNull())
        return;
    // For example, tag "full" and service 9 give ORVEX_SAMPLE_OUT_full_9.
    // letterTextPassesFromServiceToService unsets that exact name by hand.
    const QByteArray name = QStringLiteral("ORVEX_SAMPLE_OUT_%1_%2").arg(tag).arg(service).toLatin1();
    qputenv(name.constData(), outputs.toLatin1());
    // The name is appended with a space to the list that cleanup splits on spaces.
    qputenv("ORVEX_SAMPLE_TEST_VARS", qgetenv("ORVEX_SAMPLE_TEST_VARS") + ' ' + name);
}

void TestPlugInHookDispatch::servicesGoToTheListOfTheirKindAndId()
{
    load({QStringLiteral("full"), QStringLiteral("v1")});
    m_dispatch->BuildServiceHooks();
    using Entries = QList<QPair<int, int>>;
    // An id of 0 selects the always-running list; any other id selects that hook's list. Each
    // entry is reduced to (plug-in index, service index) in list order.
    const auto entries = [this](int id) {
        Entries result;
        for (const auto& e : id ? m_dispatch->HookList(id) : m_dispatch->AlwaysRunning())
            result << qMakePair(e.plugIn, e.service);
        return result;
    };
    // The samples' service i has id 11 + i up to 13 (hook 25); 14 provides a layout, 15 runs always
    // (with id 12), 16 (export), 17 (id 30) and 18 (kind 8) are never called.
    for (int id = 11; id <= 23; ++id)
        QCOMPARE(entries(id), (Entries{{0, id - 11}, {1, id - 11}}));
    // Service 13 sits at hook 25 rather than at 24.
    QCOMPARE(entries(25), (Entries{{0, 13}, {1, 13}}));
    QCOMPARE(entries(24), Entries{});
    // Service 15 appears only here, even though its id of 12 would otherwise put it in hook 12's
    // list.
    QCOMPARE(entries(0), (Entries{{0, 15}, {1, 15}}));
    // Service 17 has id 30 but lands in no list.
    QCOMPARE(entries(30), Entries{});
}

void TestPlugInHookDispatch::oneUseInOrder()
{
    load({QStringLiteral("full")});
    m_dispatch->BuildServiceHooks();
    // Drops the Init and Execute of the always-running service that the build started, so only
    // this use is compared.
    sample::takeLog();
    TLetterModel key;
    key.Caption = "k";
    key.LetterType = ltInternalAction;
    // Hook 15 is served by service 4. The true argument shows up as flag=1 in the Execute line.
    QVERIFY(m_dispatch->AskBeforeAction(&key, true));
    // One use runs Init, then four Input calls numbered 0 to 3, Execute, a single OutputCount read
    // and Done. Every line carries the service number 4.
    const QStringList expected{
        QStringLiteral("full Init 4"),
        QStringLiteral("full Input 4 0"),
        QStringLiteral("full Input 4 1"),
        QStringLiteral("full Input 4 2"),
        QStringLiteral("full Input 4 3"),
        QStringLiteral("full Execute 4 hook=15 type=%1 vk=0 caption=k flag=1 host").arg(int(ltInternalAction)),
        QStringLiteral("full OutputCount 4"),
        QStringLiteral("full Done 4"),
    };
    QCOMPARE(sample::takeLog(), expected);
}

void TestPlugInHookDispatch::keyInputs_data()
{
    QTest::addColumn<int>("hook");
    // The expected text after "full Execute <service> ". Each hook logs only the fields it is
    // handed.
    QTest::addColumn<QString>("logged"); // the Execute line after "full Execute <service> "

    const int type = ltSimpleKey;
    // clang-format off
    QTest::newRow("11") << 11 << QStringLiteral("hook=11 type=%1 vk=65 caption=a host").arg(type);
    QTest::newRow("12") << 12 << QStringLiteral("hook=12 type=%1 vk=65 caption=a host").arg(type);
    QTest::newRow("13") << 13 << QStringLiteral("hook=13 type=%1 vk=65 caption=a host").arg(type);
    QTest::newRow("14") << 14 << QStringLiteral("hook=14 type=%1 vk=65 caption=a host").arg(type);
    // The false passed to AskBeforeAction is logged as flag=0; hook 16's true shows as flag=1
    // below.
    QTest::newRow("15") << 15 << QStringLiteral("hook=15 type=%1 vk=65 caption=a flag=0 host").arg(type);
    QTest::newRow("16") << 16 << QStringLiteral("hook=16 type=%1 vk=65 caption=a flag=1 host").arg(type);
    QTest::newRow("17") << 17 << QStringLiteral("hook=17 type=%1 vk=65 caption=a host").arg(type);
    QTest::newRow("18") << 18 << QStringLiteral("hook=18 type=%1 vk=65 caption=a host").arg(type);
    // Hook 19 is handed only the key: 0x58 is logged as vk=88, with no letter type or caption.
    QTest::newRow("19") << 19 << QStringLiteral("hook=19 vk=88 host");
    QTest::newRow("20") << 20 << QStringLiteral("hook=20 caption=a text=ä host");
    QTest::newRow("21") << 21 << QStringLiteral("hook=21 type=%1 vk=65 caption=a host").arg(type);
    // Hooks 22 and 23 log the vk and flag they were called with, followed by two zeros.
    QTest::newRow("22") << 22 << QStringLiteral("hook=22 caption=a vk=65 flag=2 0 0 host");
    QTest::newRow("23") << 23 << QStringLiteral("hook=23 caption=a vk=65 flag=0 0 0 host");
    // The state=1 comes from passing active as true.
    QTest::newRow("25") << 25 << QStringLiteral("hook=25 caption=a state=1 host");
    // clang-format on
}

void TestPlugInHookDispatch::keyInputs()
{
    QFETCH(int, hook);
    QFETCH(QString, logged);

    load({QStringLiteral("full")});
    m_dispatch->BuildServiceHooks();
    sample::takeLog();
    TLetterModel key;
    key.Caption = "a";
    key.LetterValue = "a";
    // Passed in as true, so hook 25 logs state=1.
    bool active = true;
    switch (hook) {
    // clang-format off
    case 11: m_dispatch->NotifyAfterLetterClick(&key); break;
    case 12: m_dispatch->NotifyBeforeLetterClick(&key); break;
    case 13: m_dispatch->NotifyBeforeFocusChange(&key); break;
    case 14: m_dispatch->NotifyAfterFocusChange(&key); break;
    case 15: m_dispatch->AskBeforeAction(&key, false); break;
    case 16: m_dispatch->NotifyPlugInAction(&key, true); break;
    case 17: m_dispatch->AskBeforeActionKey(&key); break;
    case 18: m_dispatch->NotifyAfterActionKey(&key); break;
    // For the key 0x58, the full sample's hook-19 service answers 0x59.
    case 19: QCOMPARE(m_dispatch->FilterVirtualKey(0x58), 0x59); break;
    case 20: m_dispatch->FilterLetterText(&key, QStringLiteral("ä")); break;
    case 21: m_dispatch->NotifyAfterTextKey(&key); break;
    case 22: m_dispatch->NotifyBeforeKeyEvents(&key, 65, 2); break;
    case 23: m_dispatch->NotifyAfterKeyEvents(&key, 65, 0); break;
    case 25: QVERIFY(!m_dispatch->QueryToggleState(&key, active)); break;
        // clang-format on
    }
    const QStringList executed = sample::filtered(sample::takeLog(), {QStringLiteral("Execute")});
    QCOMPARE(executed.size(), 1);
    // section from the fourth space-separated field drops the tag, "Execute" and the service
    // number. For example, "full Execute 4 hook=15 ..." becomes "hook=15 ...".
    QCOMPARE(executed.first().section(QLatin1Char(' '), 3), logged);

    // Without a key, the focus hooks are not called (text delivered for the automation interface).
    m_dispatch->NotifyBeforeFocusChange(nullptr);
    m_dispatch->NotifyAfterFocusChange(nullptr);
    // readLog does not clear the log, so any line written by the two null-key calls would show
    // here.
    QVERIFY(sample::readLog().isEmpty());
}

void TestPlugInHookDispatch::answersOfTwoServices_data()
{
    QTest::addColumn<int>("hook");
    // A "-" makes that sample's service give no outputs.
    QTest::addColumn<QString>("first");  // outputs of the first plug-in's service; null: its own
    QTest::addColumn<QString>("second"); // outputs of the second one's
    QTest::addColumn<int>("result");     // 15: go on; 19: the key sent; 25: 10 for active + 1 for changed
    // clang-format off
    QTest::newRow("15: first stops, second has no outputs: go on") << 15 << "0"      << "-"   << 1;
    QTest::newRow("15: the last one stops")                        << 15 << "-"      << "0"   << 0;
    // Only the low 16 bits of 65536 count. They are 0, which means stop.
    QTest::newRow("15: 65536 is 0 in 16 bits: stop")               << 15 << "-"      << "65536" << 0;
    QTest::newRow("15: none answer: go on")                        << 15 << "-"      << "-"   << 1;
    // The first maps 0x30 to 0x41, yet a last service with no outputs yields the key the hook was
    // called with, 0x30.
    QTest::newRow("19: first maps, second has no outputs")         << 19 << "0x41"   << "-"   << 0x30;
    // 0x141 is cut to its low byte, 0x41.
    QTest::newRow("19: the low byte of the last")                  << 19 << "0x42"   << "0x141" << 0x41;
    QTest::newRow("25: one output: unchanged")                     << 25 << "1"      << "-"   << 0;
    QTest::newRow("25: three outputs: unchanged")                  << 25 << "-"      << "1,1,1" << 0;
    // The first output is a state and the second marks it as changed. "1,0" leaves it unmarked, so
    // active stays false and nothing counts as changed: 0.
    QTest::newRow("25: a state nobody marks is not taken")         << 25 << "1,0"    << "-"   << 0;
    QTest::newRow("25: marked by the first")                       << 25 << "1,1"    << "-"   << 11;
    // The first marks a change (1). The last one's state 0 then decides active, so the result is 0
    // + 1 = 1.
    QTest::newRow("25: marked, the last one's state counts")       << 25 << "1,1"    << "0,0" << 1;
    // The low bytes are 1 and 0, the same as "1,0": nothing is marked, so the result is 0.
    QTest::newRow("25: low bytes of both outputs")                 << 25 << "0x101,0x100" << "-" << 0;
    // clang-format on
}

void TestPlugInHookDispatch::answersOfTwoServices()
{
    QFETCH(int, hook);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, result);

    // The service index follows from the hook: 15 − 11 = 4, 19 − 11 = 8, and hook 25 is served by
    // service 13.
    const int service = hook == 15 ? 4 : hook == 19 ? 8 : 13;
    setOutputs(QStringLiteral("full"), service, first);
    setOutputs(QStringLiteral("second"), service, second);
    load({QStringLiteral("full"), QStringLiteral("second")});
    m_dispatch->BuildServiceHooks();
    TLetterModel key;
    if (hook == 15) {
        QCOMPARE(m_dispatch->AskBeforeAction(&key, false) ? 1 : 0, result);
    } else if (hook == 19) {
        QCOMPARE(int(m_dispatch->FilterVirtualKey(0x30)), result);
    } else {
        bool active = false;
        const bool changed = m_dispatch->QueryToggleState(&key, active);
        // Packs both answers into one number. For example, active with a change gives 10 + 1 = 11.
        QCOMPARE((active ? 10 : 0) + (changed ? 1 : 0), result);
    }
}

void TestPlugInHookDispatch::letterTextPassesFromServiceToService()
{
    setOutputs(QStringLiteral("full"), 9, QStringLiteral("t:xy"));
    setOutputs(QStringLiteral("second"), 9, QStringLiteral("-"));
    load({QStringLiteral("full"), QStringLiteral("second")});
    m_dispatch->BuildServiceHooks();
    sample::takeLog();
    TLetterModel key;
    key.Caption = "q";
    // The second has no outputs: the text the hook was called with.
    QCOMPARE(m_dispatch->FilterLetterText(&key, QStringLiteral("q")), QStringLiteral("q"));
    const QStringList executed = sample::filtered(sample::takeLog(), {QStringLiteral("Execute")});
    QCOMPARE(executed,
             (QStringList{QStringLiteral("full Execute 9 hook=20 caption=q text=q host"),
                          QStringLiteral("second Execute 9 hook=20 caption=q text=xy host")}));
    // The sample's own filter: "a" becomes "o", "0" the empty text.
    qunsetenv("ORVEX_SAMPLE_OUT_full_9");
    // Now that full's variable is gone, full filters "a" to "o". The second still gives no
    // outputs, so the result is the original "a".
    QCOMPARE(m_dispatch->FilterLetterText(&key, QStringLiteral("a")), QStringLiteral("a"));
    setOutputs(QStringLiteral("second"), 9, QStringLiteral("t:"));
    // Full turns "0" into an empty text, and the second's "t:" also outputs an empty text. An
    // empty result compares equal to a null QString.
    QCOMPARE(m_dispatch->FilterLetterText(&key, QStringLiteral("0")), QString());
}

void TestPlugInHookDispatch::theGuidesPlugInTypesCapitals()
{
    load({QStringLiteral("guide")});
    m_dispatch->BuildServiceHooks();
    TLetterModel key;
    // Only the ASCII letters become capitals; "-" and "ä" pass through unchanged.
    QCOMPARE(m_dispatch->FilterLetterText(&key, QStringLiteral("abc-ä")), QStringLiteral("ABC-ä"));
}

void TestPlugInHookDispatch::layoutProviders_data()
{
    QTest::addColumn<QString>("outputs");
    QTest::addColumn<QStringList>("layout"); // name, text, id; empty: none
    // clang-format off
    QTest::newRow("four outputs")        << "t:TEXT,t:Name,0,t:id-1" << QStringList{"Name", "TEXT", "id-1"};
    // An empty display name is replaced by this fixed text; the layout text and id are kept.
    QTest::newRow("empty name")          << "t:TEXT,t:,0,t:id-2"     << QStringList{"<unbekannter Layoutname>", "TEXT", "id-2"};
    QTest::newRow("three outputs: none") << "t:TEXT,t:Name,0"        << QStringList{};
    QTest::newRow("five outputs: none")  << "t:TEXT,t:Name,0,t:id,0" << QStringList{};
    // clang-format on
}

void TestPlugInHookDispatch::layoutProviders()
{
    QFETCH(QString, outputs);
    QFETCH(QStringList, layout);

    setOutputs(QStringLiteral("full"), 14, outputs);
    load({QStringLiteral("full")});
    // The dispatcher asks the providers without BuildServiceHooks having run.
    const auto layouts = m_dispatch->AskLayoutProviders();
    QCOMPARE(layouts.size(), std::size_t(layout.isEmpty() ? 0 : 1));
    if (!layout.isEmpty()) {
        QCOMPARE(layouts[0].DisplayName, layout[0]);
        QCOMPARE(layouts[0].LayoutText, layout[1]);
        QCOMPARE(layouts[0].UniqueId, layout[2]);
    }
    // Asked once, without a host and without inputs, then done.
    const QStringList calls = sample::filtered(sample::takeLog(), {"Init", "Input", "Execute", "Done"});
    QCOMPARE(calls,
             (QStringList{line("full", "Init 14"), line("full", "Execute 14 layout nohost"), line("full", "Done 14")}));
}

void TestPlugInHookDispatch::alwaysRunningServicesStartAndStopWithTheLists()
{
    load({QStringLiteral("full")});
    const QStringList lifecycle{"Init 15", "Execute 15", "Done 15", "thread joined"};
    // The first build stops nothing: nothing was started.
    m_dispatch->BuildServiceHooks();
    // QTRY_VERIFY keeps the event loop turning. That lets the service thread's host call be served
    // on this thread and its "thread SimulateKind" line be written.
    QTRY_VERIFY(sample::filtered(sample::readLog(), {"thread SimulateKind"}).size() == 1);
    QCOMPARE(sample::filtered(sample::readLog(), lifecycle),
             (QStringList{line("full", "Init 15"), line("full", "Execute 15 always host")}));
    sample::takeLog();
    // Rebuilding stops the running service first: its Done and the thread join come before the new
    // Init.
    m_dispatch->BuildServiceHooks();
    QCOMPARE(sample::filtered(sample::readLog(), lifecycle),
             (QStringList{line("full", "Done 15"),
                          line("full", "thread joined"),
                          line("full", "Init 15"),
                          line("full", "Execute 15 always host")}));
    sample::takeLog();
    m_dispatch->ClearServiceHooks();
    QCOMPARE(sample::filtered(sample::readLog(), lifecycle),
             (QStringList{line("full", "Done 15"), line("full", "thread joined")}));
    // Clearing stops the service without starting it again and leaves no hooks built.
    QVERIFY(!m_dispatch->HooksBuilt());
    // Not called at hook 12, whose id it has.
    sample::takeLog();
    TLetterModel key;
    // Service 15 has id 12, but being always running keeps it out of hook 12's list.
    m_dispatch->NotifyBeforeLetterClick(&key);
    QVERIFY(sample::readLog().isEmpty());
}

void TestPlugInHookDispatch::aNewPlugInListStopsTheOldServicesFirstAndRebuildsTheLists()
{
    load({QStringLiteral("full"), QStringLiteral("second")});
    m_dispatch->BuildServiceHooks();
    sample::takeLog();
    // The services' threads wait for the host at some point: stopping them must not hang.
    QVERIFY(m_manager->ReplacePlugIns({sample::plugIn(QStringLiteral("second"))}).isEmpty());
    const QStringList log = sample::takeLog();
    // Only these lines are kept: their order shows that stopping comes before unloading and
    // unloading before the new plug-in's start.
    const QStringList order = sample::filtered(log, {"Done 15", "DonePlugIn", "IsPlugIn", "Init 15"});
    QCOMPARE(order,
             (QStringList{line("full", "Done 15"),
                          line("second", "Done 15"),
                          // Unloading tells every service, the stopped one too.
                          line("full", "DonePlugIn"),
                          line("full", "Done 15"),
                          line("second", "DonePlugIn"),
                          line("second", "Done 15"),
                          line("second", "IsPlugIn " ORVEX_HOST_ID),
                          line("second", "Init 15")}));
    // After the rebuild only the new "second" remains in hook 11's list.
    QCOMPARE(m_dispatch->HookList(11).size(), std::size_t(1));
    TLetterModel key;
    m_dispatch->NotifyAfterLetterClick(&key);
    QCOMPARE(sample::filtered(sample::takeLog(), {"Execute"}),
             QStringList{line("second", "Execute 0 hook=11 type=1 vk=0 caption= host")});
}

void TestPlugInHookDispatch::hostCallsFromAnotherThreadRunOnTheGuiThread()
{
    IOrvexHost* host = m_host->Interface();
    std::uint8_t kind = 0;
    std::uint8_t loaded = 1;
    // This thread is not the GUI thread, so each host call must be handed over and answered there.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        kind = host->lpVtbl->GetSimulateKind(host);
        // A BSTR of the 10 characters of "/tmp/x.vxl".
        BSTR name = SysAllocStringLen(u"/tmp/x.vxl", 10);
        loaded = host->lpVtbl->LoadLayoutFile(host, name);
        SysFreeString(name);
    }));
    thread->start();
    // QTRY_VERIFY turns the event loop while it waits; that loop is where the thread's calls are
    // run.
    QTRY_VERIFY(thread->isFinished());
    QCOMPARE(kind, 5);
    // LoadLayoutFile answered false, which reaches the plug-in as 0.
    QCOMPARE(loaded, 0);
    QCOMPARE(m_actions->calls, (QStringList{"GetSimulateKind", "LoadLayoutFile /tmp/x.vxl"}));
    QCOMPARE(m_actions->threads, (QList<QThread*>{QThread::currentThread(), QThread::currentThread()}));

    // While the host is closed (services stopping) a waiting thread is let go without the call.
    m_host->Calls().Close();
    std::unique_ptr<QThread> late(QThread::create([&] {
        kind = host->lpVtbl->GetSimulateKind(host);
    }));
    late->start();
    // wait blocks this thread without an event loop, so the call could not be served here. The
    // thread only finishes because the closed host lets it go.
    QVERIFY(late->wait(10000));
    // kind was 5 before; the closed host's answer of 0 shows the operation never ran.
    QCOMPARE(kind, 0);
    QCOMPARE(m_actions->calls.size(), 2);
    // On the GUI thread itself calls go straight through, and the handles keep their 32 bits.
    QCOMPARE(host->lpVtbl->GetCurrentFocusHandle(host), 0x5678u);
    void* object = nullptr;
    QCOMPARE(host->lpVtbl->QueryInterface(host, &IID_IOrvexHost, &object), ORVEX_S_OK);
    // QueryInterface for the host's own id succeeds, and the following Release reports a count of
    // 1.
    QCOMPARE(host->lpVtbl->Release(host), 1u);
}

// No operation of the host runs on the calling thread: the GUI thread is what serialises the calls of
// the services' threads (the host takes no lock), so one that ran where it was called would race the
// keyboard and every other service.
void TestPlugInHookDispatch::everyHostOperationFromAnotherThreadRunsOnTheGuiThread_data()
{
    QTest::addColumn<HostCall>("call");
    QTest::addColumn<QString>("recorded");
    // Builds a BSTR whose length is the number of UTF-16 units before the terminator. For example,
    // u"eine-id" gives 7.
    const auto text = [](const char16_t* s) {
        return SysAllocStringLen(s, static_cast<std::uint32_t>(std::char_traits<char16_t>::length(s)));
    };
    // clang-format off
    QTest::newRow("KeyEvent") << HostCall([](IOrvexHost* h) { h->lpVtbl->KeyEvent(h, 0x41, 0, 2, 0); }) << "KeyEvent 65 2";
    QTest::newRow("GetModifierState") << HostCall([](IOrvexHost* h) { h->lpVtbl->GetModifierState(h); }) << "GetModifierState";
    QTest::newRow("PressModifiers") << HostCall([](IOrvexHost* h) { h->lpVtbl->PressModifiers(h, 1); }) << "PressModifiers 1";
    QTest::newRow("ReleaseModifiers") << HostCall([](IOrvexHost* h) { h->lpVtbl->ReleaseModifiers(h); }) << "ReleaseModifiers";
    QTest::newRow("ArrangeSideButtons") << HostCall([](IOrvexHost* h) { h->lpVtbl->ArrangeSideButtons(h); }) << "ArrangeSideButtons";
    QTest::newRow("RefreshToggleStates") << HostCall([](IOrvexHost* h) { h->lpVtbl->RefreshToggleStates(h); }) << "RefreshToggleStates";
    QTest::newRow("KeepOnTop") << HostCall([](IOrvexHost* h) { h->lpVtbl->KeepOnTop(h); }) << "KeepOnTop";
    QTest::newRow("SmallMode") << HostCall([](IOrvexHost* h) { h->lpVtbl->SmallMode(h); }) << "SmallMode";
    QTest::newRow("NormalMode") << HostCall([](IOrvexHost* h) { h->lpVtbl->NormalMode(h); }) << "NormalMode";
    QTest::newRow("LoadOptions") << HostCall([](IOrvexHost* h) { h->lpVtbl->LoadOptions(h); }) << "LoadOptions";
    QTest::newRow("LoadLayoutFile") << HostCall([text](IOrvexHost* h) {
        BSTR name = text(u"/tmp/a.vxl");
        h->lpVtbl->LoadLayoutFile(h, name);
        SysFreeString(name);
    }) << "LoadLayoutFile /tmp/a.vxl";
    QTest::newRow("SetLayoutByUniqueId") << HostCall([text](IOrvexHost* h) {
        BSTR id = text(u"eine-id");
        h->lpVtbl->SetLayoutByUniqueId(h, id);
        SysFreeString(id);
    }) << "SetLayoutByUniqueId eine-id";
    QTest::newRow("GetAutoActivate") << HostCall([](IOrvexHost* h) { h->lpVtbl->GetAutoActivate(h); }) << "GetAutoActivate";
    QTest::newRow("SetAutoActivate") << HostCall([](IOrvexHost* h) { h->lpVtbl->SetAutoActivate(h, 1); }) << "SetAutoActivate 1";
    QTest::newRow("GetCurrentWindowHandle") << HostCall([](IOrvexHost* h) { h->lpVtbl->GetCurrentWindowHandle(h); }) << "GetCurrentWindowHandle";
    QTest::newRow("SetCurrentWindowHandle") << HostCall([](IOrvexHost* h) { h->lpVtbl->SetCurrentWindowHandle(h, 77); }) << "SetCurrentWindowHandle 77";
    QTest::newRow("GetCurrentFocusHandle") << HostCall([](IOrvexHost* h) { h->lpVtbl->GetCurrentFocusHandle(h); }) << "GetCurrentFocusHandle";
    QTest::newRow("SetCurrentFocusHandle") << HostCall([](IOrvexHost* h) { h->lpVtbl->SetCurrentFocusHandle(h, 78); }) << "SetCurrentFocusHandle 78";
    QTest::newRow("GetSimulateKind") << HostCall([](IOrvexHost* h) { h->lpVtbl->GetSimulateKind(h); }) << "GetSimulateKind";
    QTest::newRow("SetSimulateKind") << HostCall([](IOrvexHost* h) { h->lpVtbl->SetSimulateKind(h, 7); }) << "SetSimulateKind 7";
    QTest::newRow("GetRepeatedSimulation") << HostCall([](IOrvexHost* h) { h->lpVtbl->GetRepeatedSimulation(h); }) << "GetRepeatedSimulation";
    QTest::newRow("SetRepeatedSimulation") << HostCall([](IOrvexHost* h) { h->lpVtbl->SetRepeatedSimulation(h, 1); }) << "SetRepeatedSimulation 1";
    QTest::newRow("GetStupidEdit") << HostCall([](IOrvexHost* h) { h->lpVtbl->GetStupidEdit(h); }) << "GetStupidEdit";
    QTest::newRow("SetStupidEdit") << HostCall([](IOrvexHost* h) { h->lpVtbl->SetStupidEdit(h, 1); }) << "SetStupidEdit 1";
    // clang-format on
}

void TestPlugInHookDispatch::everyHostOperationFromAnotherThreadRunsOnTheGuiThread()
{
    QFETCH(HostCall, call);
    QFETCH(QString, recorded);
    IOrvexHost* host = m_host->Interface();
    // The lambda copies host and call, so the thread does not depend on this function's locals.
    std::unique_ptr<QThread> thread(QThread::create([host, call] {
        call(host);
    }));
    thread->start();
    // The calling thread waits until the GUI thread has run its call.
    QTRY_VERIFY(thread->isFinished());
    // Key events and modifier calls first go through RunInTurn, which runs at once here. The
    // negative lookahead keeps every call that does not start with "RunInTurn", leaving just the
    // operation itself.
    const QStringList done = m_actions->calls.filter(QRegularExpression(QStringLiteral("^(?!RunInTurn)")));
    QCOMPARE(done, QStringList{recorded});
    QVERIFY(std::all_of(m_actions->threads.begin(), m_actions->threads.end(), [](QThread* t) {
        return t == QThread::currentThread();
    }));
}

// Key events and modifier changes from a plug-in's thread wait for their turn behind the clicks being
// delivered, and so does the thread; on the GUI thread (a service at a hook) they run at once.
void TestPlugInHookDispatch::keyEventsFromAnotherThreadWaitForTheirTurn_data()
{
    QTest::addColumn<QString>("end"); // how the turn ends: "run", "dropped" (the keyboard closes) or "closed"
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("its turn comes")
        << "run"
        << QStringList{"RunInTurn", "KeyEvent 65 0", "RunInTurn", "PressModifiers 6", "RunInTurn", "ReleaseModifiers"};
    QTest::newRow("dropped with the clicks") << "dropped" << QStringList{"RunInTurn", "RunInTurn", "RunInTurn"};
    // The services are being stopped: the thread is let go, and what it asked for never comes; its
    // later calls return at once.
    QTest::newRow("host closed meanwhile") << "closed" << QStringList{"RunInTurn"};
}

void TestPlugInHookDispatch::keyEventsFromAnotherThreadWaitForTheirTurn()
{
    QFETCH(QString, end);
    QFETCH(QStringList, calls);
    IOrvexHost* host = m_host->Interface();
    // Every turn is held until the loop below releases it, so the thread can be seen waiting.
    m_actions->holdTurns = true;
    std::unique_ptr<QThread> thread(QThread::create([host] {
        host->lpVtbl->KeyEvent(host, 0x41, 0, 0, 0);
        host->lpVtbl->PressModifiers(host, 6);
        host->lpVtbl->ReleaseModifiers(host);
    }));
    thread->start();
    // The thread makes three calls, and each one needs its own turn. The loop releases them one at
    // a time.
    for (int turn = 0; turn < 3; ++turn) {
        QTRY_COMPARE(m_actions->held.size(), size_t(1));
        // The thread waits while its call waits.
        QVERIFY(!thread->isFinished());
        // The pair is copied out before clear, so the step and callback about to be called survive
        // it.
        const auto [run, ended] = m_actions->held.front();
        m_actions->held.clear();
        if (end == QLatin1String("closed")) {
            // The thread is let go once the host is closed. Running the held step afterwards
            // records nothing, so calls shows only the one RunInTurn.
            m_host->Calls().Close();
            QVERIFY(thread->wait(10000));
            run();
            ended(true);
            break;
        }
        // In the "dropped" row the turn ends without the step, so only the three RunInTurn entries
        // are recorded.
        if (end == QLatin1String("run"))
            run();
        ended(true);
    }
    QVERIFY(thread->wait(10000));
    QCOMPARE(m_actions->calls, calls);
    QVERIFY(std::all_of(m_actions->threads.begin(), m_actions->threads.end(), [](QThread* t) {
        return t == QThread::currentThread();
    }));

    // On the GUI thread a key event goes out at once, without waiting for a turn.
    m_host->Calls().Open();
    m_actions->calls.clear();
    host->lpVtbl->KeyEvent(host, 0x42, 0, 0, 0);
    // No RunInTurn is recorded: on the GUI thread the event goes straight to delivery. 0x42 is
    // recorded as 66.
    QCOMPARE(m_actions->calls, QStringList{"KeyEvent 66 0"});
}

void TestPlugInHookDispatch::aKeySentFromInsideAHookPassesThatHookBy_data()
{
    QTest::addColumn<int>("hook");
    QTest::addColumn<QStringList>("hook19");
    QTest::addColumn<QString>("sent");
    // From hook 19 itself: the inner key is sent as asked for, hook 19 runs once (before, without end).
    QTest::newRow("from 19") << 19 << QStringList{"full Execute 8 hook=19 vk=88 host"} << "KeyEvent 65 0";
    // From another hook: the key passes hook 19 as every key does.
    QTest::newRow("from 22") << 22 << QStringList{"full Execute 8 hook=19 vk=65 host"} << "KeyEvent 65 0";
}

void TestPlugInHookDispatch::aKeySentFromInsideAHookPassesThatHookBy()
{
    QFETCH(int, hook);
    QFETCH(QStringList, hook19);
    QFETCH(QString, sent);
    load({QStringLiteral("full")});
    m_dispatch->BuildServiceHooks();
    // Makes every sent key pass hook 19, the way the keyboard's delivery does.
    m_actions->filter = [this](std::uint8_t vk) {
        return m_dispatch->FilterVirtualKey(vk);
    };
    // Has the full sample send a key from inside the given hook.
    qputenv("ORVEX_SAMPLE_SEND_full", QByteArray::number(hook));
    // Registered for cleanup, which unsets it.
    qputenv("ORVEX_SAMPLE_TEST_VARS", "ORVEX_SAMPLE_SEND_full");
    sample::takeLog();
    TLetterModel key;
    if (hook == 19)
        QCOMPARE(m_dispatch->FilterVirtualKey(0x58), std::uint8_t(0x59));
    else
        m_dispatch->NotifyBeforeKeyEvents(&key, 0, 0);
    QCOMPARE(sample::filtered(sample::takeLog(), {"Execute 8"}), hook19);
    QCOMPARE(m_actions->calls, QStringList{sent});
}

void TestPlugInHookDispatch::aKeptKeyModelAnswersLikeAKeylessOne()
{
    load({QStringLiteral("full")});
    m_dispatch->BuildServiceHooks();
    // Has the full sample keep the key it is handed at hook 12.
    qputenv("ORVEX_SAMPLE_KEEP_full", "12");
    qputenv("ORVEX_SAMPLE_TEST_VARS", "ORVEX_SAMPLE_KEEP_full");
    sample::takeLog();
    {
        TLetterModel key;
        key.Caption = "a";
        // The key is destroyed at the end of this block, while the sample still holds it.
        m_dispatch->NotifyBeforeLetterClick(&key);
    }
    // Kept without AddRef at hook 12 and called at hook 11 of another key, after the first is gone.
    TLetterModel other;
    other.Caption = "b";
    m_dispatch->NotifyAfterLetterClick(&other);
    // Used at hook 11 of the other key, the kept model reports an empty caption, as a call without
    // a key does, instead of "a" or "b".
    QCOMPARE(sample::filtered(sample::takeLog(), {"kept"}), QStringList{"full kept hook=11 caption="});
}

void TestPlugInHookDispatch::aKeyFreedByAServiceIsNoKeyForTheNext()
{
    // The full sample loads a layout at hook 11 of a key captioned "Cmd": the layout's keys go. The
    // second plug-in's service at the same hook is handed no key then, not the freed one.
    load({QStringLiteral("full"), QStringLiteral("second")});
    m_dispatch->BuildServiceHooks();
    auto key = std::make_unique<TLetterModel>();
    key->Caption = "Cmd";
    key->LetterType = ltSimpleKey;
    // Stands in for the layout load destroying the keys of the previous layout.
    m_actions->onLoadLayout = [&key] {
        key.reset();
    };
    sample::takeLog();
    m_dispatch->NotifyAfterLetterClick(key.get());
    // The full sample's load ran during the first service's Execute, so the key is already gone by
    // the time the call returns.
    QVERIFY(!key);
    // The full service saw "Cmd". The second service, which ran after the key was freed, was
    // handed no key and logged an empty caption.
    QCOMPARE(sample::filtered(sample::takeLog(), {"Execute 0"}),
             (QStringList{"full Execute 0 hook=11 type=1 vk=0 caption=Cmd host",
                          "second Execute 0 hook=11 type=1 vk=0 caption= host"}));
}

// Runs with a core application and no GUI; "the GUI thread" in these tests is the main thread with
// its event loop.
QTEST_GUILESS_MAIN(TestPlugInHookDispatch)
#include "TestPlugInHookDispatch.moc"
