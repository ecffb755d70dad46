// Internal actions, toggle actions and the action window's layout choice on a keyboard window over the
// platform fakes: each of the 15 actions (and names the keyboard does not know) with its effect and
// the order of plug-in hooks 15 and 16, small mode with and without the key's bounds and caption, the
// layout commands "changelayoutaction" posts, the mouse-button swap, and greeter mode.
#include "ActionHooks.h"
#include "TMainFormProbe.h"

#include "keyboard/TLayoutCommandEvent.h"
#include "keyboard/TMainForm.h"
#include "keyboard/actions/KeyboardActions.h"
#include "keyboard/actions/MouseButtonSwap.h"
#include "keyboard/placement/TApplicationBarMarker.h"
#include "keyboard/windows/SideButtonBar.h"
#include "keyboard/windows/SmallMode.h"
#include "keyboard/windows/TActionForm.h"
#include "keyboard/windows/TInternalLayoutsForm.h"
#include "keyboard/windows/TSmallForm.h"
#include "keyboard/windows/TSmallestForm.h"
#include "layout/ActionKeyFields.h"
#include "layout/LetterPanel.h"
#include "layout/TKwSpeedButton.h"
#include "persistence/Windows1252.h"
#include "platform/Platform.h"
#include "platform/fake/PointerButtonsFake.h"
#include "platform/fake/ProcessStarterFake.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Builds a letter model for one action key, with every text converted by unicodeToAnsi, and
// defaults to an internal action. The caller owns it through the unique_ptr, so a test can free it
// while an action is still running.
std::unique_ptr<TLetterModel> internalKey(const QString& action,
                                          const QString& letterValue = {},
                                          const QString& shiftValue = {},
                                          const QString& altL = {},
                                          TLetterType type = ltInternalAction)
{
    auto key = std::make_unique<TLetterModel>();
    key->LetterType = type;
    key->ActionName = unicodeToAnsi(action);
    key->LetterValue = unicodeToAnsi(letterValue);
    key->ShiftValue = unicodeToAnsi(shiftValue);
    key->AltLValue = unicodeToAnsi(altL);
    return key;
}

// Records the layout commands posted to the keyboard window and lets none of them through.
class CommandRecorder : public QObject
{
public:
    // One entry per posted command, as "command argument text" and then trimmed, so a command with
    // no text reads "1 2" rather than "1 2 ".
    QStringList commands;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Any event other than a layout command passes through to the form.
        if (event->type() != TLayoutCommandEvent::type())
            return false;
        const auto& c = static_cast<const TLayoutCommandEvent&>(*event);
        commands << QStringLiteral("%1 %2 %3").arg(c.Command).arg(c.Argument).arg(ansiToUnicode(c.Text)).trimmed();
        // Returning true swallows the command, so the form never loads the layout and the tests
        // see only what was asked for.
        return true;
    }
};

// A keyboard window on the fake platform with its KeyboardActions. The program lookup, the layout
// file dialog and the built-in layouts window are replaced by stubs that record into dialogs, and
// the layout commands are recorded and held back.
struct Fixture
{
    PlatformServices platform = createPlatformServices(PlatformChoice::Fake);
    std::unique_ptr<TMainForm> form;
    ActionHooks hooks;
    std::unique_ptr<KeyboardActions> actions;
    CommandRecorder recorder;
    QStringList dialogs;

    explicit Fixture(const QStringList& arguments = {})
    {
        form = std::make_unique<TMainForm>(platform, arguments);
        form->ReadOptions();
        // Delivers the layout commands posted while the options were read. The recorder is
        // installed only at the end of the constructor, so the start-up layout is applied and
        // never shows up in commands.
        QCoreApplication::sendPostedEvents(form.get(), TLayoutCommandEvent::type());
        form->show();
        // Built after show() from the form's parts, with the same hooks and platform the tests
        // check.
        actions = std::make_unique<KeyboardActions>(parts(*form).ForActions(), hooks, platform);
        // Only these two monitors are found on the path. The ctrl+alt+del row expects
        // xfce4-taskmanager, the first of them, to be started.
        actions->isOnPath = [](const QString& program) {
            return program == QLatin1String("xfce4-taskmanager") || program == QLatin1String("lxtask");
        };
        // Each call counts as one "file dialog" and picks /tmp/chosen.vxl, which the action then
        // posts as "4 0 /tmp/chosen.vxl".
        actions->askLayoutFile = [this] {
            dialogs << QStringLiteral("file dialog");
            return QStringLiteral("/tmp/chosen.vxl");
        };
        // Stands in for the modal window. It chooses a style with no listed layout and reports
        // acceptance, and the row for this action expects command 1 with argument 4.
        actions->runInternalLayouts = [this] {
            dialogs << QStringLiteral("layouts window");
            actions->InternalLayoutsForm().SelectedStyle = lpsFloatNumbersOnly;
            actions->InternalLayoutsForm().SelectedLayoutIndex = -1;
            return true;
        };
        // Installed last, so that only commands posted by the test's own action are recorded.
        form->installEventFilter(&recorder);
    }

    // Runs the action and then delivers what it posted, so every effect has landed before the test
    // compares anything. The flag is passed on unchanged and shows in the hook log as 1 or 0.
    void run(TLetterModel* key, bool flag = false)
    {
        actions->ExecuteInternalAction(key, flag);
        // What the actions post: the dialogs, the close, the layout commands.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
    // The cast holds only because the platform was created with PlatformChoice::Fake.
    ProcessStarterFake& starter()
    {
        return static_cast<ProcessStarterFake&>(*platform.processStarter);
    }
    PointerButtonsFake& pointer()
    {
        return static_cast<PointerButtonsFake&>(*platform.pointerButtons);
    }

    // What can be seen of the keyboard after an action.
    QStringList effects()
    {
        // At most one mode word is listed: smallest wins over small, and small wins over hidden.
        // After it come maximized, the recorded commands, the dialogs, the started programs and
        // the pointer log, in that fixed order. Expected lists must follow the same order, for
        // example "1 4" before "layouts window".
        QStringList e;
        if (parts(*form).SmallModeWindows().InSmallestMode())
            e << "smallest";
        else if (parts(*form).SmallModeWindows().InSmallMode())
            e << "small";
        else if (!form->isVisible())
            e << "hidden";
        if (form->windowState() & Qt::WindowMaximized)
            e << "maximized";
        e << recorder.commands;
        e << dialogs;
        for (const auto& s : starter().starts())
            e << "start " + s.program;
        e << pointer().log();
        return e;
    }
};

} // namespace

// QtTest runs each private slot. A slot ending in _data supplies the rows for the slot of the same
// name, and each row gets a fresh Fixture.
class TestKeyboardActions : public QObject
{
    Q_OBJECT

private slots:
    void internalActions_data()
    {
        // The hooks column holds the ActionHooks log, one entry per hook call in the form "hook
        // action flag".
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("letterValue");
        QTest::addColumn<QStringList>("effects");
        QTest::addColumn<QStringList>("hooks");

        // The flag is always 1 here because internalActions runs every key with flag true. Known
        // actions call only hook 15, while the mouse swap and names the keyboard does not know
        // also reach hook 16.
        const auto only15 = [](const QString& a) {
            return QStringList{"15 " + a + " 1"};
        };
        const auto with16 = [](const QString& a) {
            return QStringList{"15 " + a + " 1", "16 " + a + " 1"};
        };
        // clang-format off
        QTest::newRow("close")       << "closekeyboardaction"    << "" << QStringList{"hidden"} << only15("closekeyboardaction");
        QTest::newRow("hide")        << "hidekeyboardaction"     << "" << QStringList{"hidden"} << only15("hidekeyboardaction");
        // Minimising does not iconify the window; it ends in the smallest small-mode window.
        QTest::newRow("minimise is small mode") << "minimizekeyboardaction" << "" << QStringList{"smallest"} << only15("minimizekeyboardaction");
        QTest::newRow("maximise")    << "maximizekeyboardaction" << "" << QStringList{"maximized"} << only15("maximizekeyboardaction");
        QTest::newRow("normalise")   << "normalizekeyboardaction"<< "" << QStringList{} << only15("normalizekeyboardaction");
        QTest::newRow("move left")   << "moveleftkeyboardaction" << "" << QStringList{} << only15("moveleftkeyboardaction");
        QTest::newRow("move top")    << "movetopkeyboardaction"  << "" << QStringList{} << only15("movetopkeyboardaction");
        QTest::newRow("move right")  << "moverightkeyboardaction"<< "" << QStringList{} << only15("moverightkeyboardaction");
        QTest::newRow("move bottom") << "movebottomkeyboardaction"<< "" << QStringList{} << only15("movebottomkeyboardaction");
        // "small" without bounds in the shift value still ends in smallest, because without four
        // numbers the options are used. The changeToSmallMode rows show this case by case.
        QTest::newRow("small mode")  << "changetosmallmodeaction"<< "small" << QStringList{"smallest"} << only15("changetosmallmodeaction");
        // A number in the letter value is posted as command 1 with that number as argument.
        QTest::newRow("change layout") << "changelayoutaction"   << "2" << QStringList{"1 2"} << only15("changelayoutaction");
        // Both the command and the stub's "layouts window" appear, the command first because
        // effects() lists commands before dialogs.
        QTest::newRow("built-in layouts window") << "changelayoutdialoginternaction" << ""
            << QStringList{"1 4", "layouts window"} << only15("changelayoutdialoginternaction");
        QTest::newRow("layout file dialog") << "changelayoutdialogexternaction" << ""
            << QStringList{"4 0 /tmp/chosen.vxl", "file dialog"} << only15("changelayoutdialogexternaction");
        QTest::newRow("ctrl+alt+del starts the first monitor found") << "ctrlaltdelaction" << ""
            << QStringList{"start xfce4-taskmanager"} << only15("ctrlaltdelaction");
        // The letter value is read without regard to case: "SWAP" swaps, and an empty value
        // restores normal buttons. Both go on to hook 16.
        QTest::newRow("swap, then hook 16") << "swapmousebuttonsaction" << "SWAP" << QStringList{"swap"} << with16("swapmousebuttonsaction");
        QTest::newRow("normal buttons") << "swapmousebuttonsaction" << "" << QStringList{"normal"} << with16("swapmousebuttonsaction");
        QTest::newRow("unknown name goes to plug-ins") << "myplugin.doit" << "" << QStringList{} << with16("myplugin.doit");
        // Action names are compared with their case, so this name is treated as a plug-in action
        // and does nothing on the keyboard itself.
        QTest::newRow("name in other case is unknown") << "HideKeyboardAction" << "" << QStringList{} << with16("HideKeyboardAction");
        // clang-format on
    }

    void internalActions()
    {
        QFETCH(QString, action);
        QFETCH(QString, letterValue);
        QFETCH(QStringList, effects);
        QFETCH(QStringList, hooks);
        Fixture f;
        auto key = internalKey(action, letterValue);
        // With flag true, every expected hook entry ends in 1.
        f.run(key.get(), true);
        QCOMPARE(f.effects(), effects);
        QCOMPARE(f.hooks.log, hooks);
    }

    // Rows cover a window action, a mouse action, a program start and an unknown name. Each must
    // end at the veto of hook 15.
    void hook15StopsEveryAction_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("close") << "closekeyboardaction";
        QTest::newRow("hide") << "hidekeyboardaction";
        QTest::newRow("swap") << "swapmousebuttonsaction";
        QTest::newRow("ctrl+alt+del") << "ctrlaltdelaction";
        QTest::newRow("unknown") << "other";
    }

    void hook15StopsEveryAction()
    {
        QFETCH(QString, action);
        Fixture f;
        // With stopAt15 set, hook 15 vetoes: nothing happens on the keyboard and hook 16 is never
        // called.
        f.hooks.stopAt15 = true;
        // The letter value "swap" would show in the pointer log if the swap got past the veto.
        auto key = internalKey(action, "swap");
        f.run(key.get());
        QCOMPARE(f.effects(), QStringList{});
        // The flag is 0 because run() is called with its default of false.
        QCOMPARE(f.hooks.log, QStringList{"15 " + action + " 0"});
    }

    void closeGivesUpTheEdgeBeforeHook15()
    {
        Fixture f;
        // Registers the window as an edge bar first, so that close has a registration to give up.
        parts(*f.form).AppBarMarker().Activate();
        QVERIFY(parts(*f.form).AppBarMarker().Registered());
        // Starts at true, so the check fails if hook 15 never runs.
        bool registeredAt15 = true;
        f.hooks.during15 = [&] {
            registeredAt15 = parts(*f.form).AppBarMarker().Registered();
        };
        // The veto shows that the edge is given up before hook 15 is asked. The window then stays
        // visible because close itself never happens.
        f.hooks.stopAt15 = true;
        auto key = internalKey("closekeyboardaction");
        f.run(key.get());
        QVERIFY(!registeredAt15);
        QVERIFY(f.form->isVisible());
    }

    void moves_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("edge");
        QTest::newRow("left") << "moveleftkeyboardaction"
                              << "left";
        QTest::newRow("top") << "movetopkeyboardaction"
                             << "top";
        QTest::newRow("right") << "moverightkeyboardaction"
                               << "right";
        QTest::newRow("bottom") << "movebottomkeyboardaction"
                                << "bottom";
    }

    void moves()
    {
        QFETCH(QString, action);
        QFETCH(QString, edge);
        Fixture f;
        // The window is first moved 50 and 40 pixels inside the screen, so that every move to an
        // edge changes its position.
        const QRect screen = parts(*f.form).Placement().ScreenRect();
        f.form->move(screen.left() + 50, screen.top() + 40);
        const QRect before = f.form->geometry();
        auto key = internalKey(action);
        f.run(key.get());
        const QRect g = f.form->geometry();
        // A move changes only the position, never the size.
        QCOMPARE(g.size(), before.size());
        // The other coordinate stays where it was. For example, moving left sets only x to the
        // screen's left.
        if (edge == "left")
            QCOMPARE(g.topLeft(), QPoint(screen.left(), before.y()));
        else if (edge == "top")
            QCOMPARE(g.topLeft(), QPoint(before.x(), screen.top()));
        else if (edge == "right")
            QCOMPARE(g.topLeft(), QPoint(screen.right() + 1 - g.width(), before.y()));
        else
            QCOMPARE(g.topLeft(), QPoint(before.x(), screen.bottom() + 1 - g.height()));
    }

    // The layout file dialog of "changelayoutdialogexternaction": its title and its filter.
    void externalLayoutDialog()
    {
        Fixture f;
        // A fresh KeyboardActions without the fixture's stubs, so that the real askLayoutFile
        // opens its QFileDialog.
        KeyboardActions actions(parts(*f.form).ForActions(), f.hooks, f.platform);
        QString title;
        QStringList filters;
        // The dialog blocks in its own event loop, so a 10 ms timer, which keeps firing inside
        // that loop, reads its title and filters and then rejects it.
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(w);
                if (dialog && dialog->isVisible()) {
                    title = dialog->windowTitle();
                    filters = dialog->nameFilters();
                    dialog->reject();
                }
            }
        });
        poll.start();
        // Rejecting the dialog makes the question return an empty name.
        QCOMPARE(actions.askLayoutFile(), QString());
        QCOMPARE(title, QStringLiteral("Tastaturlayout laden"));
        QCOMPARE(filters, (QStringList{"Keyboard-Layout-Dateien (*.vxl)", "Alle Dateien (*)"}));
    }

    void changeToSmallMode_data()
    {
        // The letter value picks small or smallest regardless of case, the shift value carries the
        // bounds "x;y;w;h", and AltL carries the caption.
        QTest::addColumn<QString>("letterValue");
        QTest::addColumn<QString>("bounds");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("smallest");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("shownCaption");

        // The geometry expected when the key's bounds are not used, which the row names credit to
        // the options.
        const QRect stored(160, 32, 160, 32);
        const QRect own(10, 20, 300, 40);
        // clang-format off
        QTest::newRow("smallest in capitals, bounds")  << "SMALLEST" << "10;20;300;40" << ""   << true  << own    << "Tastatur";
        QTest::newRow("smallest, bounds and caption")  << "smallest" << "10;20;300;40" << "Hi" << true  << own    << "Hi";
        QTest::newRow("small, bounds")                 << "small"    << "10;20;300;40" << ""   << false << own    << "";
        // In small mode the caption is neither shown nor checked.
        QTest::newRow("small, bounds and caption")     << "Small"    << "10;20;300;40" << "Hi" << false << own    << "";
        // Three numbers are not enough: the options' geometry is used and smallest mode is chosen,
        // even though the word asks for it anyway.
        QTest::newRow("three numbers: the options")    << "smallest" << "10;20;300"    << "Hi" << true  << stored << "Tastatur";
        QTest::newRow("no numbers: the options")       << "small"    << ""             << "Hi" << true  << stored << "Tastatur";
        // A word other than small or smallest also falls back to smallest mode with the options'
        // geometry and caption.
        QTest::newRow("other word: the options")       << "tiny"     << "10;20;300;40" << "Hi" << true  << stored << "Tastatur";
        // clang-format on
    }

    void changeToSmallMode()
    {
        QFETCH(QString, letterValue);
        QFETCH(QString, bounds);
        QFETCH(QString, caption);
        QFETCH(bool, smallest);
        QFETCH(QRect, geometry);
        QFETCH(QString, shownCaption);
        Fixture f;
        // The bounds go in as the shift value and the caption as the AltL value.
        auto key = internalKey("changetosmallmodeaction", letterValue, bounds, caption);
        f.run(key.get());
        // In both modes the keyboard window itself is hidden, and exactly one of the two modes is
        // active.
        QVERIFY(!f.form->isVisible());
        QCOMPARE(parts(*f.form).SmallModeWindows().InSmallestMode(), smallest);
        QCOMPARE(parts(*f.form).SmallModeWindows().InSmallMode(), !smallest);
        SmallMode& small = parts(*f.form).SmallModeWindows();
        // Picks the window that belongs to the mode under check; the cast only unifies the two
        // form types.
        const QWidget& window = smallest ? static_cast<QWidget&>(small.SmallestForm()) : small.SmallForm();
        QCOMPARE(window.geometry(), geometry);
        if (smallest)
            QCOMPARE(small.SmallestForm().Caption(), shownCaption);
    }

    void changeLayout_data()
    {
        // The shift value names the kind of layout, and the letter value gives its number, path or
        // text.
        QTest::addColumn<QString>("letterValue");
        QTest::addColumn<QString>("shiftValue");
        QTest::addColumn<QStringList>("commands");
        // clang-format off
        QTest::newRow("style number wins")    << "2"          << "self"    << QStringList{"1 2"};
        QTest::newRow("file")                 << "/x/a.vxl"   << "File"    << QStringList{"4 0 /x/a.vxl"};
        // A built-in text is posted as command 2 with argument 65535 and the text itself.
        QTest::newRow("builtin text")         << "TEXT"       << "BUILTIN" << QStringList{"2 65535 TEXT"};
        // The kind word is compared without regard to case, and "SELF" posts command 5 with
        // argument 0.
        QTest::newRow("self in capitals")     << ""           << "SELF"    << QStringList{"5 0"};
        QTest::newRow("other word: nothing")  << "x"          << "disk"    << QStringList{};
        // A number that does not fit in 16 bits posts nothing at all rather than a truncated
        // style.
        QTest::newRow("beyond 16 bits")       << "70000"      << ""        << QStringList{};
        // clang-format on
    }

    void changeLayout()
    {
        QFETCH(QString, letterValue);
        QFETCH(QString, shiftValue);
        QFETCH(QStringList, commands);
        Fixture f;
        auto key = internalKey("changelayoutaction", letterValue, shiftValue);
        f.run(key.get());
        // Only the recorded commands are compared; the recorder swallows them, so no layout is
        // actually loaded.
        QCOMPARE(f.recorder.commands, commands);
    }

    void builtInLayoutsWindowChoice_data()
    {
        // Each row is one answer of the built-in layouts window. The same answer is then sent
        // through two paths, the internal action and the action window's button, and each path has
        // its own expected commands.
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("internalAction");
        QTest::addColumn<QString>("actionWindow");
        QTest::newRow("a style") << 4 << -1 << true << "1 4"
                                 << "1 4";
        // The internal action posts the listed layout (remembered, reported); the action window its text.
        QTest::newRow("a listed layout") << 0 << 1 << true << "3 1"
                                         << "2 65535";
        // Cancelling posts nothing on either path.
        QTest::newRow("cancelled") << 4 << -1 << false << ""
                                   << "";
    }

    void builtInLayoutsWindowChoice()
    {
        QFETCH(int, style);
        QFETCH(int, index);
        QFETCH(bool, accepted);
        QFETCH(QString, internalAction);
        QFETCH(QString, actionWindow);
        Fixture f;
        f.actions->runInternalLayouts = [&] {
            f.actions->InternalLayoutsForm().SelectedStyle = std::uint8_t(style);
            f.actions->InternalLayoutsForm().SelectedLayoutIndex = index;
            return accepted;
        };
        // Keeps only the command and the argument, comma-joined, so that layout texts do not enter
        // the comparison. The text is checked separately below.
        const auto firstWords = [](QStringList commands) {
            for (QString& c : commands)
                c = c.section(' ', 0, 1);
            return commands.join(',');
        };
        auto key = internalKey("changelayoutdialoginternaction");
        f.run(key.get());
        QCOMPARE(firstWords(f.recorder.commands), internalAction);
        // Cleared so that the second comparison sees only what the action window posts.
        f.recorder.commands.clear();

        TActionForm& window = f.actions->ActionForm();
        window.SpeedButton5Click();
        // The button posts its command; this delivers it to the recorder.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(firstWords(f.recorder.commands), actionWindow);
        // The posted text must be the chosen entry's LayoutText, converted and trimmed just as the
        // recorder trims its entries.
        if (index >= 0 && accepted)
            QCOMPARE(f.recorder.commands.first().section(' ', 2, -1),
                     ansiToUnicode(parts(*f.form).Layouts().LayoutList()[std::size_t(index)].LayoutText).trimmed());
    }

    void toggleAction_data()
    {
        // For a toggle key, active decides between swapping and restoring the buttons and shows as
        // the hook flag. Stop makes hook 15 veto.
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<QStringList>("pointer");
        QTest::addColumn<QStringList>("hooks");
        const QString swap = "swapmousebuttonsaction";
        // clang-format off
        QTest::newRow("on swaps")        << swap << true  << false << QStringList{"swap"}   << QStringList{"15 " + swap + " 1", "16 " + swap + " 1"};
        QTest::newRow("off is normal")   << swap << false << false << QStringList{"normal"} << QStringList{"15 " + swap + " 0", "16 " + swap + " 0"};
        QTest::newRow("hook 15 vetoes")  << swap << true  << true  << QStringList{}         << QStringList{"15 " + swap + " 1"};
        // A name in another case is unknown, so the pointer is left alone and both hooks still see
        // the action.
        QTest::newRow("other case: plug-ins only") << "SwapMouseButtonsAction" << true << false << QStringList{}
            << QStringList{"15 SwapMouseButtonsAction 1", "16 SwapMouseButtonsAction 1"};
        // clang-format on
    }

    void toggleAction()
    {
        QFETCH(QString, action);
        QFETCH(bool, active);
        QFETCH(bool, stop);
        QFETCH(QStringList, pointer);
        QFETCH(QStringList, hooks);
        Fixture f;
        f.hooks.stopAt15 = stop;
        auto key = internalKey(action, {}, {}, {}, ltToggleAction);
        // Called directly without processing events; the pointer change and both hooks happen
        // during the call.
        f.actions->ExecuteToggleAction(key.get(), active);
        QCOMPARE(f.pointer().log(), pointer);
        QCOMPARE(f.hooks.log, hooks);
    }

    // A service at hook 15 may load another layout through the host, which frees the clicked key: the
    // action is carried out as clicked, and hook 16 is handed no key, never the freed one.
    void aKeyFreedAtHook15IsNotReadAfterIt_data()
    {
        // Toggle chooses between ExecuteToggleAction and the internal action path.
        QTest::addColumn<bool>("toggle");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("letterValue");
        QTest::addColumn<QStringList>("effects");
        QTest::addColumn<QStringList>("hooks");
        const QString swap = "swapmousebuttonsaction";
        // clang-format off
        QTest::newRow("internal action") << false << "changelayoutaction" << "2" << QStringList{"1 2"}
            << QStringList{"15 changelayoutaction 1"};
        QTest::newRow("plug-in action") << false << "other" << "" << QStringList{}
            << QStringList{"15 other 1", "16 (none) 1"};
        QTest::newRow("toggle action") << true << swap << "" << QStringList{"swap"}
            << QStringList{"15 " + swap + " 1", "16 (none) 1"};
        // clang-format on
    }

    void aKeyFreedAtHook15IsNotReadAfterIt()
    {
        QFETCH(bool, toggle);
        QFETCH(QString, action);
        QFETCH(QString, letterValue);
        QFETCH(QStringList, effects);
        QFETCH(QStringList, hooks);
        Fixture f;
        auto key = internalKey(action, letterValue, {}, {}, toggle ? ltToggleAction : ltInternalAction);
        // Frees the key while hook 15 runs. The action already holds the raw pointer, so anything
        // it needs later must have been read before the hook.
        f.hooks.during15 = [&key] {
            key.reset();
        };
        if (toggle) {
            f.actions->ExecuteToggleAction(key.get(), true);
        } else {
            f.run(key.get(), true);
        }
        // Proves that hook 15 ran and that the key really was freed.
        QVERIFY(!key);
        QCOMPARE(f.effects(), effects);
        QCOMPARE(f.hooks.log, hooks);
    }

    void swapWhileAButtonIsHeldIsRetried()
    {
        Fixture f;
        // A swap key on the panel, to see what its toggle shows.
        parts(*f.form).LetterPanel()->SetStyle(lpsTypewriter);
        // The fake answers "busy" twice, so the swap is tried three times; the log shows two busy
        // answers and then the swap.
        f.pointer().setBusyAnswers(2);
        bool applied = false;
        bool appliedState = false;
        f.actions->MouseButtons().onApplied = [&](bool swapped) {
            applied = true;
            appliedState = swapped;
        };
        auto key = internalKey("swapmousebuttonsaction", "swap");
        // Flag false, and no events are processed here; the retries happen later on the event
        // loop.
        f.actions->ExecuteInternalAction(key.get(), false);
        // Directly after the call, the swap still waits for a retry.
        QVERIFY(f.actions->MouseButtons().Pending());
        // QTRY_VERIFY spins the event loop until the retry succeeds and onApplied reports it.
        QTRY_VERIFY(applied);
        QVERIFY(appliedState);
        QCOMPARE(f.pointer().log(), (QStringList{"swap (busy)", "swap (busy)", "swap"}));
        // The state shown is the one read back from the display, not the one asked for.
        applied = false;
        // One failed answer: the request to restore normal buttons does not take effect.
        f.pointer().setFailedAnswers(1);
        f.actions->MouseButtons().Set(false);
        // onApplied is called within Set(), reporting true, the state read back, and nothing is
        // left pending.
        QVERIFY(applied);
        QVERIFY(appliedState);
        QVERIFY(!f.actions->MouseButtons().Pending());
    }

    void systemMonitorOption()
    {
        // Writes a user options file naming a system monitor program. The Fixture reads it in its
        // constructor through ReadOptions.
        QFile options(KeyboardOptions::userFile());
        QDir().mkpath(QFileInfo(options).absolutePath());
        QVERIFY(options.open(QIODevice::WriteOnly | QIODevice::Truncate));
        options.write("[Options]\nSystemMonitorProgram=/usr/bin/htop-window\n");
        options.close();
        {
            Fixture f;
            auto key = internalKey("ctrlaltdelaction");
            f.run(key.get());
            // The configured program is started rather than one of the monitors found on the path.
            QCOMPARE(f.effects(), QStringList{"start /usr/bin/htop-window"});
        }
        // Removing the file also proves it was the one the keyboard read; the next fixture starts
        // without it.
        QVERIFY(QFile::remove(KeyboardOptions::userFile()));
        Fixture f;
        // With no configured program and nothing on the path, ctrl+alt+del does nothing, and no
        // dialog shows up in the effects.
        f.actions->isOnPath = [](const QString&) {
            return false;
        };
        auto key = internalKey("ctrlaltdelaction");
        f.run(key.get());
        QCOMPARE(f.effects(), QStringList{});
    }

    void greeterMode_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("ctrl+alt+del") << "ctrlaltdelaction";
        QTest::newRow("layout file dialog") << "changelayoutdialogexternaction";
    }

    void greeterMode()
    {
        QFETCH(QString, action);
        // The argument "logon" puts the keyboard in greeter mode.
        Fixture f({"logon"});
        QVERIFY(f.form->LogonMode());
        auto key = internalKey(action);
        f.run(key.get());
        // In greeter mode neither a program is started nor the file dialog asked.
        QCOMPARE(f.effects(), QStringList{});
        TActionForm& window = f.actions->ActionForm();
        // In the action window, loading, saving and plug-ins are disabled; only the built-in
        // layouts stay available.
        QVERIFY(!window.button("loadPushButton")->isEnabled());
        QVERIFY(!window.button("savePushButton")->isEnabled());
        QVERIFY(!window.button("plugInsPushButton")->isEnabled());
        QVERIFY(window.button("internalLayoutPushButton")->isEnabled());
    }

    void layoutSavedThroughTheActionWindowLoadsAgain()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath("saved.vxl");
        Fixture f;
        // The float-numbers layout is the one saved, so that it can be told apart from the
        // typewriter layout set before loading.
        parts(*f.form).LetterPanel()->SetStyle(lpsFloatNumbersOnly);
        TActionForm& window = f.actions->ActionForm();
        QStringList messages;
        // Messages are recorded instead of shown. The saved message is the only one expected, and
        // loading must add none.
        window.showMessage = [&](const QString& text, bool) {
            messages << text;
        };
        // Saving and loading both answer with the same file in the temporary directory.
        window.askSaveFileName = window.askLoadFileName = [&] {
            return file;
        };
        window.SpeedButton2Click();
        QCOMPARE(messages, QStringList{"Das Tastatur-Layout wurde gespeichert."});
        parts(*f.form).LetterPanel()->SetStyle(lpsTypewriter);
        window.SpeedButton1Click();
        QCOMPARE(messages.size(), 1);
        // A loaded file leaves the panel in the lpsOwner style, not in the style that was saved.
        QCOMPARE(parts(*f.form).LetterPanel()->Style(), lpsOwner);
        // A fresh panel with the same style gives the line count the loaded layout must match.
        TLetterPanel pad;
        pad.SetStyle(lpsFloatNumbersOnly);
        QCOMPARE(parts(*f.form).LetterPanel()->LetterLineModel()->LineCount(), pad.LetterLineModel()->LineCount());
    }

    void rightClickOnASideButtonRunsTheActionWindow()
    {
        Fixture f;
        QString title;
        bool shownWhileRunning = true;
        QTimer poll;
        poll.setInterval(10);
        // The action window runs modally, so the timer checks from inside its loop for the active
        // modal dialog.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!window)
                return;
            title = window->windowTitle();
            // Records whether the keyboard was visible while the action window ran.
            shownWhileRunning = f.form->isVisible();
            // Stops after the first modal dialog, so that no later dialog is rejected by mistake.
            poll.stop();
            window->reject();
        });
        poll.start();
        // A right-button release on a side button is what opens the action window.
        emit parts(*f.form).SideButtons().rightButtonReleased(parts(*f.form).SideButtons().DownButton());
        // Waits until the window has been seen and the keyboard is shown again after it closed.
        QTRY_VERIFY(!title.isEmpty() && f.form->isVisible());
        QCOMPARE(title, QStringLiteral("Aktionen"));
        QVERIFY(!shownWhileRunning);
    }
};

// QTEST_MAIN provides main() and runs the slots. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TestKeyboardActions)
#include "TestKeyboardActions.moc"
