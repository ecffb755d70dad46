// The focus timer: which window and focus control it remembers as the delivery target, that the
// keyboard's own window is never one of them, that it follows the user's moves from tick to tick while
// a tick on an unchanged desktop asks it nothing, and when the timer runs again.
#include "keyboard/FocusTracker.h"
#include "platform/fake/WindowSystemFake.h"

#include "RememberedTarget.h"

#include <QDialog>
#include <QTest>
#include <QWidget>

namespace {

// Stands for the keyboard's own window in the tables (its handle is known only at run time).
constexpr qint64 Own = -1;

} // namespace

class TestFocusTracker : public QObject
{
    Q_OBJECT

private:
    WindowSystemFake m_windows;
    QWidget m_keyboard;
    RememberedTarget m_target;
    std::unique_ptr<FocusTracker> m_tracker;

    WindowHandle handle(qint64 h)
    {
        return h == Own ? static_cast<WindowHandle>(m_keyboard.winId()) : static_cast<WindowHandle>(h);
    }

private slots:
    void init()
    {
        m_target.autoActivate = true;
        m_target.window = m_target.focus = 0;
        m_target.focusChanges = 0;
        m_windows.setForegroundWindow(0);
        m_windows.setFocusWindow(0);
        m_keyboard.hide();
        m_tracker = std::make_unique<FocusTracker>(m_windows, m_keyboard, m_target);
    }

    void tickRemembersTheTarget_data()
    {
        QTest::addColumn<bool>("autoActivate");
        QTest::addColumn<qint64>("rememberedFocus");
        QTest::addColumn<qint64>("foreground");
        QTest::addColumn<qint64>("focus");
        QTest::addColumn<qint64>("expectedWindow");
        QTest::addColumn<qint64>("expectedFocus");
        QTest::addColumn<int>("focusChanges");
        // clang-format off
        QTest::newRow("window and its focus control")   << true  << 0ll   << 500ll << 501ll << 500ll << 501ll << 1;
        QTest::newRow("without AutoActivate: nothing")  << false << 0ll   << 500ll << 501ll << 0ll   << 0ll   << 0;
        QTest::newRow("own window in front")            << true  << 0ll   << Own   << 501ll << 0ll   << 0ll   << 0;
        QTest::newRow("own window has the focus")       << true  << 0ll   << 500ll << Own   << 500ll << 0ll   << 0;
        QTest::newRow("own window has it, old kept")    << true  << 501ll << 500ll << Own   << 500ll << 501ll << 0;
        QTest::newRow("no foreground window")           << true  << 0ll   << 0ll   << 501ll << 0ll   << 0ll   << 0;
        QTest::newRow("focus follows the pointer")      << true  << 0ll   << 500ll << 0ll   << 500ll << 0ll   << 0;
        QTest::newRow("same focus control again")       << true  << 501ll << 500ll << 501ll << 500ll << 501ll << 0;
        QTest::newRow("another focus control")          << true  << 501ll << 500ll << 502ll << 500ll << 502ll << 1;
        // clang-format on
    }

    void tickRemembersTheTarget()
    {
        QFETCH(bool, autoActivate);
        QFETCH(qint64, rememberedFocus);
        QFETCH(qint64, foreground);
        QFETCH(qint64, focus);
        QFETCH(qint64, expectedWindow);
        QFETCH(qint64, expectedFocus);
        QFETCH(int, focusChanges);
        m_target.autoActivate = autoActivate;
        m_target.focus = handle(rememberedFocus);
        m_windows.setForegroundWindow(handle(foreground));
        m_windows.setFocusWindow(handle(focus));

        m_tracker->Timer1Timer();
        QCOMPARE(m_target.window, handle(expectedWindow));
        QCOMPARE(m_target.focus, handle(expectedFocus));
        QCOMPARE(m_target.focusChanges, focusChanges);
        QCOMPARE(m_tracker->ProbeFocusWindow(), handle(focus));
    }

    // The small windows and the keyboard's dialogs are its own as well: neither as the window in front
    // nor as the focus control do they become the target.
    void ownWindowsAreNeverRemembered_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("inFront");
        for (const char* w : {"small", "smallest", "dialog"}) {
            QTest::addRow("%s in front", w) << QString::fromLatin1(w) << true;
            QTest::addRow("%s has the focus", w) << QString::fromLatin1(w) << false;
        }
    }

    void ownWindowsAreNeverRemembered()
    {
        QFETCH(QString, window);
        QFETCH(bool, inFront);
        QWidget small, smallest;
        QDialog dialog;
        m_tracker->SetCompanionWindows(&small, &smallest);
        QWidget& own = window == "small" ? small : window == "smallest" ? smallest : dialog;
        const WindowHandle ownHandle = own.winId();
        m_target.focus = 501;
        m_windows.setForegroundWindow(inFront ? ownHandle : 500);
        m_windows.setFocusWindow(inFront ? 501 : ownHandle);
        m_tracker->Timer1Timer();
        QCOMPARE(m_target.window, WindowHandle(inFront ? 0 : 500));
        QCOMPARE(m_target.focus, WindowHandle(501));
        QCOMPARE(m_target.focusChanges, 0);
        QVERIFY(m_tracker->IsOwnWindow(ownHandle));
        QVERIFY(!m_tracker->IsOwnWindow(500));
        m_tracker->SetCompanionWindows(nullptr, nullptr);
    }

    // The user moves from control to control and from window to window between the ticks; each tick
    // remembers where the user is now. A target set from outside (a plug-in, the automation) is
    // replaced by the next tick even when the desktop did not change meanwhile.
    void rememberedTargetFollowsTheUser()
    {
        struct Step
        {
            const char* what;
            qint64 foreground;
            qint64 focus;
            qint64 setFromOutside; // 0: nothing
            qint64 expectedWindow;
            qint64 expectedFocus;
        };
        // clang-format off
        const Step steps[] = {
            {"a control in a window",               500, 501, 0,   500, 501},
            {"another control in the same window",  500, 502, 0,   500, 502},
            {"another window",                      600, 601, 0,   600, 601},
            {"the keyboard clicked",                Own, Own, 0,   600, 601},
            {"back in the first window",            500, 502, 0,   500, 502},
            {"a target set from outside",           500, 502, 777, 500, 502},
        };
        // clang-format on
        for (const Step& step : steps) {
            if (handle(step.foreground) != m_windows.foregroundWindow())
                m_windows.setForegroundWindow(handle(step.foreground));
            if (handle(step.focus) != m_windows.focusWindow())
                m_windows.setFocusWindow(handle(step.focus));
            if (step.setFromOutside)
                m_target.focus = handle(step.setFromOutside);
            m_tracker->Timer1Timer();
            QVERIFY2(m_target.window == handle(step.expectedWindow), step.what);
            QVERIFY2(m_target.focus == handle(step.expectedFocus), step.what);
        }
    }

    // A tick asks the desktop (what costs a real one X round trips) only when it changed since the tick
    // that asked last; the first tick always asks.
    void tickOnAnUnchangedDesktopAsksNothing_data()
    {
        QTest::addColumn<bool>("autoActivate");
        QTest::addColumn<bool>("autoBringToFront");
        QTest::newRow("the default options: kept on top") << false << true;
        QTest::newRow("AutoActivate as well") << true << true;
        QTest::newRow("AutoActivate alone") << true << false;
        QTest::newRow("neither: nothing to ask") << false << false;
    }

    void tickOnAnUnchangedDesktopAsksNothing()
    {
        QFETCH(bool, autoActivate);
        QFETCH(bool, autoBringToFront);
        m_target.autoActivate = autoActivate;
        m_tracker->SetAutoBringToFront(autoBringToFront);
        m_keyboard.show();
        m_windows.setCovered(handle(Own), false);
        m_windows.setForegroundWindow(500);
        m_windows.setFocusWindow(501);

        const int before = m_windows.queries();
        m_tracker->Timer1Timer();
        const int asked = m_windows.queries();
        QCOMPARE(asked > before, autoActivate || autoBringToFront);
        for (int tick = 0; tick < 3; ++tick)
            m_tracker->Timer1Timer();
        QCOMPARE(m_windows.queries(), asked);

        m_windows.setFocusWindow(502);
        m_tracker->Timer1Timer();
        QCOMPARE(m_windows.queries() > asked, autoActivate || autoBringToFront);
        QCOMPARE(m_target.focus, WindowHandle(autoActivate ? 502 : 0));
    }

    // A keyboard window that was covered is raised, and looked at again at the next tick, changed desktop
    // or not: a window manager may not have let it rise.
    void coveredKeyboardIsLookedAtEveryTick()
    {
        m_target.autoActivate = false;
        m_keyboard.show();
        m_windows.setCovered(handle(Own), true);
        m_tracker->Timer1Timer();
        for (int tick = 0; tick < 3; ++tick) {
            const int asked = m_windows.queries();
            const std::size_t raised = m_windows.raised().size();
            m_tracker->Timer1Timer();
            QVERIFY(m_windows.queries() > asked);
            QCOMPARE(m_windows.raised().size(), raised + 1);
            QCOMPARE(m_windows.raised().back(), handle(Own));
        }
        m_windows.setCovered(handle(Own), false);
        m_tracker->Timer1Timer();
        const int asked = m_windows.queries();
        m_tracker->Timer1Timer();
        QCOMPARE(m_windows.queries(), asked);
    }

    void timerRunsOnlyWithAnInterval_data()
    {
        QTest::addColumn<int>("interval");
        QTest::addColumn<bool>("running");
        QTest::newRow("option 0: off") << 0 << false;
        QTest::newRow("800 ms") << 800 << true;
    }

    void timerRunsOnlyWithAnInterval()
    {
        QFETCH(int, interval);
        QFETCH(bool, running);
        m_tracker->Timer().setInterval(interval);
        m_tracker->StartFocusTimer();
        QCOMPARE(m_tracker->Timer().isActive(), running);
        m_tracker->Timer().stop();
        m_tracker->Timer1Timer(); // a tick starts the timer again
        QCOMPARE(m_tracker->Timer().isActive(), running);
    }

    void timerTicksOnItsOwn()
    {
        m_windows.setForegroundWindow(700);
        m_windows.setFocusWindow(701);
        m_tracker->Timer().setInterval(1);
        m_tracker->StartFocusTimer();
        QTRY_COMPARE(m_target.focus, WindowHandle(701));
        QCOMPARE(m_target.window, WindowHandle(700));
        QVERIFY(m_tracker->Timer().isActive());
    }
};

QTEST_MAIN(TestFocusTracker)
#include "TestFocusTracker.moc"
