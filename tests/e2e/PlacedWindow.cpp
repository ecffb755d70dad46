/*
 * Waits for windows to be framed and placed, and moves a frame through the window manager, using X
 * queries and pings on an XConnection.
 */
#include "PlacedWindow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <X11/Xlib.h>

namespace e2e {

bool waitUntilPlaced(const XConnection& x, XWindow window, XWindow pinged, int timeoutMs)
{
    const bool framed = waitFor(
        [&] {
            // A window whose top-level is not itself has been reparented into the window manager's
            // frame.
            return x.isViewable(window) && x.topLevelOf(window) != window;
        },
        timeoutMs);
    const XWindow answering = pinged ? pinged : window;
    // Each step gets its own timeoutMs, so the whole wait can take longer than that. A window that
    // is never framed is not pinged.
    return framed && x.ping(answering, timeoutMs) && x.ping(answering, timeoutMs)
           && x.waitUntilWindowManagerIdle(timeoutMs);
}

QRect placedGeometry(const XConnection& x, XWindow window, int timeoutMs)
{
    return waitUntilPlaced(x, window, 0, timeoutMs) ? x.geometry(window) : QRect();
}

bool moveByWindowManager(const XConnection& x, XWindow window, QPoint outerCorner)
{
    // Uses a connection of its own, closed once XSync has flushed the request.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_MOVERESIZE_WINDOW", False);
    event.xclient.format = 32;
    // x and y given, asked for by a pager (source 2), the frame's top left corner placed (NorthWest).
    event.xclient.data.l[0] = (1 << 8) | (1 << 9) | (2 << 12) | NorthWestGravity;
    event.xclient.data.l[1] = outerCorner.x();
    event.xclient.data.l[2] = outerCorner.y();
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    // Done only when the frame's top-left corner is exactly where it was asked to go.
    return x.waitUntilWindowManagerIdle() && x.geometry(x.topLevelOf(window)).topLeft() == outerCorner;
}

} // namespace e2e
