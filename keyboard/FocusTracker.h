#pragma once

#include "platform/WindowHandle.h"

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;
class WindowSystem;

// The focus timer. While the keyboard may take the focus (AutoActivate), each tick remembers the
// window the user works in and its focus control as the target of the key delivery, so that the
// target can be found again after a click activated the keyboard; each tick also keeps the keyboard
// window on top. The keyboard's own window is never remembered.
class FocusTracker : public QObject
{
    Q_OBJECT

public:
    // Where the remembered target lives (the key delivery's fields) and what the tracking reads there.
    struct Target
    {
        std::function<bool()> autoActivate;
        std::function<WindowHandle()> focus;
        std::function<void(WindowHandle window)> setWindow;
        // A new focus control; called only when it differs from focus().
        std::function<void(WindowHandle focus)> setFocus;
    };

    FocusTracker(WindowSystem& windows, QWidget& keyboardWindow, Target target);

    // The tick of the focus timer.
    void Timer1Timer();
    // Starts the timer; an interval of 0 leaves it off (it would run without pause).
    void StartFocusTimer();
    // The focus control of the foreground window, 0 when none.
    WindowHandle ProbeFocusWindow();
    // Raises the visible keyboard window above the others. The small windows join here.
    void KeepOnTop();

    QTimer& Timer()
    {
        return m_timer;
    }
    void SetAutoBringToFront(bool value)
    {
        m_autoBringToFront = value;
    }
    bool AutoBringToFront() const
    {
        return m_autoBringToFront;
    }

private:
    WindowSystem& m_windows;
    QWidget& m_keyboardWindow;
    Target m_target;
    QTimer m_timer;
    bool m_autoBringToFront = true;
};
