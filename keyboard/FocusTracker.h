#pragma once

#include "keyboard/FocusTimerControl.h"
#include "platform/WindowHandle.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <optional>

class DeliveryControl;
class QWidget;
class WindowSystem;

// The focus timer. While the keyboard may take the focus (AutoActivate), each tick remembers the
// window the user works in and its focus control as the target of the key delivery, so that the
// target can be found again after a click activated the keyboard; each tick also keeps the keyboard
// windows on top. None of the keyboard program's own windows (keyboard, small windows, dialogs) is ever
// remembered.
// A tick asks the desktop again only when it changed since the tick that asked last
// (WindowSystem::changeCount): a keyboard left alone costs the X server no request and itself no wakeup
// beyond the timer's own. What an unchanged desktop answered is kept and applied as before, so that a
// target set from outside is replaced at the next tick all the same.
class FocusTracker final : public QObject, public FocusTimerControl
{
    Q_OBJECT

public:
    // delivery: where the remembered target lives, and whether to track it (AutoActivate).
    FocusTracker(WindowSystem& windows, QWidget& keyboardWindow, DeliveryControl& delivery);

    // The tick of the focus timer.
    void Timer1Timer();
    // Starts the timer; an interval of 0 leaves it off (it would run without pause).
    void StartFocusTimer() override;
    void StopFocusTimer() override
    {
        m_timer.stop();
    }
    bool FocusTimerActive() const override
    {
        return m_timer.isActive();
    }
    // The focus control of the foreground window, 0 when none.
    WindowHandle ProbeFocusWindow();
    // Raises the visible keyboard windows (smallest, small, main) above the others, without activating
    // them: above a window that covers them and is not kept on top itself, never above another window
    // kept on top (another keyboard) or a dialog of the keyboard's own that is open. Asks the desktop
    // every time it is called.
    void KeepOnTop() override;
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

signals:
    // The tick remembered a focus control other than the one before.
    void focusControlChanged();

private:
    // What the desktop answered at a change count.
    struct Probe
    {
        std::uint64_t changes = 0;
        WindowHandle foreground = 0;
        WindowHandle focus = 0;
    };
    void RememberTarget(std::uint64_t changes);
    // KeepOnTop's work; true when every visible keyboard window was found on top (none raised).
    bool RaiseCoveredWindows();

    WindowSystem& m_windows;
    QWidget& m_keyboardWindow;
    QWidget* m_small = nullptr;
    QWidget* m_smallest = nullptr;
    DeliveryControl& m_delivery;
    QTimer m_timer;
    bool m_autoBringToFront = true;
    std::optional<Probe> m_probe;
    // The change count at which every keyboard window was last found on top.
    std::optional<std::uint64_t> m_onTopAt;
};
