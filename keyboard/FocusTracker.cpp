#include "keyboard/FocusTracker.h"

#include "plugins/DeliveryControl.h"

#include "platform/WindowSystem.h"

#include <algorithm>

#include <QApplication>
#include <QWidget>
#include <QWindow>

FocusTracker::FocusTracker(WindowSystem& windows, QWidget& keyboardWindow, DeliveryControl& delivery)
    : m_windows(windows)
    , m_keyboardWindow(keyboardWindow)
    , m_delivery(delivery)
{
    m_timer.setObjectName(QStringLiteral("focusTimer"));
    connect(&m_timer, &QTimer::timeout, this, &FocusTracker::Timer1Timer);
}

void FocusTracker::Timer1Timer()
{
    m_timer.stop();
    const bool track = m_delivery.AutoActivate();
    if (track || m_autoBringToFront) {
        // Read before asking anything else: a change while the tick asks moves it on, and the next
        // tick asks again.
        const std::uint64_t changes = m_windows.changeCount();
        if (track)
            RememberTarget(changes);
        // A window raised last time is looked at again, whether or not the window manager let it rise.
        if (m_autoBringToFront && m_onTopAt != changes)
            m_onTopAt = RaiseCoveredWindows() ? std::optional(changes) : std::nullopt;
    }
    StartFocusTimer();
}

void FocusTracker::RememberTarget(std::uint64_t changes)
{
    if (!m_probe || m_probe->changes != changes)
        m_probe = Probe{changes, m_windows.foregroundWindow(), ProbeFocusWindow()};
    const WindowHandle foreground = m_probe->foreground;
    if (foreground == 0 || IsOwnWindow(foreground))
        return;
    m_delivery.SetCurrentWindowHandle(foreground);
    const WindowHandle c = m_probe->focus;
    // A click on the keyboard gives it the input focus a moment before the window manager names it the
    // active window: the keyboard's own windows are never the target's focus.
    if (c != 0 && !IsOwnWindow(c) && c != m_delivery.CurrentFocusHandle()) {
        m_delivery.SetCurrentFocusHandle(c);
        emit focusControlChanged();
    }
}

void FocusTracker::StartFocusTimer()
{
    if (m_timer.interval() > 0)
        m_timer.start();
}

WindowHandle FocusTracker::ProbeFocusWindow()
{
    return m_windows.focusWindow();
}

bool FocusTracker::IsOwnWindow(WindowHandle window) const
{
    if (window == 0)
        return false;
    if (window == static_cast<WindowHandle>(m_keyboardWindow.internalWinId()))
        return true;
    // Only windows that exist natively can be the desktop's; asking the others for an id would create them.
    const QWindowList windows = QGuiApplication::allWindows();
    return std::any_of(windows.begin(), windows.end(), [window](const QWindow* w) {
        return w->handle() && static_cast<WindowHandle>(w->winId()) == window;
    });
}

void FocusTracker::KeepOnTop()
{
    RaiseCoveredWindows();
}

bool FocusTracker::RaiseCoveredWindows()
{
    // The user works in a dialog of the keyboard's own (the action window, a file dialog): raising the
    // keyboard would cover it.
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    const bool ownDialogOpen = std::any_of(topLevels.begin(), topLevels.end(), [](const QWidget* w) {
        return w->isVisible() && w->isWindow() && (w->windowType() == Qt::Dialog || w->isModal());
    });
    if (ownDialogOpen)
        return false;
    // Raised only over a window that is not kept on top itself: raising over another one kept on top (a
    // second keyboard at the same place) would have the two take the top in turn, and clicks meant for
    // one go to the other. Raised by the window system rather than QWidget::raise(): Qt queues that on
    // its connection and sends it with its next request, which an idle keyboard does not make until the
    // pointer touches it.
    bool allOnTop = true;
    for (QWidget* w : {m_smallest, m_small, &m_keyboardWindow}) {
        if (!w || !w->isVisible())
            continue;
        const auto window = static_cast<WindowHandle>(w->winId());
        if (m_windows.coveredByOrdinaryWindow(window)) {
            m_windows.raiseWindow(window);
            allOnTop = false;
        }
    }
    return allOnTop;
}
