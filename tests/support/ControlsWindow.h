#pragma once

#include "platform/WindowHandle.h"

#include <QPoint>
#include <QRect>

struct _XDisplay;

// A window of a program of the desktop, made on an Xlib connection of its own: a top-level window with
// two controls that are X windows themselves, as Tk's are, so that the input focus can move inside the
// window while the window manager's active window stays. Shown when made.
class ControlsWindow
{
public:
    explicit ControlsWindow(const QRect& bounds);
    ~ControlsWindow();
    ControlsWindow(const ControlsWindow&) = delete;
    ControlsWindow& operator=(const ControlsWindow&) = delete;

    bool isOpen() const
    {
        return m_display != nullptr;
    }
    WindowHandle window() const
    {
        return m_window;
    }
    WindowHandle control(int i) const
    {
        return m_controls[i];
    }
    // Gives the control the input focus, as the program does when it is clicked. False while the
    // window is not shown yet.
    bool focusControl(int i);
    void move(const QPoint& to);
    void raise();

    // The serial number the connection's next request gets: the requests sent so far.
    static unsigned long nextRequest(_XDisplay* display);

private:
    _XDisplay* m_display = nullptr;
    WindowHandle m_window = 0;
    WindowHandle m_controls[2] = {};
};
