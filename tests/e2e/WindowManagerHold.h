#pragma once

#include <QtGlobal>

namespace e2e {

// The test's own window manager (the openbox of $DISPLAY, or the one WindowManagerProcess started) held still and let
// go again: a window manager that answers late, as one on a loaded machine does. Whatever a program asks of it
// meanwhile (to map a window, to move one) waits until it is let go, at the latest when this object goes.
class WindowManagerHold
{
public:
    WindowManagerHold();
    ~WindowManagerHold();
    WindowManagerHold(const WindowManagerHold&) = delete;
    WindowManagerHold& operator=(const WindowManagerHold&) = delete;

    // False when no window manager of this display was found to hold.
    bool isHeld() const
    {
        return m_pid != 0;
    }
    void release();
    // While held: waits until the process has made a top-level window, which the window manager cannot
    // map yet. False after the timeout.
    static bool waitForWindowOf(qint64 pid, int timeoutMs = 20000);

private:
    qint64 m_pid = 0;
};

} // namespace e2e
