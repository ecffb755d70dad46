// Action keys against the recording fakes: the six kinds in any letter case with the argument vector
// and folder handed to the starter, the shell verbs, hooks 17 and 18, the waits (visible, hidden, timed,
// ended by the user or by the program's end), the clicks dropped meanwhile, and greeter mode.
#include "ActionHooks.h"

#include "keyboard/actions/ActionKeys.h"
#include "keyboard/actions/TKwExternalApplication.h"
#include "layout/TLetterModel.h"
#include "persistence/Windows1252.h"
#include "platform/fake/DocumentOpenerFake.h"
#include "platform/fake/ProcessStarterFake.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {

// Builds a key of type ltAction, with each text stored through unicodeToAnsi. The tests use the
// slots by kind: for program kinds, shiftValue holds the parameter text and altR the milliseconds.
// For shell kinds, shiftValue holds the verb, altL the parameters and altR the working folder.
std::unique_ptr<TLetterModel> actionKey(const QString& kind,
                                        const QString& program,
                                        const QString& shiftValue = {},
                                        const QString& altL = {},
                                        const QString& altR = {})
{
    auto key = std::make_unique<TLetterModel>();
    key->LetterType = ltAction;
    key->LetterValue = unicodeToAnsi(kind);
    key->ActionName = unicodeToAnsi(program);
    key->ShiftValue = unicodeToAnsi(shiftValue);
    key->AltLValue = unicodeToAnsi(altL);
    key->AltRValue = unicodeToAnsi(altR);
    return key;
}

// Sends a press and then a release at local point (2, 2). The release carries Qt::NoButton because
// no button is held after it. sendEvent passes through installed event filters, so a filter can
// drop the click before mousePressEvent sees it.
void click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton)
{
    const QPointF pos(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, pos, widget->mapToGlobal(pos), button, button, Qt::NoModifier);
    QMouseEvent release(
        QEvent::MouseButtonRelease, pos, widget->mapToGlobal(pos), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

// Counts the mouse presses a widget really gets.
class ClickCounter : public QWidget
{
public:
    using QWidget::QWidget;
    // Counts only the presses that reach mousePressEvent, so a press swallowed on the way leaves
    // it unchanged.
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        ++presses;
    }
};

// Members are built in declaration order, so hooks, starter and opener exist before runner and
// keys take references to them. keyboard comes before the three widgets that are parented to it.
struct Fixture
{
    ActionHooks hooks;
    ProcessStarterFake starter;
    DocumentOpenerFake opener;
    // The runner starts programs through the same fake that the tests inspect through starts() and
    // finish().
    TKwExternalApplication runner{starter};
    ActionKeys keys{hooks, runner, opener, starter};
    QStringList shown; // "hide" / "show" as the keyboard was asked
    bool greeter = false;
    QWidget keyboard;
    // key sits inside panel, while endButton is a direct child of keyboard, outside the panel
    // whose clicks are dropped during a wait.
    ClickCounter* panel = new ClickCounter(&keyboard);
    ClickCounter* key = new ClickCounter(panel);
    ClickCounter* endButton = new ClickCounter(&keyboard);

    Fixture()
    {
        // Reads greeter at each call rather than at construction, so a test can set f.greeter
        // after building the fixture.
        keys.greeterMode = [this] {
            return greeter;
        };
        // Logs into both lists, so the tests can check hide and show against the hook order. It
        // also really hides the widget, which the hidden-wait test checks through isVisible.
        keys.hideKeyboard = [this] {
            shown << QStringLiteral("hide");
            hooks.log << QStringLiteral("hide");
            keyboard.hide();
        };
        keys.showKeyboard = [this] {
            shown << QStringLiteral("show");
            hooks.log << QStringLiteral("show");
            keyboard.show();
        };
        keys.SetKeyboardWidgets(&keyboard, panel, endButton);
    }
};

} // namespace

class TestActionKeys : public QObject
{
    Q_OBJECT

private slots:
    // The expected arguments come from the parameter text in ShiftValue. altR carries the
    // millisecond count for the timed kinds, and wait is the ActionKeys::Wait value stored as an
    // int.
    void programKinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QString>("altR");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("wait");

        // The enum values are stored as ints so the data table and the test can compare them
        // without registering the enum type.
        const int none = int(ActionKeys::Wait::None);
        const int visible = int(ActionKeys::Wait::Visible);
        const int hidden = int(ActionKeys::Wait::Hidden);
        // clang-format off
        QTest::newRow("cp")                << "cp"           << "-a b"  << ""    << QStringList{"-a", "b"} << none;
        // Capital letters select the same kind as lower case, and empty parameters give an empty
        // argument list, not one empty argument.
        QTest::newRow("CP in capitals")    << "CP"           << ""      << ""    << QStringList{}          << none;
        QTest::newRow("cpwait")            << "cpwait"       << "x"     << ""    << QStringList{"x"}       << visible;
        QTest::newRow("CpWait mixed case") << "CpWait"       << ""      << ""    << QStringList{}          << visible;
        QTest::newRow("cpwaitms")          << "cpwaitms"     << ""      << "500" << QStringList{}          << visible;
        // The quotes group "a b" into a single argument and are removed from it.
        QTest::newRow("cpwaithide")        << "CPWAITHIDE"   << "\"a b\"" << ""  << QStringList{"a b"}     << hidden;
        QTest::newRow("cpwaitmshide")      << "cpwaitmshide" << ""      << "500" << QStringList{}          << hidden;
        // clang-format on
    }

    // Example for CPWAITHIDE: the log reads "17 name", "hide"; after the fake program exits it
    // grows by "show", "18 name".
    void programKinds()
    {
        QFETCH(QString, kind);
        QFETCH(QString, parameters);
        QFETCH(QString, altR);
        QFETCH(QStringList, arguments);
        QFETCH(int, wait);
        Fixture f;
        f.keyboard.show();
        auto key = actionKey(kind, "/opt/my tools/run me", parameters, "desk", altR);
        f.keys.ExecuteActionKey(key.get());
        QCOMPARE(f.starter.starts().size(), std::size_t(1));
        const ProcessStarterFake::Start& s = f.starter.starts().front();
        // The program path with its blanks is one element; the folder is the keyboard's own.
        QCOMPARE(s.program, QStringLiteral("/opt/my tools/run me"));
        QCOMPARE(s.arguments, arguments);
        // The folder stays empty even though altL is "desk".
        QCOMPARE(s.workingFolder, QString());
        QCOMPARE(int(f.keys.CurrentWait()), wait);
        const QString name = "/opt/my tools/run me";
        // Kinds without a wait call hook 18 right after the start.
        if (wait == int(ActionKeys::Wait::None)) {
            QCOMPARE(f.hooks.log, (QStringList{"17 " + name, "18 " + name}));
            return;
        }
        // Hook 18 waits for the end of the wait; the hidden kinds hide before the start.
        QStringList expected{"17 " + name};
        if (wait == int(ActionKeys::Wait::Hidden))
            expected << "hide";
        QCOMPARE(f.hooks.log, expected);
        // The fake's finish ends the wait at once, with no event loop needed, which is why a plain
        // QCOMPARE follows rather than QTRY_COMPARE.
        f.starter.finish(s.handle, ProcessStarter::Outcome::Exited, 0);
        QCOMPARE(int(f.keys.CurrentWait()), int(ActionKeys::Wait::None));
        if (wait == int(ActionKeys::Wait::Hidden))
            expected << "show";
        expected << "18 " + name;
        QCOMPARE(f.hooks.log, expected);
    }

    // The modifiers are let go after hook 17 and before anything starts, and only when something
    // starts; a key freed at hook 17 (a service loaded another layout) starts what was clicked.
    void modifiersGoBeforeAStart_data()
    {
        // A row's log lists everything in call order. "release N" records how many starts had been
        // made when the modifiers were released.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("greeter");
        QTest::addColumn<bool>("freeAt17");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<int>("starts");
        const QString p = "/bin/prog";
        // clang-format off
        QTest::newRow("cp")               << "cp"     << false << false << QStringList{"17 " + p, "release 0", "18 " + p} << 1;
        // An unknown kind and greeter mode start nothing, so no release is logged between the
        // hooks.
        QTest::newRow("unknown kind")     << "nope"   << false << false << QStringList{"17 " + p, "18 " + p}              << 0;
        QTest::newRow("greeter")          << "cp"     << true  << false << QStringList{"17 " + p, "18 " + p}              << 0;
        // Hook 18 gets a null key, shown as "(none)", yet the start still uses the program and
        // "-x" from the key as it was clicked.
        QTest::newRow("key freed at 17")  << "cp"     << false << true  << QStringList{"17 " + p, "release 0", "18 (none)"} << 1;
        // clang-format on
    }

    void modifiersGoBeforeAStart()
    {
        QFETCH(QString, kind);
        QFETCH(bool, greeter);
        QFETCH(bool, freeAt17);
        QFETCH(QStringList, log);
        QFETCH(int, starts);
        Fixture f;
        f.greeter = greeter;
        // Assigned before ExecuteActionKey, so the count it logs is the number of starts at the
        // moment of release.
        f.keys.releaseModifiers = [&f] {
            f.hooks.log << QStringLiteral("release %1").arg(f.starter.starts().size());
        };
        auto key = actionKey(kind, "/bin/prog", "-x");
        if (freeAt17) {
            // Frees the key from inside hook 17, while ExecuteActionKey is still running on it.
            f.hooks.during17 = [&key] {
                key.reset();
            };
        }
        f.keys.ExecuteActionKey(key.get());
        QCOMPARE(f.hooks.log, log);
        QCOMPARE(int(f.starter.starts().size()), starts);
        if (starts) {
            QCOMPARE(f.starter.starts().front().program, QStringLiteral("/bin/prog"));
            QCOMPARE(f.starter.starts().front().arguments, QStringList{"-x"});
        }
    }

    // The parameter text is split at blanks only, with double quotes grouping. For example,
    // "$(touch x);" becomes "$(touch" and "x);", and redirections, pipes and backquotes arrive as
    // plain arguments.
    void parameterTextStaysLiteral()
    {
        Fixture f;
        auto key = actionKey("cp", "prog", R"("quoted arg" $(touch x); rm -rf ~ | cat & `id` > out < in)");
        f.keys.ExecuteActionKey(key.get());
        QCOMPARE(
            f.starter.starts().front().arguments,
            (QStringList{
                "quoted arg", "$(touch", "x);", "rm", "-rf", "~", "|", "cat", "&", "`id`", ">", "out", "<", "in"}));
    }

    // Columns: the verb goes in ShiftValue, the parameters in AltL, and the folder in AltR. opened
    // is the opener's expected log, and started is the expected number of process starts.
    void shellKinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<int>("started");

        // clang-format off
        QTest::newRow("shell, no verb")     << "shell" << ""        << ""   << QStringList{"open /tmp/a b.txt in /work"} << 0;
        QTest::newRow("SHELL, open")        << "SHELL" << "open"    << ""   << QStringList{"open /tmp/a b.txt in /work"} << 0;
        QTest::newRow("Shell, Explore")     << "Shell" << "Explore" << ""   << QStringList{"open /tmp/a b.txt in /work"} << 0;
        QTest::newRow("shell, find")        << "shell" << "find"    << ""   << QStringList{"open /tmp/a b.txt in /work"} << 0;
        QTest::newRow("print not supported")<< "shell" << "print"   << ""   << QStringList{}                             << 0;
        // With parameters the target is started as a program instead of opened, with the arguments
        // and the folder from AltR.
        QTest::newRow("with parameters")    << "shell" << ""        << "-v" << QStringList{}                             << 1;
        // clang-format on
    }

    void shellKinds()
    {
        QFETCH(QString, kind);
        QFETCH(QString, verb);
        QFETCH(QString, parameters);
        QFETCH(QStringList, opened);
        QFETCH(int, started);
        Fixture f;
        auto key = actionKey(kind, "/tmp/a b.txt", verb, parameters, "/work");
        f.keys.ExecuteActionKey(key.get());
        QCOMPARE(f.opener.log(), opened);
        QCOMPARE(int(f.starter.starts().size()), started);
        if (started) {
            QCOMPARE(f.starter.starts().front().program, QStringLiteral("/tmp/a b.txt"));
            QCOMPARE(f.starter.starts().front().arguments, QStringList{"-v"});
            QCOMPARE(f.starter.starts().front().workingFolder, QStringLiteral("/work"));
        }
        // A shell key never waits.
        QCOMPARE(f.hooks.log, (QStringList{"17 /tmp/a b.txt", "18 /tmp/a b.txt"}));
    }

    // Stopping at hook 17 ends everything there: nothing starts and hook 18 is never called.
    void hooksStopAndUnknownKinds()
    {
        Fixture f;
        f.hooks.stopAt17 = true;
        auto key = actionKey("cp", "prog");
        f.keys.ExecuteActionKey(key.get());
        QCOMPARE(f.starter.starts().size(), std::size_t(0));
        QCOMPARE(f.hooks.log, QStringList{"17 prog"});

        f.hooks.stopAt17 = false;
        f.hooks.log.clear();
        // "run" is not a known kind, so both hooks run but nothing starts.
        auto other = actionKey("run", "prog");
        f.keys.ExecuteActionKey(other.get());
        QCOMPARE(f.starter.starts().size(), std::size_t(0));
        QCOMPARE(f.hooks.log, (QStringList{"17 prog", "18 prog"}));
    }

    void greeterModeStartsNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("shell") << "shell";
        QTest::newRow("cp") << "cp";
        QTest::newRow("cpwaithide") << "cpwaithide";
    }

    // In greeter mode nothing starts or opens, the keyboard is neither hidden nor shown, and no
    // wait begins, even for a hiding kind.
    void greeterModeStartsNothing()
    {
        QFETCH(QString, kind);
        Fixture f;
        f.greeter = true;
        auto key = actionKey(kind, "prog");
        f.keys.ExecuteActionKey(key.get());
        QCOMPARE(f.starter.starts().size(), std::size_t(0));
        QVERIFY(f.opener.log().isEmpty());
        QVERIFY(f.shown.isEmpty());
        QCOMPARE(int(f.keys.CurrentWait()), int(ActionKeys::Wait::None));
    }

    void failedStartWaitsForNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("cpwait") << "cpwait" << QStringList{};
        // A hiding kind hides before the start, so a failed start must show the keyboard again
        // straight away.
        QTest::newRow("cpwaitmshide shows the keyboard at once") << "cpwaitmshide" << QStringList{"hide", "show"};
    }

    void failedStartWaitsForNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, shown);
        Fixture f;
        f.keyboard.show();
        // Makes the fake's start calls fail, so the runner records an error and no wait is
        // entered.
        f.starter.setStartResult(PlatformResult::failed("no such program"));
        // altR "1000" would give a timed wait if the start had succeeded.
        auto key = actionKey(kind, "missing", {}, {}, "1000");
        f.keys.ExecuteActionKey(key.get());
        QCOMPARE(int(f.keys.CurrentWait()), int(ActionKeys::Wait::None));
        QCOMPARE(f.shown, shown);
        QCOMPARE(f.hooks.log.last(), QStringLiteral("18 missing"));
        QCOMPARE(f.runner.LastError(), QStringLiteral("\"CreateProcess\" konnte nicht ausgeführt werden."));
    }

    void timedWaitEnds_data()
    {
        QTest::addColumn<QString>("milliseconds");
        // Zero, negative and non-numeric texts all act as a wait of 0 ms.
        QTest::newRow("0") << "0";
        QTest::newRow("negative counts as 0") << "-5000";
        QTest::newRow("no number counts as 0") << "soon";
        QTest::newRow("50") << "50";
    }

    void timedWaitEnds()
    {
        QFETCH(QString, milliseconds);
        Fixture f;
        auto key = actionKey("cpwaitms", "prog", {}, {}, milliseconds);
        f.keys.ExecuteActionKey(key.get());
        // Even at 0 ms the wait is still on right after the call, because the timer can only fire
        // once the event loop runs.
        QCOMPARE(int(f.keys.CurrentWait()), int(ActionKeys::Wait::Visible));
        // QTRY_COMPARE spins the event loop until the timer ends the wait or the default timeout
        // passes.
        QTRY_COMPARE(int(f.keys.CurrentWait()), int(ActionKeys::Wait::None));
        QCOMPARE(f.hooks.log.last(), QStringLiteral("18 prog"));
        // The program runs on, unobserved: the next start is accepted.
        QVERIFY(f.starter.isRunning(f.starter.starts().front().handle));
        QVERIFY(f.starter.ends().isEmpty());
        f.keys.ExecuteActionKey(key.get());
        QCOMPARE(f.starter.starts().size(), std::size_t(2));
    }

    // During a visible wait, presses on the key and the panel never reach their widgets. Only a
    // left click on the end button ends the wait.
    void clicksAreDroppedWhileWaiting()
    {
        Fixture f;
        f.keyboard.show();
        auto key = actionKey("cpwait", "prog");
        f.keys.ExecuteActionKey(key.get());
        click(f.key);
        click(f.panel);
        QCOMPARE(f.key->presses + f.panel->presses, 0);
        // The right button on the end button does not end it.
        click(f.endButton, Qt::RightButton);
        QCOMPARE(int(f.keys.CurrentWait()), int(ActionKeys::Wait::Visible));
        click(f.endButton);
        QTRY_COMPARE(int(f.keys.CurrentWait()), int(ActionKeys::Wait::None));
        // The right-button press reaches the end button, while the left press that ends the wait
        // is not counted, so the total is 1.
        QCOMPARE(f.endButton->presses, 1); // the right button's press only
        // Ending the wait by hand does not stop the program.
        QVERIFY(f.starter.ends().isEmpty());
        QCOMPARE(f.hooks.log.last(), QStringLiteral("18 prog"));
        // Keys answer again; the program, still running, keeps the runner busy.
        click(f.key);
        QCOMPARE(f.key->presses, 1);
        // Unlike after a timed wait, the program ended by hand still occupies the runner, so a new
        // start is refused and the runner records an error.
        f.keys.ExecuteActionKey(key.get());
        QCOMPARE(f.runner.LastError(), QStringLiteral("Anwendung läuft bereits"));
    }

    // A hidden wait ends when the keyboard is shown from outside, without the program ending.
    void hiddenWaitEndsWhenTheKeyboardComesBack()
    {
        Fixture f;
        f.keyboard.show();
        auto key = actionKey("cpwaithide", "prog");
        f.keys.ExecuteActionKey(key.get());
        QVERIFY(!f.keyboard.isVisible());
        QCOMPARE(int(f.keys.CurrentWait()), int(ActionKeys::Wait::Hidden));
        // As the smallest window's click does.
        f.keyboard.show();
        QTRY_COMPARE(int(f.keys.CurrentWait()), int(ActionKeys::Wait::None));
        // There is no "show", because the keyboard is already visible when the wait ends.
        QCOMPARE(f.shown, QStringList{"hide"});
        // The program's later end changes nothing.
        f.starter.finish(f.starter.starts().front().handle, ProcessStarter::Outcome::Exited, 0);
        QCOMPARE(f.shown, QStringList{"hide"});
        QCOMPARE(f.hooks.log.count("18 prog"), 1);
    }
};

// Creates the application the widget tests need and runs every private slot. The moc include is
// needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestActionKeys)
#include "TestActionKeys.moc"
