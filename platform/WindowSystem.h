#pragma once

#include "platform/PlatformResult.h"
#include "platform/WindowHandle.h"

#include <QString>

#include <cstdint>

struct WindowInfo
{
    qint64 processId = 0; // 0 when the window does not say
    QString title;
    QString className; // the class part of WM_CLASS
};

// The desktop's windows as the focus tracking needs them: which window is in front, which one holds
// the keyboard focus, and bringing a remembered window back to the front.
class WindowSystem
{
public:
    virtual ~WindowSystem() = default;

    // A number that moves whenever what foregroundWindow(), focusWindow() and coveredByOrdinaryWindow()
    // answer may have changed: the focus moved (between windows or inside one), the active window or a
    // window's place in the stacking order changed, a window was shown, hidden, moved or resized. While
    // it keeps its value, their answers stay as they were, so that a caller that looks periodically can
    // keep them rather than ask the desktop again. Asking for it costs the desktop nothing. An
    // implementation that cannot tell gives a new number at every call. Call it from the GUI thread.
    virtual std::uint64_t changeCount() = 0;

    // The window the user works in (the window manager's active window), 0 when there is none.
    virtual WindowHandle foregroundWindow() = 0;

    // The window that receives keyboard input, which may be a child of the foreground window; 0 when the
    // focus follows the pointer or nothing has it.
    virtual WindowHandle focusWindow() = 0;

    // False once the window has been destroyed (handles of gone windows are harmless elsewhere too).
    virtual bool isWindow(WindowHandle window) = 0;

    // Whether a window manager has the window in its care: the window carries WM_STATE, which the window
    // manager sets when it takes a window on and removes once it has let go of one its program hid,
    // having handed the focus elsewhere if the window held it. False without a window manager.
    virtual bool isManaged(WindowHandle window) = 0;

    // Asks the window manager to activate the window (as a pager would). Ok means the request was sent;
    // the activation itself happens asynchronously.
    virtual PlatformResult activateWindow(WindowHandle window) = 0;

    virtual WindowInfo windowInfo(WindowHandle window) = 0;

    // Raises the window above the others without activating it; under a window manager that is the
    // manager's to grant (within the window's layer). The request goes out at once: a caller that runs
    // while nothing else happens cannot count on a later request to carry it.
    virtual void raiseWindow(WindowHandle window) = 0;

    // Whether a shown window that is not kept on top itself lies above the given one and overlaps it:
    // what keeping a window on top has to undo. Windows kept on top (stay-on-top, docks, menus) are left
    // in the order the window manager gives them, so that two windows kept on top never fight over the
    // top. True when the window's place in the stacking order cannot be told.
    virtual bool coveredByOrdinaryWindow(WindowHandle window) = 0;
};
