#pragma once

#include "E2eHarness.h"

#include <QRect>

namespace e2e {

// Waits until the window is shown in the window manager's frame and its program has placed it for good:
// the program has handled what the window manager told it on taking the window in (the second ping is
// answered after what the first one's events set off there, such as a placement once the frame is known),
// and the window manager has carried out what the program then asked of it. pinged is the program's
// window that answers (the window itself by default). False after the timeout.
bool waitUntilPlaced(const XConnection& x, XWindow window, XWindow pinged = 0, int timeoutMs = 10000);

// Where the window is once placed so (waitUntilPlaced); empty when it is not shown by then.
QRect placedGeometry(const XConnection& x, XWindow window, int timeoutMs = 10000);

// Asks the window manager to move the window's frame to outerCorner, as a pager or a user's drag does
// (_NET_MOVERESIZE_WINDOW); returns once the window manager has done it. False when it did not.
bool moveByWindowManager(const XConnection& x, XWindow window, QPoint outerCorner);

} // namespace e2e
