// The keyboard's windows as a user's desktop sees them (read from X under openbox): docking as an
// application bar with its strut and the work area, the side buttons moving it, the edge given back
// when it hides, goes small or ends; the placement a layout's alignment and aspect ratio give; small
// mode from the middle side button and at start-up; the transparency of every keyboard window; sizes
// that would leave the screen or take more than half of it docked, and the move actions keeping the
// dock; two keyboards at one place keeping their order; the focus timer following the user from window to
// window and from control to control.
#include "ControlsWindow.h"
#include "E2eHarness.h"
#include "KeyTargetProcess.h"
#include "LayoutBuilder.h"
#include "WindowManagerHold.h"

#include "layout/LayoutText.h"
#include "layout/TLetterLineModel.h"
#include "layout/TOXLayoutOptionContainer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace e2e;

namespace {

const QString kVexpad = QStringLiteral(ORVEX_BIN_DIR "/vexpad");
constexpr int kTimeoutMs = 10000;

// Sets a property of the keyboard over its automation interface, as a client does.
bool setOverDBus(const QString& property, int value)
{
    QProcess client;
    client.start(QStringLiteral("dbus-send"),
                 {QStringLiteral("--session"),
                  QStringLiteral("--print-reply"),
                  QStringLiteral("--dest=vexpad.OrvexAutomation"),
                  QStringLiteral("/vexpad/OrvexAutomation"),
                  QStringLiteral("org.freedesktop.DBus.Properties.Set"),
                  QStringLiteral("string:vexpad.OrvexAutomation"),
                  QStringLiteral("string:") + property,
                  QStringLiteral("variant:int32:%1").arg(value)});
    return client.waitForFinished(kTimeoutMs) && client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0;
}

// A window handle the keyboard holds (CurrentWindowHandle, CurrentFocusHandle), read over its automation
// interface; 0 when it cannot be read.
WindowHandle handleOverDBus(const QString& property)
{
    QProcess client;
    client.start(QStringLiteral("dbus-send"),
                 {QStringLiteral("--session"),
                  QStringLiteral("--print-reply"),
                  QStringLiteral("--dest=vexpad.OrvexAutomation"),
                  QStringLiteral("/vexpad/OrvexAutomation"),
                  QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                  QStringLiteral("string:vexpad.OrvexAutomation"),
                  QStringLiteral("string:") + property});
    if (!client.waitForFinished(kTimeoutMs) || client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0)
        return 0;
    // "   variant       int32 12582915"
    const QList<QByteArray> words = client.readAllStandardOutput().simplified().split(' ');
    return static_cast<WindowHandle>(static_cast<quint32>(words.last().toInt()));
}

} // namespace

class TestVexpadWindows : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<KeyboardSession> m_session;
    QTemporaryDir m_dir;

    bool start(const QStringList& options, const QStringList& arguments = {})
    {
        return startSession(m_session, kVexpad, arguments, options);
    }
    const XConnection& x() const
    {
        return m_session->x();
    }
    QRect fullScreen() const
    {
        return QRect(QPoint(0, 0), x().screenSize());
    }
    // The standard layout saved with these options.
    QString layoutWith(TAlign align, double ratio, bool bar)
    {
        TOXLayoutOptionContainer options;
        TLetterLineModel layout;
        if (!LoadLayoutFile(QStringLiteral(ORVEX_KEYBOARD_LAYOUTS_DIR "/intern_standard1VXL.vxl"), options, layout))
            return {};
        options.Align = align;
        options.AspectRatio = static_cast<float>(ratio);
        options.ActAsApplicationBar = bar;
        const QString file = m_dir.filePath(QStringLiteral("layout-%1-%2-%3.vxl").arg(align).arg(ratio).arg(bar));
        return SaveLayoutFile(file, options, layout) ? file : QString();
    }

private slots:
    void cleanup()
    {
        if (m_session && QTest::currentTestFailed())
            m_session->reportFailure(QString::fromLatin1(QTest::currentTestFunction()));
        m_session.reset();
    }

    void dockedAtTheBottom()
    {
        QVERIFY(start({"ActAsApplicationBar=1", "ScreenAlign=2"}));
        const QSize screen = x().screenSize();
        const XWindow keyboard = m_session->vexpad().window();
        const int height = 180;
        QTRY_COMPARE_WITH_TIMEOUT(
            x().geometry(keyboard), QRect(0, screen.height() - height, screen.width(), height), kTimeoutMs);
        // The reservation follows every configure of the window, including the window manager's own on
        // the way to its place: wait for it to settle.
        QTRY_COMPARE_WITH_TIMEOUT(
            x().atomNames(keyboard, "_NET_WM_WINDOW_TYPE"), QStringList{"_NET_WM_WINDOW_TYPE_DOCK"}, kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(x().cardinals(keyboard, "_NET_WM_STRUT_PARTIAL"),
                                  (QList<long>{0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, screen.width() - 1}),
                                  kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(x().workArea(), QRect(0, 0, screen.width(), screen.height() - height), kTimeoutMs);

        // The up button takes it to the top; the strut goes with it.
        const QRect g = x().geometry(keyboard);
        x().click(QPoint(g.x() + VexpadProcess::SideBarWidth / 2, g.y() + height / 6));
        QTRY_COMPARE_WITH_TIMEOUT(x().geometry(keyboard), QRect(0, 0, screen.width(), height), kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(x().cardinals(keyboard, "_NET_WM_STRUT_PARTIAL"),
                                  (QList<long>{0, 0, height, 0, 0, 0, 0, 0, 0, screen.width() - 1, 0, 0}),
                                  kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(
            x().workArea(), QRect(0, height, screen.width(), screen.height() - height), kTimeoutMs);

        // Small mode gives the edge back; the keyboard coming back takes it again.
        // The middle side button of the window, now at the top.
        x().click(QPoint(VexpadProcess::SideBarWidth / 2, height / 2));
        QTRY_VERIFY_WITH_TIMEOUT(m_session->window("frmSmallest") != 0, kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(x().workArea(), fullScreen(), kTimeoutMs);
        QVERIFY(!x().isViewable(keyboard));
        x().click(x().geometry(m_session->window("frmSmallest")).center());
        QTRY_VERIFY_WITH_TIMEOUT(x().isViewable(keyboard), kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(
            x().workArea(), QRect(0, height, screen.width(), screen.height() - height), kTimeoutMs);
        QVERIFY(m_session->focusProblem().isEmpty());

        // Ended by SIGTERM: the edge is free again.
        QVERIFY(m_session->vexpad().terminate());
        QTRY_COMPARE_WITH_TIMEOUT(x().workArea(), fullScreen(), kTimeoutMs);
    }

    // A keyboard with a title bar ("KeyboardMoveAble") docked at an edge: the whole window, its frame
    // included, lies on the screen against that edge, so that the title bar can be reached.
    void framedWindowOnTheScreen_data()
    {
        QTest::addColumn<QString>("align");
        QTest::newRow("top") << QStringLiteral("1");
        QTest::newRow("bottom") << QStringLiteral("2");
    }

    void framedWindowOnTheScreen()
    {
        QFETCH(QString, align);
        QVERIFY(start({"KeyboardMoveAble=1", "ScreenAlign=" + align}));
        const QSize screen = x().screenSize();
        const XWindow keyboard = m_session->vexpad().window();
        QList<long> frame; // left, right, top, bottom
        QTRY_VERIFY_WITH_TIMEOUT((frame = x().cardinals(keyboard, "_NET_FRAME_EXTENTS")).size() == 4 && frame[2] > 0,
                                 kTimeoutMs);
        const auto outer = [&] {
            return x().geometry(keyboard).marginsAdded(QMargins(frame[0], frame[2], frame[1], frame[3]));
        };
        if (align == QLatin1String("1"))
            QTRY_COMPARE_WITH_TIMEOUT(outer().top(), 0, kTimeoutMs);
        else
            QTRY_COMPARE_WITH_TIMEOUT(outer().bottom(), screen.height() - 1, kTimeoutMs);
        QCOMPARE(outer().left(), 0);
        QCOMPARE(outer().width(), screen.width());
    }

    void layoutAlignAndAspectRatio()
    {
        QVERIFY(m_dir.isValid());
        TOXLayoutOptionContainer options;
        TLetterLineModel layout;
        QVERIFY(LoadLayoutFile(QStringLiteral(ORVEX_KEYBOARD_LAYOUTS_DIR "/intern_standard1VXL.vxl"), options, layout));
        options.Align = alBottom;
        options.AspectRatio = 4;
        const QString file = m_dir.filePath(QStringLiteral("bottom-ratio4.vxl"));
        QVERIFY(SaveLayoutFile(file, options, layout));
        QVERIFY(start({}, {file}));
        const QSize screen = x().screenSize();
        const int height = qRound(screen.width() / 4.0);
        QTRY_COMPARE_WITH_TIMEOUT(x().geometry(m_session->vexpad().window()),
                                  QRect(0, screen.height() - height, screen.width(), height),
                                  kTimeoutMs);
        // No bar wish in the layout or the options: nothing reserved.
        QVERIFY(x().cardinals(m_session->vexpad().window(), "_NET_WM_STRUT_PARTIAL").isEmpty());
        QCOMPARE(x().workArea(), fullScreen());
    }

    // Whatever asks for a size (options, the layout's alignment and ratio, a built-in style, a client),
    // the window stays on the screen, and docked it takes no more than half of it; vexpad says what it
    // changed.
    void sizesStayOnTheScreen_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("align");      // the layout's
        QTest::addColumn<double>("ratio");   // the layout's
        QTest::addColumn<QString>("client"); // then set over D-Bus: "Property=value"
        QTest::addColumn<QRect>("bounds");   // on a screen of 1280 x 1024
        QTest::addColumn<QRect>("workArea");
        // clang-format off
        QTest::newRow("side, far too wide, a style") << QStringList{"ScreenAlign=3", "Width=5000"} << int(alNone) << 0.0
            << "LetterStyle=2" << QRect(0, 0, 1280, 1024) << QRect(0, 0, 1280, 1024);
        QTest::newRow("docked side after a style") << QStringList{"ScreenAlign=3", "Width=300", "ActAsApplicationBar=1"}
            << int(alBottom) << 4.0 << "LetterStyle=2" << QRect(0, 0, 640, 1024) << QRect(640, 0, 640, 1024);
        QTest::newRow("top, tiny ratio")     << QStringList{} << int(alTop) << 0.01 << ""
            << QRect(0, 0, 1280, 1024) << QRect(0, 0, 1280, 1024);
        QTest::newRow("docked, tiny ratio")  << QStringList{"ActAsApplicationBar=1"} << int(alBottom) << 0.01 << ""
            << QRect(0, 512, 1280, 512) << QRect(0, 0, 1280, 512);
        // A width alone changes no place: the window stays where it stood (the corner given is ignored).
        QTest::newRow("client: no width")    << QStringList{} << int(alNone) << 0.0 << "Width=-1"
            << QRect(0, 0, 100, 180) << QRect(0, 0, 1280, 1024);
        // clang-format on
    }

    void sizesStayOnTheScreen()
    {
        QFETCH(QStringList, options);
        QFETCH(int, align);
        QFETCH(double, ratio);
        QFETCH(QString, client);
        QFETCH(QRect, bounds);
        QFETCH(QRect, workArea);
        QVERIFY(m_dir.isValid());
        const bool bar = options.contains(QStringLiteral("ActAsApplicationBar=1"));
        const QString layout = layoutWith(static_cast<TAlign>(align), ratio, bar);
        QVERIFY(!layout.isEmpty());
        QVERIFY(start(options, {layout}));
        QCOMPARE(x().screenSize(), QSize(1280, 1024));
        const XWindow keyboard = m_session->vexpad().window();
        if (client.startsWith(QLatin1String("Width=")))
            bounds.moveTopLeft(x().geometry(keyboard).topLeft());
        if (!client.isEmpty()) {
            QVERIFY(waitUntilAutomationServer(m_session->vexpad().processId()));
            const QStringList set = client.split(QLatin1Char('='));
            QVERIFY(setOverDBus(set[0], set[1].toInt()));
        }
        QTRY_COMPARE_WITH_TIMEOUT(x().geometry(keyboard), bounds, kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(x().workArea(), workArea, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(m_session->vexpad().standardError().contains(QStringLiteral("Tastaturfenster")),
                                 kTimeoutMs);
    }

    // A client that sets the size before the window manager has framed the new window (a loaded
    // machine's): once framed, the window has the size asked last, not the one it was first shown with.
    void clientSizeBeforeTheFrame()
    {
        QVERIFY(writeKeyboardOptions({}));
        XConnection x;
        QVERIFY(x.isOpen());
        VexpadProcess vexpad(kVexpad);
        {
            WindowManagerHold late;
            QVERIFY(late.isHeld());
            QVERIFY2(vexpad.launch({}), qPrintable(vexpad.errorString()));
            QVERIFY(WindowManagerHold::waitForWindowOf(vexpad.processId()));
            QVERIFY(waitUntilAutomationServer(vexpad.processId()));
            // Answered once the keyboard has carried it out, as far as it can without the frame.
            QVERIFY(setOverDBus(QStringLiteral("Width"), 400));
        }
        QVERIFY2(vexpad.waitUntilReady(), qPrintable(vexpad.errorString()));
        QTRY_COMPARE_WITH_TIMEOUT(x.geometry(vexpad.window()).width(), 400, kTimeoutMs);
        QVERIFY(vexpad.terminate());
    }

    // A window manager that carries out the keyboard's moves late (a loaded machine's): the keyboard
    // does not take the place the window has not left yet for where it is, which would undo the move.
    void dockedMoveCarriedOutLate()
    {
        QVERIFY(m_dir.isValid());
        const QString layout = layoutWith(alBottom, 4.0, true);
        QVERIFY(!layout.isEmpty());
        QVERIFY(start({"ScreenAlign=3", "Width=300", "ActAsApplicationBar=1"}, {layout}));
        const XWindow keyboard = m_session->vexpad().window();
        QTRY_COMPARE_WITH_TIMEOUT(x().geometry(keyboard), QRect(0, 704, 1280, 320), kTimeoutMs);
        QVERIFY(waitUntilAutomationServer(m_session->vexpad().processId()));
        {
            WindowManagerHold late;
            QVERIFY(late.isHeld());
            QVERIFY(setOverDBus(QStringLiteral("LetterStyle"), 2));
            QVERIFY(m_session->waitUntilKeyboardIdle());
            // How late the window manager is: the condition under test, not a wait for the keyboard.
            QTest::qWait(1000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(x().geometry(keyboard), QRect(0, 0, 640, 1024), kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(x().workArea(), QRect(640, 0, 640, 1024), kTimeoutMs);
    }

    // A docked keyboard moved by an action key keeps its edge reserved: at the top after
    // "movetopkeyboardaction", as after the up button.
    void moveActionKeepsTheDock()
    {
        QVERIFY(m_dir.isValid());
        LayoutBuilder builder;
        const int line = builder.addLine();
        builder.add(line, "oben", ltInternalAction, "", "movetopkeyboardaction");
        builder.add(line, "unten", ltInternalAction, "", "movebottomkeyboardaction");
        TOXLayoutOptionContainer options;
        options.Align = alBottom;
        options.ActAsApplicationBar = true;
        const QString file = m_dir.filePath(QStringLiteral("moves.vxl"));
        QVERIFY(SaveLayoutFile(file, options, builder.model()));
        QVERIFY(start({"ClientHeight=180"}, {file}));
        const QSize screen = x().screenSize();
        const int height = 180;
        const XWindow keyboard = m_session->vexpad().window();
        QTRY_COMPARE_WITH_TIMEOUT(x().workArea(), QRect(0, 0, screen.width(), screen.height() - height), kTimeoutMs);

        QVERIFY(m_session->clickKey(builder.model(), builder.key(QStringLiteral("oben"))));
        QTRY_COMPARE_WITH_TIMEOUT(x().geometry(keyboard), QRect(0, 0, screen.width(), height), kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(
            x().workArea(), QRect(0, height, screen.width(), screen.height() - height), kTimeoutMs);

        // The key where the window is now.
        const QRect top = x().geometry(keyboard);
        const QRect panel = top.adjusted(VexpadProcess::SideBarWidth, 0, 0, 0);
        x().click(keyRect(builder.model(), builder.key(QStringLiteral("unten")), panel).center());
        QVERIFY(m_session->waitUntilKeyboardIdle());
        QTRY_COMPARE_WITH_TIMEOUT(
            x().geometry(keyboard), QRect(0, screen.height() - height, screen.width(), height), kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(x().workArea(), QRect(0, 0, screen.width(), screen.height() - height), kTimeoutMs);
        QVERIFY(m_session->focusProblem().isEmpty());
    }

    void middleSideButtonEntersSmallMode()
    {
        QVERIFY(start({"SmallestFormLeft=300", "SmallestFormTop=200"}));
        const XWindow keyboard = m_session->vexpad().window();
        x().click(m_session->vexpad().middleSideButton());
        QTRY_VERIFY_WITH_TIMEOUT(m_session->window("frmSmallest") != 0, kTimeoutMs);
        const XWindow smallest = m_session->window("frmSmallest");
        QTRY_COMPARE_WITH_TIMEOUT(x().geometry(smallest), QRect(300, 200, 160, 32), kTimeoutMs);
        QCOMPARE(x().title(smallest), QStringLiteral("Tastatur"));
        QVERIFY(!x().isViewable(keyboard));
        QVERIFY(m_session->focusProblem().isEmpty());
        x().click(x().geometry(smallest).center());
        QTRY_VERIFY_WITH_TIMEOUT(x().isViewable(keyboard), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!x().isViewable(smallest), kTimeoutMs);
        QVERIFY(m_session->focusProblem().isEmpty());
    }

    // Two keyboards at the same place, each with one key that fills it: the one on top stays on top
    // while their focus timers tick, so every click reaches the same one and types its letter. Neither
    // raises itself over the other, which is kept on top too.
    void twoKeyboardsAtOnePlaceKeepTheirOrder()
    {
        QString files[2];
        for (int i = 0; i < 2; ++i) {
            LayoutBuilder layout;
            const char* letter = i == 0 ? "a" : "b";
            layout.add(layout.addLine(), letter, ltSimpleKey, letter);
            files[i] = m_dir.filePath(QStringLiteral("one-key-%1.vxl").arg(i));
            QVERIFY(layout.save(files[i]));
        }
        // A tick every 20 ms, many between two clicks.
        QVERIFY(start({"FocusIntervall=20"}, {files[0]}));
        VexpadProcess second(kVexpad);
        QVERIFY2(second.start({files[1]}), qPrintable(second.errorString()));
        const XWindow first = m_session->vexpad().window();
        QCOMPARE(x().geometry(second.window()), x().geometry(first));
        const auto order = [&] {
            const QList<XWindow> all = x().stackingOrder();
            return all.indexOf(first) < all.indexOf(second.window()) ? QStringLiteral("a below b")
                                                                     : QStringLiteral("b below a");
        };
        const QString before = order();
        const QPoint key = m_session->vexpad().panelArea().center();
        for (int click = 1; click <= 12; ++click) {
            QVERIFY(x().waitUntilPointerFree());
            x().click(key);
            QTRY_COMPARE_WITH_TIMEOUT(m_session->target().text().size(), click, kTimeoutMs);
            QCOMPARE(order(), before);
        }
        const QString typed = m_session->target().text();
        QCOMPARE(typed, QString(12, typed.front()));
        QVERIFY(second.isRunning());
    }

    // With AutoActivate the focus timer, at its default interval, remembers the window and the control the
    // user works in, and character messages (SimulateKind 3) go there: into the target program, then
    // into another program the user turned to. The focus moving between two controls of one window
    // (X windows of their own, as Tk's are) is followed as well, though the active window stays.
    void rememberedFocusFollowsTheUser()
    {
        LayoutBuilder layout;
        layout.add(layout.addLine(), "a", ltSimpleKey, "a");
        const QString file = m_dir.filePath(QStringLiteral("one-key-a.vxl"));
        QVERIFY(layout.save(file));
        QVERIFY(start({"AutoActivate=true", "SimulateKind=3"}, {file}));
        const QPoint key = m_session->vexpad().panelArea().center();
        KeyTargetProcess& first = m_session->target();
        QTRY_COMPARE_WITH_TIMEOUT(handleOverDBus("CurrentFocusHandle"), WindowHandle(x().inputFocus()), kTimeoutMs);
        x().click(key);
        QTRY_COMPARE_WITH_TIMEOUT(first.pressedText(), QStringLiteral("a"), kTimeoutMs);

        KeyTargetProcess second;
        QVERIFY2(second.start(QStringLiteral("zweites Ziel")), qPrintable(second.errorString()));
        QTRY_COMPARE_WITH_TIMEOUT(x().activeWindow(), XWindow(second.window()), kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(handleOverDBus("CurrentFocusHandle"), WindowHandle(x().inputFocus()), kTimeoutMs);
        QVERIFY(x().waitUntilPointerFree());
        x().click(key);
        QTRY_COMPARE_WITH_TIMEOUT(second.pressedText(), QStringLiteral("a"), kTimeoutMs);
        QCOMPARE(first.pressedText(), QStringLiteral("a"));

        ControlsWindow controls(QRect(300, 300, 300, 200));
        QVERIFY(controls.isOpen());
        // The window manager gives a new window the focus once it is shown; the program passes it on.
        QTRY_COMPARE_WITH_TIMEOUT(x().activeWindow(), XWindow(controls.window()), kTimeoutMs);
        for (int control : {0, 1}) {
            QTRY_VERIFY_WITH_TIMEOUT(controls.focusControl(control), kTimeoutMs);
            QTRY_COMPARE_WITH_TIMEOUT(handleOverDBus("CurrentFocusHandle"), controls.control(control), kTimeoutMs);
            QCOMPARE(handleOverDBus("CurrentWindowHandle"), controls.window());
        }
    }

    void startSmallNeverShowsTheKeyboard()
    {
        ReparentWatch watch;
        QVERIFY(start({"StartSmall=1"}));
        const XWindow smallest = m_session->window("frmSmallest");
        QVERIFY(smallest != 0);
        QCOMPARE(m_session->vexpad().window(), smallest);
        QCOMPARE(x().geometry(smallest), QRect(160, 32, 160, 32));
        QVERIFY(m_session->waitUntilKeyboardIdle());
        const QList<QByteArray> shown = watch.reparentedRoles();
        QVERIFY2(shown.contains("frmSmallest"), qPrintable(QString::number(shown.size())));
        QVERIFY(!shown.contains("frmMain"));
        QCOMPARE(m_session->window("frmMain"), XWindow(0));
    }

    void transparencyOfEveryWindow_data()
    {
        QTest::addColumn<bool>("smallest");
        QTest::newRow("smallest window") << true;
        QTest::newRow("small window") << false;
    }

    void transparencyOfEveryWindow()
    {
        QFETCH(bool, smallest);
        QVERIFY(start({"Transparency=200", smallest ? "Smallest=1" : "Smallest=0"}));
        const auto alpha = [this](XWindow w) {
            const QList<long> v = x().cardinals(w, "_NET_WM_WINDOW_OPACITY");
            return v.isEmpty()
                       ? -1
                       : qRound(double(static_cast<unsigned long>(v.first()) & 0xffffffffUL) / 0xffffffffUL * 255);
        };
        QCOMPARE(alpha(m_session->vexpad().window()), 200);
        x().click(m_session->vexpad().middleSideButton());
        const char* role = smallest ? "frmSmallest" : "frmSmall";
        QTRY_VERIFY_WITH_TIMEOUT(m_session->window(role) != 0, kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(alpha(m_session->window(role)), 200, kTimeoutMs);
    }
};

QTEST_MAIN(TestVexpadWindows)
#include "TestVexpadWindows.moc"
