/*
 * Opens an Xlib connection of its own and builds on it a top-level window holding two child
 * windows, all mapped and synced before the constructor returns, so the server knows them at once.
 * Later calls act on those windows and end with XSync, so each request has been handled when the
 * call returns. Closing the display in the destructor also frees the windows made on it.
 */
#include "ControlsWindow.h"

#include <X11/Xlib.h>

ControlsWindow::ControlsWindow(const QRect& bounds)
{
    m_display = XOpenDisplay(nullptr);
    // With no display the window fields stay 0 and isOpen reports false.
    if (!m_display)
        return;
    m_window = XCreateSimpleWindow(m_display,
                                   DefaultRootWindow(m_display),
                                   bounds.x(),
                                   bounds.y(),
                                   unsigned(bounds.width()),
                                   unsigned(bounds.height()),
                                   0,
                                   0,
                                   0);
    for (int i = 0; i < 2; ++i) {
        // The children are 100x30 and placed 40 pixels apart: child 0 at (10,10), child 1 at
        // (10,50).
        m_controls[i] = XCreateSimpleWindow(m_display, m_window, 10, 10 + 40 * i, 100, 30, 0, 0, 0);
        XMapWindow(m_display, m_controls[i]);
    }
    XMapWindow(m_display, m_window);
    // XSync waits until the server has handled every request sent so far.
    XSync(m_display, False);
}

ControlsWindow::~ControlsWindow()
{
    if (m_display)
        XCloseDisplay(m_display);
}

bool ControlsWindow::focusControl(int i)
{
    XWindowAttributes attributes;
    // IsViewable needs the control and all its ancestors mapped; Xlib rejects an input focus set
    // on a window that is not viewable.
    if (!XGetWindowAttributes(m_display, m_controls[i], &attributes) || attributes.map_state != IsViewable)
        return false;
    // RevertToParent: if the control stops being viewable, the focus goes back to the top-level
    // window.
    XSetInputFocus(m_display, m_controls[i], RevertToParent, CurrentTime);
    XSync(m_display, False);
    return true;
}

void ControlsWindow::move(const QPoint& to)
{
    XMoveWindow(m_display, m_window, to.x(), to.y());
    XSync(m_display, False);
}

void ControlsWindow::raise()
{
    XRaiseWindow(m_display, m_window);
    XSync(m_display, False);
}

unsigned long ControlsWindow::nextRequest(_XDisplay* display)
{
    return XNextRequest(display);
}
