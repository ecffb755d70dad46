#pragma once

#include "platform/PlatformResult.h"
#include "platform/WindowHandle.h"

#include <QRect>

// The screen edge a docked window keeps for itself.
enum class BarEdge
{
    Left,
    Top,
    Right,
    Bottom,
};

// Docking a window at a screen edge, so that the desktop keeps other windows' maximised area clear of
// it (what a shell application bar is). The window stays where the caller put it: the interface only
// tells the desktop about it.
//
// Contract: reserve() may be called again at any time with the window's new bounds (it must be, on every
// move and resize while docked); a window whose bounds do not touch the edge reserves nothing but stays
// docked. release() hands the edge back and gives the window its own window type again; it is harmless
// for a window that is not docked or no longer exists.
class ApplicationBar
{
public:
    virtual ~ApplicationBar() = default;

    // Marks the window as docked at edge and reserves the strip of the edge that bounds (screen
    // coordinates) cover.
    virtual PlatformResult reserve(WindowHandle window, BarEdge edge, const QRect& bounds) = 0;
    virtual void release(WindowHandle window) = 0;
    // Where the window really is on the screen, as the window system says; an invalid rectangle when it
    // cannot tell. A toolkit's own idea can lag behind: a window manager that moves its frame after
    // mapping need not tell the client.
    virtual QRect windowBounds(WindowHandle window) = 0;
};
