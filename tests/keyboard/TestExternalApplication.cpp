// The program runner over the recording starter: its states, the refusal of a second program, the
// texts of its failures, start and end events from the event loop, and waits that never block.
#include "keyboard/actions/TKwExternalApplication.h"
#include "platform/fake/ProcessStarterFake.h"

#include <QTest>

using State = TKwExternalApplication::State;

class TestExternalApplication : public QObject
{
    Q_OBJECT

private slots:
    void lifeOfOneProgram()
    {
        // Records every start and lets the test end a process itself through finish.
        ProcessStarterFake starter;
        TKwExternalApplication app(starter);
        QStringList events;
        app.OnAppStart = [&](QObject* sender) {
            QCOMPARE(sender, &app);
            events << "start";
        };
        app.OnAppClose = [&](QObject*) {
            events << "close";
        };
        app.ExecuteFileName = "editor";
        app.ExecuteParams = "-n \"my file\"";
        app.ExecuteCurrentDirectory = "/tmp";
        QCOMPARE(app.CurrentState(), State::Idle);
        QVERIFY(app.Execute());
        QCOMPARE(app.CurrentState(), State::Running);
        // The parameter text is split at blanks, with quotes grouping "my file" into one argument
        // and being removed.
        QCOMPARE(starter.starts().front().arguments, (QStringList{"-n", "my file"}));
        QCOMPARE(starter.starts().front().workingFolder, QStringLiteral("/tmp"));
        // Never from within Execute.
        QVERIFY(events.isEmpty());
        // QTRY_COMPARE spins the event loop, and only then does OnAppStart fire.
        QTRY_COMPARE(events, QStringList{"start"});

        // While a program runs, a second Execute is refused with this message, and the starter is
        // not called again.
        QVERIFY(!app.Execute());
        QCOMPARE(app.LastError(), QStringLiteral("Anwendung läuft bereits"));
        QCOMPARE(starter.starts().size(), std::size_t(1));

        bool waited = false;
        app.WaitFor([&] {
            waited = true;
        });
        // WaitFor switches the state to Waiting; its callback runs when the program ends.
        QCOMPARE(app.CurrentState(), State::Waiting);
        // finish delivers the end at once. The callback, OnAppClose and the return to Idle are all
        // seen without spinning the event loop.
        starter.finish(starter.starts().front().handle, ProcessStarter::Outcome::Exited, 0);
        QVERIFY(waited);
        QCOMPARE(events, (QStringList{"start", "close"}));
        QCOMPARE(app.CurrentState(), State::Idle);
        // Back in Idle, a new Execute succeeds and clears the previous error.
        QVERIFY(app.Execute());
        QVERIFY(app.LastError().isEmpty());
    }

    void failedStart()
    {
        ProcessStarterFake starter;
        starter.setStartResult(PlatformResult::failed("no executable program missing"));
        TKwExternalApplication app(starter);
        app.ExecuteFileName = "missing";
        QVERIFY(!app.Execute());
        // The starter's own failure text is not passed on; LastError holds this fixed message
        // instead.
        QCOMPARE(app.LastError(), QStringLiteral("\"CreateProcess\" konnte nicht ausgeführt werden."));
        QCOMPARE(app.CurrentState(), State::Idle);
        bool waited = false;
        app.WaitFor([&] {
            waited = true;
        });
        // Nothing to wait for: done follows from the event loop.
        QVERIFY(!waited);
        QTRY_VERIFY(waited);
    }

    void timedWaitLeavesTheProgramRunning()
    {
        ProcessStarterFake starter;
        TKwExternalApplication app(starter);
        int closes = 0;
        app.OnAppClose = [&](QObject*) {
            ++closes;
        };
        app.ExecuteFileName = "long";
        QVERIFY(app.Execute());
        bool waited = false;
        app.WaitForTime(-1, [&] {
            waited = true;
        });
        // The callback comes through the event loop, after which the runner is Idle although the
        // process still runs.
        QTRY_VERIFY(waited);
        QCOMPARE(app.CurrentState(), State::Idle);
        const auto first = starter.starts().front().handle;
        QVERIFY(starter.isRunning(first));
        // Execute is accepted because the runner is Idle, and it starts a second program.
        QVERIFY(app.Execute());
        // The first program's end is not this runner's business any more.
        starter.finish(first, ProcessStarter::Outcome::Exited, 0);
        QCOMPARE(closes, 0);
        QCOMPARE(app.CurrentState(), State::Running);
    }

    void cancelledWaitKeepsWatching()
    {
        ProcessStarterFake starter;
        TKwExternalApplication app(starter);
        app.ExecuteFileName = "p";
        QVERIFY(app.Execute());
        bool waited = false;
        app.WaitForTime(10, [&] {
            waited = true;
        });
        // CancelWait drops the callback but keeps the state Running. The program's end then brings
        // Idle without calling the callback.
        app.CancelWait();
        QCOMPARE(app.CurrentState(), State::Running);
        starter.finish(starter.starts().front().handle, ProcessStarter::Outcome::Exited, 0);
        QVERIFY(!waited);
        QCOMPARE(app.CurrentState(), State::Idle);
    }

    void terminateAndCloseOnDestroy_data()
    {
        QTest::addColumn<bool>("closeOnDestroy");
        QTest::newRow("kept running") << false;
        QTest::newRow("ended with the runner") << true;
    }

    void terminateAndCloseOnDestroy()
    {
        QFETCH(bool, closeOnDestroy);
        ProcessStarterFake starter;
        {
            TKwExternalApplication app(starter);
            // Decides whether the runner's destructor ends its program through the starter.
            app.CloseOnDestroy = closeOnDestroy;
            app.ExecuteFileName = "p";
            QVERIFY(app.Execute());
        }
        // "end 1" is the fake's record of ending the first handle.
        QCOMPARE(starter.ends(), closeOnDestroy ? QStringList{"end 1"} : QStringList{});

        TKwExternalApplication app(starter);
        app.ExecuteFileName = "p";
        QVERIFY(app.Execute());
        app.Terminate();
        // Both runners share one starter, so the second program has handle 2. Terminate ends it
        // and returns the runner to Idle at once.
        QCOMPARE(starter.ends().last(), QStringLiteral("end 2"));
        QCOMPARE(app.CurrentState(), State::Idle);
    }
};

// No windows are involved, so a guiless application is enough.
QTEST_GUILESS_MAIN(TestExternalApplication)
#include "TestExternalApplication.moc"
