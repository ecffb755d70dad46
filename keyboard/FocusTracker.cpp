#include "keyboard/FocusTracker.h"

#include "platform/WindowSystem.h"

#include <QWidget>

FocusTracker::FocusTracker(WindowSystem& windows, QWidget& keyboardWindow, Target target)
    : m_windows(windows)
    , m_keyboardWindow(keyboardWindow)
    , m_target(std::move(target))
{
    m_timer.setObjectName(QStringLiteral("focusTimer"));
    connect(&m_timer, &QTimer::timeout, this, &FocusTracker::Timer1Timer);
}

void FocusTracker::Timer1Timer()
{
    m_timer.stop();
    const WindowHandle own = static_cast<WindowHandle>(m_keyboardWindow.winId());
    if (m_target.autoActivate()) {
        const WindowHandle foreground = m_windows.foregroundWindow();
        if (foreground != 0 && foreground != own) {
            m_target.setWindow(foreground);
            const WindowHandle c = ProbeFocusWindow();
            // A click on the keyboard gives it the input focus a moment before the window manager
            // names it the active window: the keyboard's own window is never the target's focus.
            if (c != 0 && c != own && c != m_target.focus())
                m_target.setFocus(c);
        }
    }
    if (m_autoBringToFront)
        KeepOnTop();
    StartFocusTimer();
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

void FocusTracker::KeepOnTop()
{
    if (m_keyboardWindow.isVisible())
        m_keyboardWindow.raise();
}
