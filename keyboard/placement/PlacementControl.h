#pragma once

#include "keyboard/placement/WindowMetrics.h"

// Where the keyboard window stands and how it behaves as a window, as the automation server, the
// plug-ins and the actions move it. WindowPlacement implements it; its geometry (WindowMetrics) too.
class PlacementControl : public WindowMetrics
{
public:
    // To the top (bottom) edge; to the left (right) one while docked at a side.
    virtual void MoveUp() = 0;
    virtual void MoveDown() = 0;
    // Flush to one screen edge (alTop, alBottom, alLeft, alRight), the size kept.
    virtual void MoveToEdge(int edge) = 0;
    // Gives up the docking at a screen edge.
    virtual void GiveUpApplicationBar() = 0;
    // Places the window as the loaded layout's options ask.
    virtual void ApplyLayoutPlacement() = 0;
    virtual void ArrangeSideButtons() = 0;
    // The border (a caption bar to move it by, and a resizing frame), with the focus style AutoActivate
    // asks for.
    virtual void ApplyBorderStyle(bool moveAble, bool resizeAble) = 0;
    // The window style that follows AutoActivate, with the transparency.
    virtual void ApplyNoActivateStyle() = 0;
};
