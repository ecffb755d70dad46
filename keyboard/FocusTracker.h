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
// windows on top. None of the keyboard program's own windows (keyboard, small windows, dialogs) is ever
// remembered.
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
    // Raises the visible keyboard windows (smallest, small, main) above the others, without activating
    // them: above a window that covers them and is not kept on top itself, never above another window
    // kept on top (another keyboard) or a dialog of the keyboard's own that is open.
    void KeepOnTop();
    // The small and smallest windows of small mode.
    void SetCompanionWindows(QWidget* small, QWidget* smallest)
    {
        m_small = small;
        m_smallest = smallest;
    }
    // Whether the window is one of this program's (any top-level window it created).
    bool IsOwnWindow(WindowHandle window) const;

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
    QWidget* m_small = nullptr;
    QWidget* m_smallest = nullptr;
    Target m_target;
    QTimer m_timer;
    bool m_autoBringToFront = true;
};
