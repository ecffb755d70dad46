// The automation client against a stand-in keyboard service on the test's own session bus.
#include "AutomationStandIn.h"

#include "editor/inspector/TOrvexAutomationClient.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace vexedit;

namespace {

// Every error the client gives when it finds no keyboard ends with this text. The checks compare
// either a German message followed by it, or only this ending.
const QString kClassIdEnd = QStringLiteral(", ClassID: {FDF76600-C372-45DE-9C96-BCAA6710061A}");

QDBusConnection standInBus()
{
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("standin"));
}

// Asks the default session connection whether anyone owns the keyboard's well-known name. Tests
// that must find no keyboard check it first, and the first test checks it after Attach.
bool nameOwned()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("vexpad.OrvexAutomation"));
}

// The outcome of one asynchronous call.
struct Outcome
{
    // The callback writes into this Outcome, so the Outcome must stay alive until the callback has
    // run. Each test keeps it in scope until QTRY_VERIFY has seen finished. An empty error means
    // the call succeeded.
    TOrvexAutomationClient::Done done()
    {
        return [this](const QString& e) {
            error = e;
            finished = true;
        };
    }
    bool finished = false;
    QString error;
};

QString readLog(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TestOrvexAutomationClient : public QObject
{
    Q_OBJECT

private slots:
    void memberConnectsFirstAndKeepsToTheKeyboardThatAnswered()
    {
        AutomationStandIn standIn(standInBus());
        QVERIFY(standIn.Registered());
        standIn.SingleUse = true;
        TOrvexAutomationClient client;
        QVERIFY(!client.Connected());
        Outcome normal;
        client.NormalMode(normal.done());
        QTRY_VERIFY(normal.finished);
        QCOMPARE(normal.error, QString());
        QVERIFY(client.Connected());
        QCOMPARE(client.ServerName(), standIn.UniqueName());
        QVERIFY(!nameOwned()); // given up on Attach, as a keyboard does
        Outcome show;
        client.Show(show.done());
        QTRY_VERIFY(show.finished);
        QCOMPARE(show.error, QString());
        Outcome menu;
        client.SetSystemMenu(true, menu.done());
        QTRY_VERIFY(menu.finished);
        // A single Attach in the list shows that the later members reused the first connection.
        QCOMPARE(standIn.Calls, QStringList({"Attach", "NormalMode", "Show", "SystemMenu=true"}));
    }

    // Disconnect and Connect do nothing when there is nothing to do, so Calls holds exactly one
    // Attach per real connection and one Detach per real disconnection.
    void disconnectDetachesOnce()
    {
        AutomationStandIn standIn(standInBus());
        TOrvexAutomationClient client;
        client.Disconnect(); // not connected: nothing
        Outcome connected;
        client.Connect(connected.done());
        QTRY_VERIFY(connected.finished);
        Outcome again;
        client.Connect(again.done()); // connected: nothing to do
        // This is a plain QVERIFY: when the client is already connected, Connect must run the
        // callback before it returns, with no turn of the event loop.
        QVERIFY(again.finished);
        client.Disconnect();
        // The second Disconnect finds the client unconnected and sends nothing, so only one Detach
        // is recorded.
        client.Disconnect();
        QVERIFY(!client.Connected());
        Outcome next;
        client.Connect(next.done());
        QTRY_VERIFY(next.finished);
        QCOMPARE(standIn.Calls, QStringList({"Attach", "Detach", "Attach"}));
    }

    void noKeyboardNamesTheClassId()
    {
        QVERIFY(!nameOwned());
        TOrvexAutomationClient client;
        // A program path that cannot exist, so the client cannot fall back to starting a keyboard
        // itself.
        client.KeyboardProgram = QStringLiteral("/nonexistent/vexpad");
        Outcome connected;
        client.Connect(connected.done());
        QTRY_VERIFY(connected.finished);
        QCOMPARE(connected.error, "Klasse nicht registriert" + kClassIdEnd);
        QVERIFY(!client.Connected());
        Outcome normal;
        // A member call on an unconnected client tries to connect again and fails the same way;
        // only the message's ending is checked here.
        client.NormalMode(normal.done());
        QTRY_VERIFY(normal.finished);
        QVERIFY(normal.error.endsWith(kClassIdEnd));
    }

    // With no keyboard beside the editor, "vexpad" is looked up in PATH's absolute folders only: one that
    // merely lies in the current folder is never started, whatever PATH's "." says.
    void keyboardNeverTakenFromTheCurrentFolder()
    {
        // Preconditions: a keyboard already on the bus, or an executable vexpad beside the test
        // program, would be used before any PATH lookup.
        QVERIFY(!nameOwned());
        const QFileInfo beside(QCoreApplication::applicationDirPath() + "/vexpad");
        QVERIFY(!beside.isFile() || !beside.isExecutable());
        QTemporaryDir current;
        const QString log = current.filePath("standin.log");
        QFile keyboard(current.filePath("vexpad"));
        QVERIFY(QFile::copy(QStringLiteral(STANDIN_PROGRAM), keyboard.fileName()));
        QVERIFY(keyboard.setPermissions(keyboard.permissions() | QFileDevice::ExeOwner));
        qputenv("ORVEX_STANDIN_LOG", log.toLocal8Bit());
        const QByteArray path = qgetenv("PATH");
        const QString savedCurrent = QDir::currentPath();
        QVERIFY(QDir::setCurrent(current.path()));
        // "." is the only PATH entry, so a lookup that honoured relative entries would find the
        // copy.
        qputenv("PATH", ".");
        // Runs at every exit, also when a QVERIFY returns early, so later tests get the old PATH
        // and current folder back.
        const auto restore = qScopeGuard([&] {
            qputenv("PATH", path);
            QDir::setCurrent(savedCurrent);
        });
        TOrvexAutomationClient client;
        Outcome connected;
        client.Connect(connected.done());
        // Waits up to 15 s rather than QTRY_VERIFY's default 5 s.
        QTRY_VERIFY_WITH_TIMEOUT(connected.finished, 15000);
        QCOMPARE(connected.error, "Klasse nicht registriert" + kClassIdEnd);
        QVERIFY(!client.Connected());
        QVERIFY(!QFile::exists(log));
    }

    void startedProgramThatNeverAppearsIsEnded()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath("standin.log");
        qputenv("ORVEX_STANDIN_LOG", log.toLocal8Bit());
        qputenv("ORVEX_STANDIN_NEVER_APPEARS", "1");
        TOrvexAutomationClient client;
        client.KeyboardProgram = QStringLiteral(STANDIN_PROGRAM);
        // A short limit, so the failure arrives well within the 10000 ms the QTRY below allows.
        client.StartTimeout = 1000;
        Outcome connected;
        client.Connect(connected.done());
        QTRY_VERIFY_WITH_TIMEOUT(connected.finished, 10000);
        // Unset at once so that programs started by later tests do not inherit it.
        qunsetenv("ORVEX_STANDIN_NEVER_APPEARS");
        QCOMPARE(connected.error, "Fehler bei der Ausführung des Servers" + kClassIdEnd);
        QTRY_VERIFY(readLog(log).contains("pid "));
        const QString pid = readLog(log).section("pid ", 1).trimmed();
        // Gone, or at most a zombie waiting for whoever adopted it.
        const auto alive = [&] {
            // The state letter follows the command name's closing parenthesis. "4321 (vexpad) Z 1
            // ..." gives "Z 1 ..." after trimming, so 'Z' counts as ended; a stat file that no
            // longer opens counts as ended too.
            QFile stat("/proc/" + pid + "/stat");
            return stat.open(QIODevice::ReadOnly)
                   && QString::fromLatin1(stat.readAll()).section(')', 1).trimmed().at(0) != 'Z';
        };
        QTRY_VERIFY_WITH_TIMEOUT(!alive(), 10000);
    }

    // With nothing on the bus, the client runs KeyboardProgram itself with "-Embedding" and talks
    // to it. On Disconnect it sends Detach, and then the program it started ends; the exact log
    // below fixes that order.
    void startsAKeyboardWhenNoneCanBeActivated()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath("standin.log");
        qputenv("ORVEX_STANDIN_LOG", log.toLocal8Bit());
        TOrvexAutomationClient client;
        client.KeyboardProgram = QStringLiteral(STANDIN_PROGRAM);
        Outcome connected;
        client.Connect(connected.done());
        QTRY_VERIFY_WITH_TIMEOUT(connected.finished, 15000);
        QCOMPARE(connected.error, QString());
        QVERIFY(client.Connected());
        Outcome normal;
        client.NormalMode(normal.done());
        QTRY_VERIFY(normal.finished);
        client.Disconnect(); // the keyboard started for this client ends
        QTRY_VERIFY_WITH_TIMEOUT(readLog(log).contains("ended"), 10000);
        QCOMPARE(readLog(log), "started -Embedding\nAttach\nNormalMode\nDetach\nended\n");
    }

    // A keyboard the bus starts but that fails at once (as one does that finds no display: the bus was
    // not told it) gives way to one the client starts itself, with its own display. Only when that
    // fails too is it reported, in German.
    void failingActivationStartsAKeyboardHere_data()
    {
        QTest::addColumn<QByteArray>("exec"); // what the bus starts
        QTest::addColumn<bool>("ownStart");   // the client finds a program to start
        QTest::addColumn<QString>("error");
        // clang-format off
        QTest::newRow("killed by a signal") << QByteArray("/bin/sh -c 'kill -ABRT $$'") << true  << "";
        QTest::newRow("ends at once")       << QByteArray("/bin/false")                  << true  << "";
        // Activation fails as above and there is no program to start, so the error is the same as
        // when nothing can be activated.
        QTest::newRow("no program here")    << QByteArray("/bin/false")                  << false
                                            << "Klasse nicht registriert" + kClassIdEnd;
        // clang-format on
    }

    void failingActivationStartsAKeyboardHere()
    {
        QFETCH(QByteArray, exec);
        QFETCH(bool, ownStart);
        QFETCH(QString, error);
        QVERIFY(!nameOwned());
        // The activation file goes under $XDG_DATA_HOME/dbus-1/services, a session bus service
        // folder, and names the row's Exec.
        const QString services = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/dbus-1/services");
        QVERIFY(QDir().mkpath(services));
        QFile activation(services + QStringLiteral("/vexpad.OrvexAutomation.service"));
        QVERIFY(activation.open(QIODevice::WriteOnly));
        activation.write("[D-BUS Service]\nName=vexpad.OrvexAutomation\nExec=" + exec + "\n");
        activation.close();
        // Removed at any exit, including the early return and failed checks, so no later test has
        // the bus start this Exec.
        const auto removeActivation = qScopeGuard([&] {
            activation.remove();
        });
        QTemporaryDir dir;
        const QString log = dir.filePath("standin.log");
        qputenv("ORVEX_STANDIN_LOG", log.toLocal8Bit());
        TOrvexAutomationClient client;
        client.KeyboardProgram = ownStart ? QStringLiteral(STANDIN_PROGRAM) : QStringLiteral("/nonexistent/vexpad");
        Outcome connected;
        client.Connect(connected.done());
        QTRY_VERIFY_WITH_TIMEOUT(connected.finished, 15000);
        QCOMPARE(connected.error, error);
        QCOMPARE(client.Connected(), ownStart);
        if (!ownStart)
            return;
        QVERIFY(readLog(log).startsWith("started -Embedding\n"));
        client.Disconnect();
        // Ends the keyboard this client started before the next row runs.
        QTRY_VERIFY_WITH_TIMEOUT(readLog(log).contains("ended"), 10000);
    }

    // Errors of the bus itself reach the user in German.
    void busErrorsInGerman()
    {
        AutomationStandIn standIn(standInBus());
        TOrvexAutomationClient client;
        Outcome connected;
        client.Connect(connected.done());
        QTRY_VERIFY(connected.finished);
        // Silent is set after Connect so that Attach is still answered. Show then gets no reply,
        // the bus call times out after CallTimeout, and the client reports the bus's own error as
        // "Der Server antwortet nicht".
        standIn.Silent.insert("Show");
        client.CallTimeout = 300;
        Outcome show;
        client.Show(show.done());
        QTRY_VERIFY_WITH_TIMEOUT(show.finished, 10000);
        QCOMPARE(show.error, "Der Server antwortet nicht");
    }

    void failingCallMessage_data()
    {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("shown");
        // clang-format off
        QTest::newRow("plain")            << "Das Layout fehlt"         << "Das Layout fehlt";
        QTest::newRow("trailing rubbish") << "Fehler im Layout. \r\n.." << "Fehler im Layout";
        QTest::newRow("inner stop kept")  << "Datei a.vxl fehlt."       << "Datei a.vxl fehlt";
        QTest::newRow("no message")       << ""                         << "vexpad.OrvexAutomation.Error.Failed";
        // clang-format on
    }

    // Show on an unconnected client attaches first; the failure comes only from Show.
    void failingCallMessage()
    {
        QFETCH(QString, sent);
        QFETCH(QString, shown);
        AutomationStandIn standIn(standInBus());
        standIn.Failures.insert("Show", sent);
        TOrvexAutomationClient client;
        Outcome show;
        client.Show(show.done());
        QTRY_VERIFY(show.finished);
        QCOMPARE(show.error, shown);
        QVERIFY(client.Connected()); // a failed member leaves the connection as it is
    }

    void loadAnswers_data()
    {
        QTest::addColumn<bool>("result");
        QTest::newRow("loaded") << true;
        QTest::newRow("could not load") << false;
    }

    // A false answer from LoadKeyboardLayout is a result, not an error: the callback gets it with
    // an empty error either way.
    void loadAnswers()
    {
        QFETCH(bool, result);
        AutomationStandIn standIn(standInBus());
        standIn.LoadResult = result;
        TOrvexAutomationClient client;
        bool finished = false;
        // Both start opposite to what the callback must set, so the comparisons fail unless the
        // callback ran.
        bool loaded = !result;
        QString error = "unset";
        client.LoadKeyboardLayout("/tmp/x.vxl", [&](bool l, const QString& e) {
            finished = true;
            loaded = l;
            error = e;
        });
        QTRY_VERIFY(finished);
        QCOMPARE(loaded, result);
        QCOMPARE(error, QString());
        QCOMPARE(standIn.LoadedFiles, QStringList{"/tmp/x.vxl"});
    }

    // The same silent Show as in busErrorsInGerman, but without an explicit Connect, so the
    // timeout hits the call that attached on its own; any error text is accepted.
    void silentKeyboardRunsIntoTheTimeLimit()
    {
        AutomationStandIn standIn(standInBus());
        standIn.Silent.insert("Show");
        TOrvexAutomationClient client;
        client.CallTimeout = 300;
        Outcome show;
        client.Show(show.done());
        QTRY_VERIFY_WITH_TIMEOUT(show.finished, 10000);
        QVERIFY(!show.error.isEmpty());
    }
};

// Creates a QCoreApplication without GUI. Its event loop, run inside the QTRY macros, delivers the
// D-Bus replies and thus the callbacks.
QTEST_GUILESS_MAIN(TestOrvexAutomationClient)
#include "TestOrvexAutomationClient.moc"
