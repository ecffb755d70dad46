// The keyboard window: options with the default-user fallback, the command line, the layout list and
// the layout command, placement by layout options, and the release of held modifiers on close.
#include "PanelRows.h"

#include "keyboard/SmallMode.h"
#include "keyboard/TApplicationBarMarker.h"
#include "keyboard/TLayoutCommandEvent.h"
#include "keyboard/TMainForm.h"
#include "keyboard/TSmallestForm.h"
#include "layout/LetterPanel.h"
#include "layout/OrvexShared.h"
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

void writeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

int keyCount(const TMainForm& form)
{
    return PanelRows::keyCount(*form.LetterPanel());
}

QRect screenRect()
{
    return QGuiApplication::primaryScreen()->geometry();
}

} // namespace

class TestMainForm : public QObject
{
    Q_OBJECT

private:
    PlatformServices m_platform;

    std::unique_ptr<TMainForm> start(const QStringList& arguments = {})
    {
        m_platform = createPlatformServices(PlatformChoice::Fake);
        auto form = std::make_unique<TMainForm>(m_platform, arguments);
        form->ReadOptions();
        QCoreApplication::sendPostedEvents(form.get(), TLayoutCommandEvent::type());
        return form;
    }

    void writeOptions(const QByteArray& options, bool system = false)
    {
        const QString path = system ? KeyboardOptions::systemFile() : KeyboardOptions::userFile();
        writeFile(path, "[Options]\n" + options);
    }

private slots:
    void cleanup()
    {
        QFile::remove(KeyboardOptions::userFile());
        QFile::remove(KeyboardOptions::systemFile());
    }

    void defaultsWithoutOptions()
    {
        auto form = start();
        QCOMPARE(form->geometry(), QRect(0, 0, 640, 180));
        QCOMPARE(form->LetterPanel()->Style(), lpsStandardGerman);
        QCOMPARE(keyCount(*form), 80);
        QCOMPARE(form->CurrentLayoutIndex(), -1);
        QCOMPARE(form->windowOpacity(), 1.0);
        QVERIFY(form->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(form->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(!form->LogonMode());
        QVERIFY(!form->RememberedLayoutText().empty());
        QCOMPARE(int(form->GetSimulateKind()), 5);
        QVERIFY(!form->GetAutoActivate());
        QCOMPARE(form->Timer1().interval(), 800);
        QVERIFY(form->Options().Source.isEmpty());
    }

    void userOptions()
    {
        writeOptions("Left=30\nTop=40\nWidth=500\nClientHeight=150\nSimulateKind=3\nFocusIntervall=-5\n"
                     "Transparency=254\nUseUniCode=true\nLeftMoveButtonsVisible=0\nKeyboardMoveAble=1\n");
        auto form = start();
        QCOMPARE(form->geometry(), QRect(30, 40, 500, 150));
        QCOMPARE(int(form->GetSimulateKind()), 3);
        QCOMPARE(form->Timer1().interval(), 0);
        form->StartFocusTimer();
        QVERIFY(!form->Timer1().isActive()); // it would run without pause
        QVERIFY(form->windowOpacity() < 1.0);
        QVERIFY(!form->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(form->findChild<QWidget*>("sideButtonsWidget")->isHidden());
    }

    void defaultUserFallback()
    {
        writeOptions("Width=520\n", true);
        writeFile(KeyboardOptions::userFile(), "[Other]\nWidth=100\n");
        auto form = start();
        QCOMPARE(form->width(), 520);
        QCOMPARE(form->Options().Source, KeyboardOptions::systemFile());

        // The user's own section wins as a whole, even when it lacks the value.
        writeOptions("Top=7\n");
        auto mine = start();
        QCOMPARE(mine->width(), 640);
        QCOMPARE(mine->y(), 7);
    }

    void valuesAsTheRegistryReadsThem()
    {
        writeOptions("simulatekind=3\nREALCONTROLS=0\nAutoBringToFront=2\nKeyboardLayoutFilename=/a, b/c.vxl\n");
        auto form = start();
        QCOMPARE(int(form->GetSimulateKind()), 3);
        QVERIFY(!form->Delivery().RealControls);
        QVERIFY(form->Options().AutoBringToFront);
        QCOMPARE(form->Options().KeyboardLayoutFilename, QString("/a, b/c.vxl"));
    }

    void autoActivateKeepsTheWindowShown()
    {
        writeOptions("AutoActivate=1\n");
        auto form = start();
        QVERIFY(form->GetAutoActivate());
        QVERIFY(!form->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        form->show();
        form->SetAutoActivate(true);
        form->SetAutoActivate(true);
        QVERIFY(form->isVisible());
        QVERIFY(!form->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        form->SetAutoActivate(false);
        QVERIFY(form->isVisible());
        QVERIFY(form->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    }

    void focusTimerRemembersTheTarget()
    {
        writeOptions("AutoActivate=1\nStupidEdit=1\n");
        auto form = start();
        auto* windows = static_cast<WindowSystemFake*>(m_platform.windowSystem.get());
        windows->addWindow(500);
        windows->addWindow(501);
        windows->setForegroundWindow(500);
        windows->setFocusWindow(501);
        form->Edit()->setText("stale");
        form->Timer1Timer();
        QCOMPARE(form->GetCurrentWindowHandle(), WindowHandle(500));
        QCOMPARE(form->GetCurrentFocusHandle(), WindowHandle(501));
        QCOMPARE(form->Edit()->text(), QString()); // a new focus control empties the mirror
        // The keyboard's own window is never remembered as the target.
        windows->setForegroundWindow(static_cast<WindowHandle>(form->winId()));
        form->Timer1Timer();
        QCOMPARE(form->GetCurrentWindowHandle(), WindowHandle(500));
    }

    void unreadableValuesKeepTheirDefault()
    {
        writeOptions("SimulateKind=abc\nPostMessageDelay=\nRealControls=maybe\nTransparency=999\n");
        auto form = start();
        QCOMPARE(int(form->GetSimulateKind()), 5);
        QVERIFY(form->Delivery().RealControls);
        QCOMPARE(form->Options().Transparency, 255);
        QCOMPARE(form->Options().Problems.size(), 4); // three unreadable, one out of range
        QVERIFY(form->Options().Problems.first().contains("SimulateKind"));
        QVERIFY(form->Options().Problems.last().contains("Transparency"));
    }

    void letterStyleSelectsLayouts_data()
    {
        QTest::addColumn<int>("letterStyle");
        QTest::addColumn<int>("listIndex");
        QTest::addColumn<int>("keys");
        QTest::newRow("Standard1") << 9 << 0 << 62;
        QTest::newRow("Demo1") << 10 << 1 << 7;
        QTest::newRow("logon") << 11 << 2 << 56;
        QTest::newRow("past the list") << 40 << -1 << 37;
        QTest::newRow("simple alphabet") << 1 << -1 << 36;
    }

    void letterStyleSelectsLayouts()
    {
        QFETCH(int, letterStyle);
        QFETCH(int, listIndex);
        QFETCH(int, keys);
        writeOptions("LetterStyle=" + QByteArray::number(letterStyle) + "\n");
        auto form = start();
        QCOMPARE(form->CurrentLayoutIndex(), listIndex);
        QCOMPARE(keyCount(*form), keys);
        if (listIndex == 2) {
            QCOMPARE(form->LayoutOptions().Align, alBottom);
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
            options.AspectRatio = 4;
            QVERIFY(SaveLayoutFile(path, options, panel));
        }
        writeOptions("LetterStyle=0\nKeyboardLayoutFilename=" + path.toUtf8() + "\n");
        auto form = start();
        QCOMPARE(keyCount(*form), 11);
        QCOMPARE(form->LayoutOptions().Align, alBottom);
        // Bottom edge, screen wide, client height = width / aspect ratio.
        const QRect screen = screenRect();
        QCOMPARE(form->geometry(),
                 QRect(0, screen.bottom() + 1 - screen.width() / 4, screen.width(), screen.width() / 4));
    }

    void commandLine()
    {
        writeOptions("LetterStyle=1\n");
        auto logon = start({"LOGON"});
        QVERIFY(logon->LogonMode());
        QCOMPARE(logon->CurrentLayoutIndex(), 2);

        auto bar = start({"logonbar"});
        QVERIFY(bar->LogonMode());
        QCOMPARE(bar->CurrentLayoutIndex(), 2);
        QVERIFY(!bar->ActAsApplicationBar()); // docking was asked for the logon layout only

        auto byId = start({QString::fromLatin1(BuiltInLayoutId::Standard1)});
        QCOMPARE(byId->CurrentLayoutIndex(), 0);
        QVERIFY(!byId->LogonMode());

        // Neither a file nor an id: nothing is loaded, and LetterStyle is not read with an argument.
        auto nothing = start({"/no/such/file.vxl"});
        QCOMPARE(nothing->CurrentLayoutIndex(), -1);
        QCOMPARE(nothing->LetterPanel()->Style(), lpsTypewriter);
        auto directory = start({QDir::tempPath()}); // a folder is no layout file: tried as an id
        QCOMPARE(directory->CurrentLayoutIndex(), -1);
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
        auto form = start({good});
        QCOMPARE(keyCount(*form), 14);
        QCOMPARE(form->CurrentLayoutIndex(), -1);

        const QString broken = dir.filePath("broken.vxl");
        writeFile(broken, "TLETTERLINEMODEL(Bogus");
        auto still = start({broken});
        QCOMPARE(keyCount(*still), 37); // the typewriter layout the keyboard starts with
    }

    void layoutCommands()
    {
        auto form = start();
        auto post = [&](std::uint16_t command, std::uint16_t argument, AnsiString text = {}) {
            QCoreApplication::postEvent(form.get(), new TLayoutCommandEvent(command, argument, std::move(text)));
            QCoreApplication::sendPostedEvents(form.get(), TLayoutCommandEvent::type());
        };
        post(TLayoutCommandEvent::LoadListed, 0, form->LayoutList()[0].LayoutText);
        QCOMPARE(form->CurrentLayoutIndex(), 0);
        QCOMPARE(keyCount(*form), 62);
        post(TLayoutCommandEvent::SetStyle, lpsIntegerNumbersOnly);
        QCOMPARE(form->CurrentLayoutIndex(), -1);
        QCOMPARE(keyCount(*form), 11);
        post(TLayoutCommandEvent::LoadText, 0xFFFF, form->LayoutList()[1].LayoutText);
        QCOMPARE(keyCount(*form), 7);
        post(TLayoutCommandEvent::ReloadRemembered, 0); // the remembered layout is Standard1's
        QCOMPARE(keyCount(*form), 62);
        QCOMPARE(form->CurrentLayoutIndex(), -1);
        post(TLayoutCommandEvent::LoadFile, 0, "/no/such/layout.vxl");
        QCOMPARE(keyCount(*form), 62);
        post(TLayoutCommandEvent::LoadText, 0xFFFF, "garbage");
        QCOMPARE(keyCount(*form), 62);
        post(TLayoutCommandEvent::LoadListed, 1, "garbage"); // a failed load names no listed layout
        QCOMPARE(form->CurrentLayoutIndex(), -1);
        post(77, 0);

        QVERIFY(!form->SetLayoutByUniqueId(QString::fromLatin1(BuiltInLayoutId::Logon).toLower()));
        QVERIFY(form->SetLayoutByUniqueId(QString::fromLatin1(BuiltInLayoutId::Logon)));
        QCoreApplication::sendPostedEvents(form.get(), TLayoutCommandEvent::type());
        QCOMPARE(form->CurrentLayoutIndex(), 2);
        // The remembered text has no option block: reloading it places the window freely again.
        post(TLayoutCommandEvent::ReloadRemembered, 0);
        QCOMPARE(form->LayoutOptions().Align, alNone);
        QCOMPARE(form->geometry(), QRect(0, 0, 640, 180));
    }

    void closeReleasesHeldModifiers()
    {
        auto form = start();
        auto* injector = static_cast<KeyInjectorFake*>(m_platform.keyInjector.get());
        form->Delivery().PressModifiers(1 | 8 | 2);
        QVERIFY(!injector->heldKeys().empty());
        form->close();
        QVERIFY(injector->heldKeys().empty());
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
        form->LetterPanel()->SetShift(true);
        form->LetterPanel()->SetControl(true);
        form->Delivery().PressModifiers(1 | 2);
        QVERIFY(!injector->heldKeys().empty());
        if (smallMode)
            form->EnterSmallMode();
        else
            form->hide();
        QTRY_VERIFY(injector->heldKeys().empty());
        QVERIFY(!form->LetterPanel()->Shift());
        QVERIFY(!form->LetterPanel()->Control());
        QCOMPARE(form->InSmallestMode(), smallMode);
    }

    // The middle side button: small mode at the stored bounds; the smallest window's button brings the
    // keyboard back; a right click on it ends the keyboard.
    void middleSideButtonEntersSmallMode()
    {
        writeOptions("SmallestFormLeft=300\nSmallestFormTop=200\nSmallestFormCaption=Zur\xc3\xbc"
                     "ck\n");
        auto form = start();
        form->show();
        QTest::mouseClick(form->findChild<QWidget*>("smallModeSpeedButton"), Qt::LeftButton);
        QVERIFY(form->InSmallestMode());
        TSmallestForm& smallest = form->SmallModeWindows().SmallestForm();
        QCOMPARE(smallest.geometry(), QRect(300, 200, 160, 32));
        QCOMPARE(smallest.windowTitle(), QStringLiteral("Zurück"));
        QTest::mouseClick(smallest.SpeedButton1(), Qt::LeftButton);
        QVERIFY(form->isVisible());
        QVERIFY(!smallest.isVisible());
        form->EnterSmallMode();
        QTest::mouseClick(smallest.SpeedButton1(), Qt::RightButton);
        QTRY_VERIFY(!smallest.isVisible());
    }

    // Docked at the bottom, the keyboard gives its edge back when hidden, in small mode and on close,
    // and takes it again when it comes back.
    void applicationBarLeavesWithTheWindow()
    {
        writeOptions("ActAsApplicationBar=1\nScreenAlign=2\n");
        auto form = start();
        auto* bar = static_cast<ApplicationBarFake*>(m_platform.applicationBar.get());
        QVERIFY(bar->docked().isEmpty()); // hidden: nothing reserved yet
        form->show();
        QVERIFY(form->AppBarMarker().Registered());
        QCOMPARE(bar->docked().value(form->winId()).edge, BarEdge::Bottom);
        QCOMPARE(bar->docked().value(form->winId()).bounds.bottom(), screenRect().bottom());
        form->EnterSmallMode();
        QVERIFY(bar->docked().isEmpty());
        form->NormalMode();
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
        TLetterModel key;
        key.LetterType = ltInternalAction;
        key.ActionName = "changelayoutaction";
        key.LetterValue = "2";
        form->Delivery().SimulateLetter(&key, true);
        QCoreApplication::sendPostedEvents(form.get(), TLayoutCommandEvent::type());
        QCOMPARE(form->LetterPanel()->Style(), lpsTypewriter);
        QCOMPARE(keyCount(*form), 37);
    }
};

QTEST_MAIN(TestMainForm)
#include "TestMainForm.moc"
