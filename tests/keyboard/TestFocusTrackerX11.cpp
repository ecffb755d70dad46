// The focus timer against a real X server without a window manager, where a raise takes effect at once:
// a keyboard window that another program's window covers is raised by the tick that finds it so, with no
// later request of the keyboard's to carry the raise (an idle keyboard makes none), and a window shown
// over it after a quiet tick is noticed. Whether it is covered is read on a connection of the test's own.
#include "keyboard/FocusTracker.h"
#include "platform/Platform.h"
#include "platform/WindowSystem.h"
#include "platform/x11/WindowSystemX11.h"
#include "platform/x11/X11Session.h"

#include "ControlsWindow.h"
#include "RememberedTarget.h"

#include <QTest>
#include <QWidget>

class TestFocusTrackerX11 : public QObject
{
    Q_OBJECT

private:
    PlatformServices m_services;
    std::unique_ptr<WindowSystemX11> m_observer;

    WindowSystem& windows()
    {
        return *m_services.windowSystem;
    }
    bool covered(WindowHandle window)
    {
        return m_observer->coveredByOrdinaryWindow(window);
    }

private slots:
    void initTestCase()
    {
        m_services = createPlatformServices();
        QVERIFY(m_services.realDesktop);
        const std::shared_ptr<X11Session> session = X11Session::open();
        QVERIFY(session);
        m_observer = std::make_unique<WindowSystemX11>(session);
    }

    void coveredKeyboardIsRaised_data()
    {
        QTest::addColumn<bool>("quietTickFirst");
        QTest::newRow("covered at the first tick") << false;
        QTest::newRow("covered after a quiet tick") << true;
    }

    void coveredKeyboardIsRaised()
    {
        QFETCH(bool, quietTickFirst);
        QWidget keyboard;
        keyboard.setGeometry(100, 100, 400, 150);
        keyboard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&keyboard));
        const WindowHandle id = keyboard.winId();
        QTRY_VERIFY(!covered(id));
        RememberedTarget delivery;
        delivery.autoActivate = false;
        std::unique_ptr<FocusTracker> tracker;
        if (quietTickFirst) {
            tracker = std::make_unique<FocusTracker>(windows(), keyboard, delivery);
            tracker->Timer1Timer();
        }

        ControlsWindow cover(QRect(150, 120, 300, 200));
        QVERIFY(cover.isOpen());
        QTRY_VERIFY(covered(id));
        if (quietTickFirst) {
            QTRY_VERIFY((tracker->Timer1Timer(), !covered(id)));
        } else {
            tracker = std::make_unique<FocusTracker>(windows(), keyboard, delivery);
            tracker->Timer1Timer();
            QTRY_VERIFY(!covered(id));
        }
    }
};

QTEST_MAIN(TestFocusTrackerX11)
#include "TestFocusTrackerX11.moc"
