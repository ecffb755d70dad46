// The real vexpad as an automation server under Xvfb and openbox: the command-line tools a user has
// (busctl, gdbus) driving a keyboard the user started, Simulate reaching the target program, the bus
// starting a keyboard for a client when none serves, single use (the second client gets another
// keyboard, a queued keyboard takes the name), a bus-started keyboard ending with its client and a
// user-started one reachable again after its client, a GDBus proxy's copies following the keyboard,
// a caption of megabytes, and activation of a vexpad whose path a shell would take apart.
#include "AutomationTestClient.h"
#include "E2eHarness.h"
#include "GioPropertyCache.h"
#include "KeyTargetProcess.h"
#include "VexeditSession.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>

using namespace e2e;

namespace {

const QString kVexpad = QStringLiteral(ORVEX_BIN_DIR "/vexpad");
const QString kDemo1Id = QStringLiteral("7F3CFE0C-D807-4031-AAF0-7C14A1443B80");
constexpr int kTimeoutMs = 20000;

struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForFinished(kTimeoutMs) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    run.err = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return run;
}

ToolRun busctl(const QStringList& arguments)
{
    return runTool(QStringLiteral("busctl"), QStringList{QStringLiteral("--user")} + arguments);
}

QStringList objectArguments()
{
    return {QStringLiteral("vexpad.OrvexAutomation"),
            QStringLiteral("/vexpad/OrvexAutomation"),
            QStringLiteral("vexpad.OrvexAutomation")};
}

QDBusConnectionInterface& bus()
{
    return *QDBusConnection::sessionBus().interface();
}

bool nameOwned()
{
    return bus().isServiceRegistered(QStringLiteral("vexpad.OrvexAutomation")).value();
}

// The connections waiting for the well-known name, its owner first.
QStringList queuedOwners()
{
    const QDBusMessage reply = bus().call(QStringLiteral("ListQueuedOwners"), QStringLiteral("vexpad.OrvexAutomation"));
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toStringList() : QStringList();
}

uint ownerPid(const QString& service)
{
    return bus().servicePid(service).value();
}

// Starts a keyboard as the user does, once no keyboard is on the bus, and waits until it owns the name.
// Empty on success, otherwise what went wrong.
QString startUsersKeyboard(VexpadProcess& keyboard)
{
    if (!QTest::qWaitFor(
            [] {
                return !nameOwned();
            },
            kTimeoutMs))
        return QStringLiteral("a keyboard of an earlier test still owns the name");
    if (!keyboard.start({}))
        return keyboard.errorString();
    if (!QTest::qWaitFor(
            [&keyboard] {
                return qint64(ownerPid(QStringLiteral("vexpad.OrvexAutomation"))) == keyboard.processId();
            },
            kTimeoutMs))
        return QStringLiteral("the keyboard did not take the bus name");
    return {};
}

// The bus reads its service files again now, not when it notices the change.
bool reloadBusConfig()
{
    return bus().call(QStringLiteral("ReloadConfig")).type() == QDBusMessage::ReplyMessage;
}

bool processAlive(uint pid)
{
    return pid != 0 && QFile::exists(QStringLiteral("/proc/%1/exe").arg(pid));
}

} // namespace

class TestVexpadAutomation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The bus starts programs on the test's display: run-isolated.sh told it, as a desktop session does.
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        const ToolRun reg = runTool(kVexpad, {QStringLiteral("-RegServer")});
        QVERIFY2(reg.exitCode == 0, qPrintable(reg.err));
    }

    // A keyboard a failed test left on the bus (one the bus started for a call) would fail every test
    // after it.
    void cleanup()
    {
        if (!QTest::currentTestFailed() || !nameOwned())
            return;
        const uint pid = ownerPid(QStringLiteral("vexpad.OrvexAutomation"));
        ::kill(static_cast<pid_t>(pid), SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(!processAlive(pid), kTimeoutMs);
    }

    // busctl and gdbus against a keyboard the user started: properties, methods and the error replies.
    void commandLineTools()
    {
        // A server switch is no layout: no complaint about it.
        VexpadProcess vexpad(kVexpad);
        QVERIFY2(vexpad.start({QStringLiteral("/Automation")}), qPrintable(vexpad.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(nameOwned(), kTimeoutMs);

        ToolRun run = busctl(QStringList{"get-property"} + objectArguments() + QStringList{"InSmallMode"});
        QCOMPARE(run.out, QStringLiteral("b false"));
        run = busctl(QStringList{"set-property"} + objectArguments() + QStringList{"SimulateKind", "i", "3"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(busctl(QStringList{"get-property"} + objectArguments() + QStringList{"SimulateKind"}).out,
                 QStringLiteral("i 3"));
        run =
            busctl(QStringList{"call"} + objectArguments() + QStringList{"setKeyboardLayoutByUniqueID", "s", kDemo1Id});
        QCOMPARE(run.out, QStringLiteral("b true"));
        run = busctl(QStringList{"set-property"} + objectArguments() + QStringList{"InSmallMode", "b", "true"});
        QVERIFY(run.exitCode != 0);
        run = busctl(QStringList{"set-property"} + objectArguments()
                     + QStringList{"--", "CurrentFocusHandle", "i", "-1"});
        QVERIFY(run.exitCode != 0);
        QVERIFY2(run.err.contains(QStringLiteral("Fehler bei Bereichsprüfung")), qPrintable(run.err));

        run = runTool(QStringLiteral("gdbus"),
                      {"call",
                       "--session",
                       "--dest",
                       "vexpad.OrvexAutomation",
                       "--object-path",
                       "/vexpad/OrvexAutomation",
                       "--method",
                       "vexpad.OrvexAutomation.getLoadedKeyboardLayoutUniqueID"});
        QCOMPARE(run.out, QStringLiteral("('%1',)").arg(kDemo1Id));
        run = runTool(QStringLiteral("gdbus"),
                      {"introspect",
                       "--session",
                       "--dest",
                       "vexpad.OrvexAutomation",
                       "--object-path",
                       "/vexpad/OrvexAutomation"});
        QVERIFY2(run.out.contains(QStringLiteral("readonly b InSmallestMode")), qPrintable(run.out));
        QVERIFY(vexpad.isRunning());

        // Terminate answers, then the keyboard closes.
        run = busctl(QStringList{"call"} + objectArguments() + QStringList{"Terminate"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(vexpad.waitForExit(kTimeoutMs));
        QVERIFY2(!vexpad.standardError().contains(QLatin1String("Automation")), qPrintable(vexpad.standardError()));
    }

    // LoadKeyboardLayout with a named pipe that nobody writes to: the keyboard answers at once with the
    // usual failure instead of waiting for a writer, and goes on answering every call.
    void namedPipeIsRefusedAndTheKeyboardAnswers()
    {
        QTemporaryDir dir;
        const QString pipe = dir.filePath(QStringLiteral("f.vxl"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        VexpadProcess vexpad(kVexpad);
        QVERIFY2(vexpad.start({QStringLiteral("/Automation")}), qPrintable(vexpad.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(nameOwned(), kTimeoutMs);

        ToolRun run = busctl(QStringList{"call"} + objectArguments() + QStringList{"LoadKeyboardLayout", "s", pipe});
        QCOMPARE(run.out, QStringLiteral("b false"));
        QCOMPARE(busctl(QStringList{"get-property"} + objectArguments() + QStringList{"InSmallMode"}).out,
                 QStringLiteral("b false"));
        const QString layout = QStringLiteral(ORVEX_TEST_DATA_DIR "/styles/lpsSimple.vxl");
        run = busctl(QStringList{"call"} + objectArguments() + QStringList{"LoadKeyboardLayout", "s", layout});
        QCOMPARE(run.out, QStringLiteral("b true"));
        QVERIFY2(vexpad.standardError().contains(QLatin1String("eine benannte Pipe")),
                 qPrintable(vexpad.standardError()));

        run = busctl(QStringList{"call"} + objectArguments() + QStringList{"Terminate"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(vexpad.waitForExit(kTimeoutMs));
    }

    // Simulate reaches the program being typed into: by character messages to the remembered focus
    // window, and by synthesised input.
    void simulateReachesTheTarget()
    {
        KeyboardSession session(kVexpad);
        QVERIFY2(session.start({}), qPrintable(session.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(nameOwned(), kTimeoutMs);
        AutomationTestClient client(QStringLiteral("simulate"));
        const XWindow focus = session.x().inputFocus();
        QVERIFY(focus != 0);
        QCOMPARE(AutomationTestClient::outcome(client.set("SimulateKind", 3)), QStringLiteral("ok"));
        QCOMPARE(AutomationTestClient::outcome(client.set("CurrentFocusHandle", int(focus))), QStringLiteral("ok"));
        QCOMPARE(AutomationTestClient::outcome(client.call("Simulate", {QStringLiteral("abc")})), QStringLiteral("ok"));
        QTRY_COMPARE_WITH_TIMEOUT(session.target().pressedText(), QStringLiteral("abc"), kTimeoutMs);
        QCOMPARE(AutomationTestClient::value(client.get("StupidEdit")), QVariant(false));
        QCOMPARE(AutomationTestClient::value(client.get("RepeatedSimulation")), QVariant(false));

        QCOMPARE(AutomationTestClient::outcome(client.set("SimulateKind", 5)), QStringLiteral("ok"));
        QCOMPARE(AutomationTestClient::outcome(client.call("Simulate", {QStringLiteral("xY")})), QStringLiteral("ok"));
        QTRY_COMPARE_WITH_TIMEOUT(session.target().pressedText(), QStringLiteral("abcxY"), kTimeoutMs);
        QVERIFY(session.focusProblem().isEmpty());
        if (QTest::currentTestFailed())
            session.reportFailure(QStringLiteral("simulateReachesTheTarget"));
    }

    // The README's example as a user types it, one busctl after the other: Simulate answers once the
    // text is out, so neither SmallMode nor Terminate right after it cuts the text short.
    void theReadmesExampleTypesAllOfTheText()
    {
        KeyboardSession session(kVexpad);
        QVERIFY2(session.start({}), qPrintable(session.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(nameOwned(), kTimeoutMs);
        const QStringList o = objectArguments();
        for (const QStringList& command : {QStringList{"set-property"} + o + QStringList{"SimulateKind", "i", "5"},
                                           QStringList{"call"} + o + QStringList{"Simulate", "s", "Hallo"},
                                           QStringList{"call"} + o + QStringList{"SmallMode"},
                                           QStringList{"call"} + o + QStringList{"Terminate"}}) {
            const ToolRun run = busctl(command);
            QVERIFY2(run.exitCode == 0, qPrintable(command.join(' ') + ": " + run.err));
        }
        QVERIFY(session.vexpad().waitForExit(kTimeoutMs));
        QTRY_COMPARE_WITH_TIMEOUT(session.target().pressedText(), QStringLiteral("Hallo"), kTimeoutMs);
        if (QTest::currentTestFailed())
            session.reportFailure(QStringLiteral("theReadmesExampleTypesAllOfTheText"));
    }

    // A long text by character messages goes out in steps: other calls are answered meanwhile, and
    // Terminate ends the keyboard without waiting for the rest.
    void aLongSimulateLeavesTheKeyboardAnswering()
    {
        KeyboardSession session(kVexpad);
        QVERIFY2(session.start({}), qPrintable(session.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(nameOwned(), kTimeoutMs);
        AutomationTestClient client(QStringLiteral("long"));
        const XWindow focus = session.x().inputFocus();
        QVERIFY(focus != 0);
        QCOMPARE(AutomationTestClient::outcome(client.set("SimulateKind", 3)), QStringLiteral("ok"));
        QCOMPARE(AutomationTestClient::outcome(client.set("CurrentFocusHandle", int(focus))), QStringLiteral("ok"));
        const int length = 16000;
        QDBusPendingCall pending = client.callLater("Simulate", {QString(length, QLatin1Char('a'))}, 120000);
        QTRY_VERIFY_WITH_TIMEOUT(!session.target().pressedText().isEmpty(), kTimeoutMs);
        const ToolRun get = busctl(QStringList{"get-property"} + objectArguments() + QStringList{"InSmallMode"});
        QCOMPARE(get.out, QStringLiteral("b false"));
        QVERIFY2(!pending.isFinished(), "the text was out before another client got its answer");
        const ToolRun terminate = busctl(QStringList{"call"} + objectArguments() + QStringList{"Terminate"});
        QVERIFY2(terminate.exitCode == 0, qPrintable(terminate.err));
        QVERIFY(session.vexpad().waitForExit(kTimeoutMs));
        pending.waitForFinished();
        QVERIFY(pending.isError());
        QVERIFY(session.target().pressedText().size() < length);
        if (QTest::currentTestFailed())
            session.reportFailure(QStringLiteral("aLongSimulateLeavesTheKeyboardAnswering"));
    }

    // No keyboard runs: the bus starts one for the first client; the second client gets another; each
    // ends when its client leaves or terminates it.
    void activationAndSingleUse()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!nameOwned(), kTimeoutMs);
        XConnection x;
        AutomationTestClient first(QStringLiteral("first"));
        QDBusMessage reply = first.attach();
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
        const uint firstPid = ownerPid(first.service());
        QVERIFY(processAlive(firstPid));
        QTRY_VERIFY_WITH_TIMEOUT(x.findWindowByRole(firstPid, "frmMain") != 0, kTimeoutMs);
        QCOMPARE(AutomationTestClient::value(first.get("InSmallMode")), QVariant(false));

        AutomationTestClient second(QStringLiteral("second"));
        reply = second.attach();
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
        QVERIFY(second.service() != first.service());
        const uint secondPid = ownerPid(second.service());
        QVERIFY(secondPid != firstPid);
        QCOMPARE(AutomationTestClient::outcome(second.call("Terminate")), QStringLiteral("ok"));
        QTRY_VERIFY_WITH_TIMEOUT(!processAlive(secondPid), kTimeoutMs);

        // The first client leaves the bus without a word: its keyboard ends.
        QVERIFY(processAlive(firstPid));
        first.disconnect();
        QTRY_VERIFY_WITH_TIMEOUT(!processAlive(firstPid), kTimeoutMs);
    }

    // A keyboard the user started gives the name up to a queued one when a client attaches, and runs on
    // after its client has gone.
    void queuedKeyboardTakesTheName()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!nameOwned(), kTimeoutMs);
        VexpadProcess one(kVexpad);
        QVERIFY2(one.start({}), qPrintable(one.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(nameOwned(), kTimeoutMs);
        // The second keyboard is watched on the bus, not on the screen: where two keyboards dock over
        // each other, the one below has no pixels of its own to be seen drawn.
        QProcess two;
        two.setProgram(kVexpad);
        two.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        two.start();
        QVERIFY(two.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(queuedOwners().size(), 2, kTimeoutMs);
        QCOMPARE(qint64(ownerPid(QStringLiteral("vexpad.OrvexAutomation"))), one.processId());

        AutomationTestClient client(QStringLiteral("client"));
        QCOMPARE(AutomationTestClient::outcome(client.attach()), QStringLiteral("ok"));
        QCOMPARE(qint64(ownerPid(client.service())), one.processId());
        QTRY_COMPARE_WITH_TIMEOUT(
            qint64(ownerPid(QStringLiteral("vexpad.OrvexAutomation"))), two.processId(), kTimeoutMs);
        QCOMPARE(AutomationTestClient::outcome(client.call("Detach", {}, "vexpad.OrvexAutomation.Server")),
                 QStringLiteral("ok"));
        // Served, the first keyboard waits for the name again, behind the second.
        QCOMPARE(queuedOwners().size(), 2);
        QCOMPARE(qint64(ownerPid(QStringLiteral("vexpad.OrvexAutomation"))), two.processId());
        client.disconnect();
        QVERIFY(one.isRunning());
        QVERIFY(one.terminate());
        two.terminate();
        QVERIFY(two.waitForFinished(kTimeoutMs));
        QCOMPARE(two.exitStatus(), QProcess::NormalExit);
        QCOMPARE(two.exitCode(), 0);
    }
    // F9 in the editor, then a plain call: a keyboard the user started serves the client, then owns the
    // name again, so busctl reaches it and no second keyboard is started; the next client gets it too,
    // also after one that left the bus without a word.
    void userKeyboardReachableAfterItsClient()
    {
        VexpadProcess keyboard(kVexpad);
        const QString started = startUsersKeyboard(keyboard);
        QVERIFY2(started.isEmpty(), qPrintable(started));
        for (const bool detach : {true, true, false}) {
            AutomationTestClient editor(QStringLiteral("editor"));
            QCOMPARE(AutomationTestClient::outcome(editor.attach()), QStringLiteral("ok"));
            QCOMPARE(qint64(ownerPid(editor.service())), keyboard.processId());
            QVERIFY(!nameOwned());
            QCOMPARE(AutomationTestClient::outcome(editor.call("NormalMode")), QStringLiteral("ok"));
            QCOMPARE(AutomationTestClient::outcome(editor.set("SystemMenu", true)), QStringLiteral("ok"));
            QCOMPARE(AutomationTestClient::outcome(editor.call("Show")), QStringLiteral("ok"));
            if (detach) {
                QCOMPARE(AutomationTestClient::outcome(editor.call("Detach", {}, "vexpad.OrvexAutomation.Server")),
                         QStringLiteral("ok"));
            } else {
                editor.disconnect();
                QTRY_VERIFY_WITH_TIMEOUT(nameOwned(), kTimeoutMs);
            }
            // Straight after the answer: the name is the user's keyboard's again.
            const ToolRun run = busctl(QStringList{"get-property"} + objectArguments() + QStringList{"SystemMenu"});
            QVERIFY2(run.exitCode == 0, qPrintable(run.err));
            QCOMPARE(run.out, QStringLiteral("b true"));
            QCOMPARE(qint64(ownerPid(QStringLiteral("vexpad.OrvexAutomation"))), keyboard.processId());
            QCOMPARE(queuedOwners().size(), 1);
        }
        QVERIFY(keyboard.terminate());
    }

    // The real editor: F9 ("Im Orvex testen") shows the layout in the keyboard the user started, "Orvex
    // stoppen" lets it go, and a plain busctl call then reaches that keyboard, with no second one started.
    void editorTriesInTheUsersKeyboard()
    {
        VexpadProcess keyboard(kVexpad);
        const QString started = startUsersKeyboard(keyboard);
        QVERIFY2(started.isEmpty(), qPrintable(started));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("layout.vxl"));
        QVERIFY(writeDemoLayout(file));
        qputenv("TMPDIR", QFile::encodeName(dir.path()));
        XConnection x;
        VexeditSession editor(x);
        QVERIFY2(editor.start(file), qPrintable(editor.errorString()));

        constexpr unsigned long XK_F9 = 0xffc6;
        QVERIFY(x.tapKeysym(XK_F9));
        // Served: the keyboard gave the name up for the editor and loaded the layout.
        QTRY_VERIFY_WITH_TIMEOUT(!nameOwned(), kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(QDir(dir.path()).entryList({QStringLiteral("oxexec*")}), QStringList(), kTimeoutMs);
        QVERIFY2(editor.waitUntilActive(), qPrintable(editor.errorString()));
        QVERIFY2(editor.chooseFromMenu('a', 'p'), qPrintable(editor.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(nameOwned(), kTimeoutMs);

        const ToolRun run = busctl(QStringList{"get-property"} + objectArguments() + QStringList{"InSmallMode"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(run.out, QStringLiteral("b false"));
        QCOMPARE(qint64(ownerPid(QStringLiteral("vexpad.OrvexAutomation"))), keyboard.processId());
        QCOMPARE(queuedOwners().size(), 1);
        QVERIFY(keyboard.isRunning());
        // Unchanged: it closes without a question.
        QVERIFY2(editor.close(), qPrintable(editor.errorString()));
        QVERIFY(keyboard.terminate());
    }

    // A GDBus proxy's copies stay current: in the handler of a Set's reply, and after the user clicked
    // the keyboard's own side button.
    void proxyFollowsTheKeyboard()
    {
        VexpadProcess keyboard(kVexpad);
        const QString started = startUsersKeyboard(keyboard);
        QVERIFY2(started.isEmpty(), qPrintable(started));
        GioPropertyCache cache(QStringLiteral("vexpad.OrvexAutomation"));
        QVERIFY2(cache.waitUntilReady(), qPrintable(cache.error()));
        QCOMPARE(cache.cached("InSmallestMode"), QVariant(false));
        AutomationTestClient client(QStringLiteral("reader"));

        QVERIFY2(cache.set("Left", 77), qPrintable(cache.error()));
        const QVariant left = AutomationTestClient::value(client.get("Left"));
        QCOMPARE(cache.cachedAtReply("Left"), left);
        QVERIFY(left != QVariant(0));
        QVERIFY2(cache.set("SimulateKind", 3), qPrintable(cache.error()));
        QCOMPARE(cache.cachedAtReply("SimulateKind"), QVariant(3));

        // The side button where the moved window has it now.
        XConnection x;
        QTRY_VERIFY_WITH_TIMEOUT(x.geometry(keyboard.window()).topLeft() != keyboard.geometry().topLeft(), kTimeoutMs);
        QVERIFY(x.waitUntilPointerFree());
        x.click(keyboard.middleSideButton());
        QTRY_VERIFY_WITH_TIMEOUT(x.findWindowByRole(keyboard.processId(), "frmSmallest") != 0, kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT((cache.pump(), cache.cached("InSmallestMode")), QVariant(true), kTimeoutMs);
        QCOMPARE(AutomationTestClient::value(client.get("InSmallestMode")), QVariant(true));
        QVERIFY(keyboard.terminate());
    }

    // A caption of 17 MiB for the smallest window on the screen: the keyboard stays, keeps the caption
    // whole for clients and gives the window a title cut to a length the X server takes.
    void hugeSmallestCaption()
    {
        VexpadProcess keyboard(kVexpad);
        const QString started = startUsersKeyboard(keyboard);
        QVERIFY2(started.isEmpty(), qPrintable(started));
        AutomationTestClient client(QStringLiteral("caption"));
        QCOMPARE(AutomationTestClient::outcome(client.call("SmallMode")), QStringLiteral("ok"));
        XConnection x;
        QTRY_VERIFY_WITH_TIMEOUT(x.findWindowByRole(keyboard.processId(), "frmSmallest") != 0, kTimeoutMs);
        const XWindow smallest = x.findWindowByRole(keyboard.processId(), "frmSmallest");

        const QString caption = QString(17 * 1024 * 1024, QLatin1Char('W'));
        QCOMPARE(AutomationTestClient::outcome(client.set("SmallestModeCaption", caption)), QStringLiteral("ok"));
        QVERIFY(x.ping(smallest));
        QVERIFY2(keyboard.isRunning(), qPrintable(keyboard.standardError()));
        QCOMPARE(AutomationTestClient::value(client.get("SmallestModeCaption")).toString().size(), caption.size());
        QCOMPARE(x.title(smallest), QString(400, QLatin1Char('W')) + QChar(0x2026));
        QVERIFY(x.isViewable(smallest));
        QCOMPARE(AutomationTestClient::outcome(client.call("Terminate")), QStringLiteral("ok"));
        QVERIFY(keyboard.waitForExit(kTimeoutMs));
    }

    // A vexpad in a folder whose name holds $, blanks, quotes, a backtick and a backslash: -RegServer
    // names it so that the bus starts exactly that program for a client.
    void activationFromAnAwkwardPath()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!nameOwned(), kTimeoutMs);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("Orvex $HOME \"zwei\" it's `x` a\\b"));
        QVERIFY(QDir().mkpath(folder));
        const QString copy = folder + QStringLiteral("/vexpad");
        QVERIFY(QFile::copy(kVexpad, copy));
        const auto restore = qScopeGuard([] {
            runTool(kVexpad, {QStringLiteral("-RegServer")});
            reloadBusConfig();
        });
        const ToolRun reg = runTool(copy, {QStringLiteral("-RegServer")});
        QVERIFY2(reg.exitCode == 0, qPrintable(reg.err));
        QVERIFY(reloadBusConfig());

        AutomationTestClient client(QStringLiteral("activating"));
        QCOMPARE(AutomationTestClient::outcome(client.attach()), QStringLiteral("ok"));
        const uint pid = ownerPid(client.service());
        QVERIFY(processAlive(pid));
        QCOMPARE(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)), copy);
        QCOMPARE(AutomationTestClient::value(client.get("InSmallMode")), QVariant(false));
        // Started for this client: it ends with it.
        client.disconnect();
        QTRY_VERIFY_WITH_TIMEOUT(!processAlive(pid), kTimeoutMs);
    }
};

QTEST_MAIN(TestVexpadAutomation)
#include "TestVexpadAutomation.moc"
