// The keyboard window: options with the default-user fallback, the command line, the layout list and
// the layout command, placement by layout options, and the release of held modifiers on close.
#include "PanelRows.h"
#include "TMainFormProbe.h"

#include "keyboard/TLayoutCommandEvent.h"
#include "keyboard/TMainForm.h"
#include "keyboard/placement/TApplicationBarMarker.h"
#include "keyboard/windows/SmallMode.h"
#include "keyboard/windows/TSmallestForm.h"
#include "layout/LetterPanel.h"
#include "layout/OrvexShared.h"
#include "platform/Platform.h"
#include "platform/fake/ApplicationBarFake.h"
#include "platform/fake/KeyInjectorFake.h"
#include "platform/fake/WindowSystemFake.h"

#include <QLineEdit>
#include <QWindow>

#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Creates the folders and writes the text as given, replacing any earlier file; a failing QVERIFY
// returns from this helper only.
void writeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// Counts the keys of the letter panel the form shows.
int keyCount(TMainForm& form)
{
    return PanelRows::keyCount(*parts(form).LetterPanel());
}

// The primary screen's geometry, against which placement by layout options is checked.
QRect screenRect()
{
    return QGuiApplication::primaryScreen()->geometry();
}

} // namespace

class TestMainForm : public QObject
{
    Q_OBJECT

private:
    // Replaced by each start(); its members are fake services, which tests cast to their fake
    // types to inspect.
    PlatformServices m_platform;

    std::unique_ptr<TMainForm> start(const QStringList& arguments = {})
    {
        // PlatformChoice::Fake is what makes each static_cast to a fake type below valid.
        m_platform = createPlatformServices(PlatformChoice::Fake);
        auto form = std::make_unique<TMainForm>(m_platform, arguments);
        // ReadOptions may post the first layout choice; delivering the posted layout commands here
        // means each test starts with that layout applied.
        form->ReadOptions();
        QCoreApplication::sendPostedEvents(form.get(), TLayoutCommandEvent::type());
        return form;
    }

    void writeOptions(const QByteArray& options, bool system = false)
    {
        // The user's file by default; the system file stands for the default user's options.
        const QString path = system ? KeyboardOptions::systemFile() : KeyboardOptions::userFile();
        writeFile(path, "[Options]\n" + options);
    }

private slots:
    void cleanup()
    {
        // Each test function and data row starts with neither options file.
        QFile::remove(KeyboardOptions::userFile());
        QFile::remove(KeyboardOptions::systemFile());
    }

    void defaultsWithoutOptions()
    {
        auto form = start();
        // Without options the window sits at 0,0 with Width 640 and ClientHeight 180.
        QCOMPARE(form->geometry(), QRect(0, 0, 640, 180));
        QCOMPARE(parts(*form).LetterPanel()->Style(), lpsStandardGerman);
        // The default LetterStyle 5 gives lpsStandardGerman with 80 keys and selects no list
        // entry.
        QCOMPARE(keyCount(*form), 80);
        QCOMPARE(parts(*form).Layouts().CurrentLayoutIndex(), -1);
        // The default Transparency 255 leaves the window fully opaque.
        QCOMPARE(form->windowOpacity(), 1.0);
        QVERIFY(form->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(form->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(!form->LogonMode());
        // A style chosen outside the list still leaves a layout text to reload.
        QVERIFY(!parts(*form).Layouts().RememberedLayoutText().empty());
        QCOMPARE(int(parts(*form).Delivery().Settings().SimulateKind), 5);
        QVERIFY(!parts(*form).Delivery().Settings().AutoActivate);
        QCOMPARE(parts(*form).Focus().Timer().interval(), 800);
        // An empty Source means no options file answered and every value is a default.
        QVERIFY(form->Options().Source.isEmpty());
    }

    void userOptions()
    {
        // FocusIntervall=-5 is taken as 0, Transparency 254 makes the window slightly see-through,
        // KeyboardMoveAble=1 gives it a frame and LeftMoveButtonsVisible=0 hides the side buttons.
        writeOptions("Left=30\nTop=40\nWidth=500\nClientHeight=150\nSimulateKind=3\nFocusIntervall=-5\n"
                     "Transparency=254\nUseUniCode=true\nLeftMoveButtonsVisible=0\nKeyboardMoveAble=1\n");
        auto form = start();
        // Left, Top, Width and ClientHeight are taken as written: 30,40 and 500×150.
        QCOMPARE(form->geometry(), QRect(30, 40, 500, 150));
        QCOMPARE(int(parts(*form).Delivery().Settings().SimulateKind), 3);
        QCOMPARE(parts(*form).Focus().Timer().interval(), 0);
        parts(*form).Focus().StartFocusTimer();
        // With a 0 ms interval StartFocusTimer leaves the timer stopped.
        QVERIFY(!parts(*form).Focus().Timer().isActive()); // it would run without pause
        QVERIFY(form->windowOpacity() < 1.0);
        QVERIFY(!form->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(form->findChild<QWidget*>("sideButtonsWidget")->isHidden());
    }

    void defaultUserFallback()
    {
        // The system file answers because the user's file has no [Options] section.
        writeOptions("Width=520\n", true);
        writeFile(KeyboardOptions::userFile(), "[Other]\nWidth=100\n");
        auto form = start();
        QCOMPARE(form->width(), 520);
        QCOMPARE(form->Options().Source, KeyboardOptions::systemFile());

        // The user's own section wins as a whole, even when it lacks the value.
        writeOptions("Top=7\n");
        // writeOptions replaces the user's file with an [Options] section holding only Top; Width
        // then is the default 640, not the system's 520.
        auto mine = start();
        QCOMPARE(mine->width(), 640);
        QCOMPARE(mine->y(), 7);
    }

    void valuesAsTheRegistryReadsThem()
    {
        // Names in any case; AutoBringToFront=2 counts as on, REALCONTROLS=0 as off, and the comma
        // and space stay in the file name.
        writeOptions("simulatekind=3\nREALCONTROLS=0\nAutoBringToFront=2\nKeyboardLayoutFilename=/a, b/c.vxl\n");
        auto form = start();
        QCOMPARE(int(parts(*form).Delivery().Settings().SimulateKind), 3);
        QVERIFY(!parts(*form).Delivery().Settings().RealControls);
        QVERIFY(form->Options().AutoBringToFront);
        QCOMPARE(form->Options().KeyboardLayoutFilename, QString("/a, b/c.vxl"));
    }

    void autoActivateKeepsTheWindowShown()
    {
        writeOptions("AutoActivate=1\n");
        auto form = start();
        QVERIFY(parts(*form).Delivery().Settings().AutoActivate);
        // AutoActivate lets the window take focus from the start.
        QVERIFY(!form->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        form->show();
        parts(*form).Delivery().SetAutoActivate(true);
        // Switching it on twice leaves the window shown and able to take focus.
        parts(*form).Delivery().SetAutoActivate(true);
        QVERIFY(form->isVisible());
        QVERIFY(!form->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        // Switching it off sets WindowDoesNotAcceptFocus on the native window again without hiding
        // it.
        parts(*form).Delivery().SetAutoActivate(false);
        QVERIFY(form->isVisible());
        QVERIFY(form->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    }

    void focusTimerRemembersTheTarget()
    {
        writeOptions("AutoActivate=1\nStupidEdit=1\n");
        auto form = start();
        auto* windows = static_cast<WindowSystemFake*>(m_platform.windowSystem.get());
        // Two fake windows: 500 is made the foreground window and 501 the focused control.
        windows->addWindow(500);
        windows->addWindow(501);
        windows->setForegroundWindow(500);
        windows->setFocusWindow(501);
        parts(*form).Edit()->setText("stale");
        // Calls the timer's handler directly instead of waiting for the timer.
        parts(*form).Focus().Timer1Timer();
        QCOMPARE(parts(*form).Delivery().CurrentWindowHandle(), WindowHandle(500));
        QCOMPARE(parts(*form).Delivery().CurrentFocusHandle(), WindowHandle(501));
        QCOMPARE(parts(*form).Edit()->text(), QString()); // a new focus control empties the mirror
        // The keyboard's own window is never remembered as the target.
        windows->setForegroundWindow(static_cast<WindowHandle>(form->winId()));
        parts(*form).Focus().Timer1Timer();
        // The form's own window is foreground now, yet the remembered target stays 500.
        QCOMPARE(parts(*form).Delivery().CurrentWindowHandle(), WindowHandle(500));
    }

    void unreadableValuesKeepTheirDefault()
    {
        // "abc", an empty value and "maybe" cannot be read; 999 is out of range.
        writeOptions("SimulateKind=abc\nPostMessageDelay=\nRealControls=maybe\nTransparency=999\n");
        auto form = start();
        // Unreadable values keep their defaults, SimulateKind 5 and RealControls on, and
        // Transparency is clamped to 255.
        QCOMPARE(int(parts(*form).Delivery().Settings().SimulateKind), 5);
        QVERIFY(parts(*form).Delivery().Settings().RealControls);
        QCOMPARE(form->Options().Transparency, 255);
        QCOMPARE(form->Options().Problems.size(), 4); // three unreadable, one out of range
        // The lines follow the order of the file: SimulateKind first, Transparency last.
        QVERIFY(form->Options().Problems.first().contains("SimulateKind"));
        QVERIFY(form->Options().Problems.last().contains("Transparency"));
    }

    void letterStyleSelectsLayouts_data()
    {
        QTest::addColumn<int>("letterStyle");
        QTest::addColumn<int>("listIndex");
        QTest::addColumn<int>("keys");
        // LetterStyle 9, 10 and 11 select list entries 0 to 2, with 62, 7 and 56 keys.
        QTest::newRow("Standard1") << 9 << 0 << 62;
        QTest::newRow("Demo1") << 10 << 1 << 7;
        QTest::newRow("logon") << 11 << 2 << 56;
        // Past the list nothing is selected and the typewriter layout the keyboard starts with
        // stays, 37 keys.
        QTest::newRow("past the list") << 40 << -1 << 37;
        // LetterStyle 1 is shown as a built-in style with no list entry.
        QTest::newRow("simple alphabet") << 1 << -1 << 36;
    }

    void letterStyleSelectsLayouts()
    {
        QFETCH(int, letterStyle);
        QFETCH(int, listIndex);
        QFETCH(int, keys);
        writeOptions("LetterStyle=" + QByteArray::number(letterStyle) + "\n");
        auto form = start();
        QCOMPARE(parts(*form).Layouts().CurrentLayoutIndex(), listIndex);
        QCOMPARE(keyCount(*form), keys);
        // Only the logon layout carries options here; its Align alBottom places the window along
        // the whole bottom edge of the screen.
        if (listIndex == 2) {
            QCOMPARE(parts(*form).Layouts().LayoutOptions().Align, alBottom);
            QCOMPARE(form->geometry().bottom(), screenRect().bottom());
            QCOMPARE(form->width(), screenRect().width());
        }
    }

    void letterStyleZeroLoadsTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("mine.vxl");
        {
            TLetterPanel panel;
            panel.SetStyle(lpsIntegerNumbersOnly);
            TOXLayoutOptionContainer options;
            options.Align = alBottom;
            // Ratio of width to client height: a screen-wide window gets the width divided by 4 as
            // height.
            options.AspectRatio = 4;
            QVERIFY(SaveLayoutFile(path, options, panel));
        }
        // LetterStyle 0 loads the file named by KeyboardLayoutFilename.
        writeOptions("LetterStyle=0\nKeyboardLayoutFilename=" + path.toUtf8() + "\n");
        auto form = start();
        QCOMPARE(keyCount(*form), 11);
        QCOMPARE(parts(*form).Layouts().LayoutOptions().Align, alBottom);
        // Bottom edge, screen wide, client height = width / aspect ratio.
        const QRect screen = screenRect();
        // On a 1920-wide screen whose bottom() is 1079 the height is 1920 / 4 = 480 and the top is
        // 1079 + 1 - 480 = 600, as QRect::bottom() is one less than top plus height.
        QCOMPARE(form->geometry(),
                 QRect(0, screen.bottom() + 1 - screen.width() / 4, screen.width(), screen.width() / 4));
    }

    void commandLine()
    {
        writeOptions("LetterStyle=1\n");
        // With an argument, the LetterStyle=1 in the file is not read; "LOGON" starts logon mode
        // on list entry 2.
        auto logon = start({"LOGON"});
        QVERIFY(logon->LogonMode());
        QCOMPARE(parts(*logon).Layouts().CurrentLayoutIndex(), 2);

        // The lower-case "logonbar" also starts logon mode on the logon layout.
        auto bar = start({"logonbar"});
        QVERIFY(bar->LogonMode());
        QCOMPARE(parts(*bar).Layouts().CurrentLayoutIndex(), 2);
        QVERIFY(!parts(*bar).Placement().ActAsApplicationBar()); // docking was asked for the logon layout only

        // A layout id as argument selects its entry without logon mode.
        auto byId = start({QString::fromLatin1(BuiltInLayoutId::Standard1)});
        QCOMPARE(parts(*byId).Layouts().CurrentLayoutIndex(), 0);
        QVERIFY(!byId->LogonMode());

        // Neither a file nor an id: nothing is loaded, and LetterStyle is not read with an argument.
        auto nothing = start({"/no/such/file.vxl"});
        QCOMPARE(parts(*nothing).Layouts().CurrentLayoutIndex(), -1);
        // The keyboard keeps lpsTypewriter, its starting style, not LetterStyle 1's.
        QCOMPARE(parts(*nothing).LetterPanel()->Style(), lpsTypewriter);
        auto directory = start({QDir::tempPath()}); // a folder is no layout file: tried as an id
        QCOMPARE(parts(*directory).Layouts().CurrentLayoutIndex(), -1);
    }

    void commandLineFile()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath("good.vxl");
        {
            TLetterPanel panel;
            panel.SetStyle(lpsFloatNumbersOnly);
            TOXLayoutOptionContainer options;
            QVERIFY(SaveLayoutFile(good, options, panel));
        }
        // A readable layout file as argument shows its 14 keys, yet a file names no list entry, so
        // the index stays -1.
        auto form = start({good});
        QCOMPARE(keyCount(*form), 14);
        QCOMPARE(parts(*form).Layouts().CurrentLayoutIndex(), -1);

        const QString broken = dir.filePath("broken.vxl");
        // A file whose text is no layout.
        writeFile(broken, "TLETTERLINEMODEL(Bogus");
        auto still = start({broken});
        QCOMPARE(keyCount(*still), 37); // the typewriter layout the keyboard starts with
    }

    void layoutCommands()
    {
        auto form = start();
        // Posts through the event queue like any other sender, then delivers at once so the next
        // line can check the effect.
        auto post = [&](std::uint16_t command, std::uint16_t argument, AnsiString text = {}) {
            QCoreApplication::postEvent(form.get(), new TLayoutCommandEvent(command, argument, std::move(text)));
            QCoreApplication::sendPostedEvents(form.get(), TLayoutCommandEvent::type());
        };
        post(TLayoutCommandEvent::LoadListed, 0, parts(*form).Layouts().LayoutList()[0].LayoutText);
        QCOMPARE(parts(*form).Layouts().CurrentLayoutIndex(), 0);
        QCOMPARE(keyCount(*form), 62);
        // A style change clears the list index.
        post(TLayoutCommandEvent::SetStyle, lpsIntegerNumbersOnly);
        QCOMPARE(parts(*form).Layouts().CurrentLayoutIndex(), -1);
        QCOMPARE(keyCount(*form), 11);
        // Demo1's text loaded as text: 7 keys.
        post(TLayoutCommandEvent::LoadText, 0xFFFF, parts(*form).Layouts().LayoutList()[1].LayoutText);
        QCOMPARE(keyCount(*form), 7);
        post(TLayoutCommandEvent::ReloadRemembered, 0); // the remembered layout is Standard1's
        QCOMPARE(keyCount(*form), 62);
        // A reload names no list entry.
        QCOMPARE(parts(*form).Layouts().CurrentLayoutIndex(), -1);
        post(TLayoutCommandEvent::LoadFile, 0, "/no/such/layout.vxl");
        // A missing file and then text that is no layout both leave Standard1's 62 keys.
        QCOMPARE(keyCount(*form), 62);
        post(TLayoutCommandEvent::LoadText, 0xFFFF, "garbage");
        QCOMPARE(keyCount(*form), 62);
        post(TLayoutCommandEvent::LoadListed, 1, "garbage"); // a failed load names no listed layout
        QCOMPARE(parts(*form).Layouts().CurrentLayoutIndex(), -1);
        // An unknown command number is dropped; the checks after it still find a working form.
        post(77, 0);

        // Ids match only in their exact case.
        QVERIFY(!parts(*form).Layouts().SetLayoutByUniqueId(QString::fromLatin1(BuiltInLayoutId::Logon).toLower()));
        QVERIFY(parts(*form).Layouts().SetLayoutByUniqueId(QString::fromLatin1(BuiltInLayoutId::Logon)));
        // SetLayoutByUniqueId only posts; the load happens on this delivery.
        QCoreApplication::sendPostedEvents(form.get(), TLayoutCommandEvent::type());
        QCOMPARE(parts(*form).Layouts().CurrentLayoutIndex(), 2);
        // The remembered text has no option block: reloading it places the window freely again.
        post(TLayoutCommandEvent::ReloadRemembered, 0);
        QCOMPARE(parts(*form).Layouts().LayoutOptions().Align, alNone);
        // Without options the window goes back to the default 640×180 at 0,0.
        QCOMPARE(form->geometry(), QRect(0, 0, 640, 180));
    }

    // The characters of each layout the keyboard shows are handed to the injector to be kept ready (on
    // X11: spare keys for those the keymap lacks), whenever the layout changes.
    void layoutCharactersAreKeptReady()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("unicode.vxl");
        {
            TLetterPanel panel;
            TLetterLineModel* model = panel.LetterLineModel();
            // Empties the model so the saved layout holds only the two keys added below.
            model->SetRowCount(0);
            model->SetColCount(0);
            const int row = model->AddLine();
            // One key given as a Unicode number and one as a plain character.
            for (const auto& [type, value] : {std::pair{ltUniCodeKey, "$0142"}, std::pair{ltSimpleKey, "\xfc"}}) {
                auto key = std::make_unique<TLetterModel>();
                key->LetterType = type;
                key->LetterValue = key->Caption = value;
                // Each key points back to its model before it is added.
                key->Lines = model;
                model->AddLetter(row, std::move(key));
            }
            TOXLayoutOptionContainer options;
            QVERIFY(SaveLayoutFile(path, options, panel));
        }
        // The file is given as argument so its layout is the first shown.
        auto form = start({path});
        auto* injector = static_cast<KeyInjectorFake*>(m_platform.keyInjector.get());
        const auto reserved = [injector] {
            const std::u32string& characters = injector->reservedCharacters();
            return QString::fromUcs4(characters.data(), static_cast<qsizetype>(characters.size()));
        };
        // QTRY_COMPARE keeps running the event loop until the value matches or it times out, since
        // the characters are handed over after the layout change, not during it.
        QTRY_COMPARE(reserved(), QString::fromUtf8("łü"));
        QCoreApplication::postEvent(form.get(),
                                    new TLayoutCommandEvent(TLayoutCommandEvent::SetStyle, lpsIntegerNumbersOnly, {}));
        // After the style change the earlier layout's Unicode character is gone and the number
        // keys' characters are there.
        QTRY_VERIFY(!reserved().contains(QString::fromUtf8("ł")) && reserved().contains(QLatin1Char('7')));
    }

    void closeReleasesHeldModifiers()
    {
        auto form = start();
        auto* injector = static_cast<KeyInjectorFake*>(m_platform.keyInjector.get());
        // Three modifier bits at once; the fake injector records each key it holds.
        parts(*form).Delivery().PressModifiers(1 | 8 | 2);
        QVERIFY(!injector->heldKeys().empty());
        form->close();
        // Closing lets go of every held key.
        QVERIFY(injector->heldKeys().empty());
        // The fake's log must hold this exact key-up entry.
        QVERIFY(injector->log().contains("161 up scan=54"));
    }

    // A hidden keyboard holds no keys: hiding it (or small mode) lets go of the real modifiers and
    // switches its modes off, once the click that hid it is over.
    void hidingReleasesHeldModifiers_data()
    {
        QTest::addColumn<bool>("smallMode");
        QTest::newRow("hidden") << false;
        QTest::newRow("small mode") << true;
    }

    void hidingReleasesHeldModifiers()
    {
        QFETCH(bool, smallMode);
        auto form = start();
        form->show();
        auto* injector = static_cast<KeyInjectorFake*>(m_platform.keyInjector.get());
        // Shift and Control are set on the panel as well as held through the injector, so both
        // kinds of state can be checked afterwards.
        parts(*form).LetterPanel()->SetShift(true);
        parts(*form).LetterPanel()->SetControl(true);
        parts(*form).Delivery().PressModifiers(1 | 2);
        QVERIFY(!injector->heldKeys().empty());
        if (smallMode)
            parts(*form).SmallModeWindows().EnterSmallMode();
        else
            form->hide();
        // Waits while events run, since the release comes only after the click that hid the
        // keyboard is over.
        QTRY_VERIFY(injector->heldKeys().empty());
        QVERIFY(!parts(*form).LetterPanel()->Shift());
        QVERIFY(!parts(*form).LetterPanel()->Control());
        // Hiding alone does not enter smallest mode.
        QCOMPARE(parts(*form).SmallModeWindows().InSmallestMode(), smallMode);
    }

    // The middle side button: small mode at the stored bounds; the smallest window's button brings the
    // keyboard back; a right click on it ends the keyboard.
    void middleSideButtonEntersSmallMode()
    {
        // The literal is split after \xbc because a hex escape takes every hex digit that follows,
        // and the next letter c is one. No size is written, yet the small window below is 160×32.
        writeOptions("SmallestFormLeft=300\nSmallestFormTop=200\nSmallestFormCaption=Zur\xc3\xbc"
                     "ck\n");
        auto form = start();
        form->show();
        QTest::mouseClick(form->findChild<QWidget*>("smallModeSpeedButton"), Qt::LeftButton);
        QVERIFY(parts(*form).SmallModeWindows().InSmallestMode());
        TSmallestForm& smallest = parts(*form).SmallModeWindows().SmallestForm();
        // Position as written in the options, size 160×32.
        QCOMPARE(smallest.geometry(), QRect(300, 200, 160, 32));
        // The UTF-8 caption comes back intact.
        QCOMPARE(smallest.windowTitle(), QStringLiteral("Zurück"));
        // A left click on the smallest window's button shows the keyboard again and hides the
        // small window.
        QTest::mouseClick(smallest.SpeedButton1(), Qt::LeftButton);
        QVERIFY(form->isVisible());
        QVERIFY(!smallest.isVisible());
        parts(*form).SmallModeWindows().EnterSmallMode();
        // A right click ends the keyboard; QTRY_VERIFY waits for the small window to go.
        QTest::mouseClick(smallest.SpeedButton1(), Qt::RightButton);
        QTRY_VERIFY(!smallest.isVisible());
    }

    // Docked at the bottom, the keyboard gives its edge back when hidden, in small mode and on close,
    // and takes it again when it comes back.
    void applicationBarLeavesWithTheWindow()
    {
        // With ScreenAlign=2 the window docks at the bottom edge, as checked below.
        writeOptions("ActAsApplicationBar=1\nScreenAlign=2\n");
        auto form = start();
        auto* bar = static_cast<ApplicationBarFake*>(m_platform.applicationBar.get());
        // Docking is registered only once the window is shown.
        QVERIFY(bar->docked().isEmpty()); // hidden: nothing reserved yet
        form->show();
        QVERIFY(parts(*form).AppBarMarker().Registered());
        // The fake keys docked windows by their native id.
        QCOMPARE(bar->docked().value(form->winId()).edge, BarEdge::Bottom);
        QCOMPARE(bar->docked().value(form->winId()).bounds.bottom(), screenRect().bottom());
        parts(*form).SmallModeWindows().EnterSmallMode();
        // Each leave, be it small mode, hide or close, frees the edge, and each return takes it
        // again.
        QVERIFY(bar->docked().isEmpty());
        parts(*form).SmallModeWindows().NormalMode();
        QVERIFY(!bar->docked().isEmpty());
        form->hide();
        QVERIFY(bar->docked().isEmpty());
        form->show();
        QVERIFY(!bar->docked().isEmpty());
        form->close();
        QVERIFY(bar->docked().isEmpty());
    }

    void internalActionsPostLayoutCommands()
    {
        auto form = start();
        // A key that stands for an internal action rather than a character.
        TLetterModel key;
        key.LetterType = ltInternalAction;
        key.ActionName = "changelayoutaction";
        key.LetterValue = "2";
        parts(*form).Delivery().SimulateLetter(&key, true);
        // Delivers the layout command the action posted.
        QCoreApplication::sendPostedEvents(form.get(), TLayoutCommandEvent::type());
        QCOMPARE(parts(*form).LetterPanel()->Style(), lpsTypewriter);
        // Without options the keyboard starts on lpsStandardGerman with 80 keys, so lpsTypewriter
        // with 37 keys shows the posted command was carried out.
        QCOMPARE(keyCount(*form), 37);
    }
};

QTEST_MAIN(TestMainForm)
#include "TestMainForm.moc"
