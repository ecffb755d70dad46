#pragma once

#include "editor/WindowGeometry.h"

#include <QMargins>
#include <QRect>

class QMainWindow;

namespace vexedit {

// Where a tool window goes the first time, when the settings give it no place of its own: where its
// defaults put it, unless that covers the main window's title bar or menu bar (an always-on-top tool
// window would hide the menus); then beside the main window, left of it or else right of it, where the
// screen has room for the whole tool window, or, made narrower (down to 210 columns), on the side with
// more room; else right below the menu bar, made shorter where it would reach below the screen.
//
// Bounds as the settings keep them: the frame's outer corner and the client area's size. frame is the
// tool window's; mainOuter the main window's outer rectangle, menuBottom the last row of its menu bar.
QRect FirstToolWindowBounds(
    const QRect& wanted, const QMargins& frame, const QRect& mainOuter, int menuBottom, const QRect& screen);

// The same for a tool window of the editor, whose main window is restored from mainSaved (bounds as
// saved) within the screen area: the main window's frame is the one the window manager told it, or, as
// long as it has not, the tool window's own (a window manager frames both alike).
WindowGeometry::Wanted
FirstToolWindowPlace(const QMainWindow& main, const QRect& mainSaved, const QRect& wanted, const QRect& screen);

// The three windows at the editor's first start (the settings give none of them a place): the key
// inspector at the area's left edge, the key structure window below it and the main window right of
// them. The inspector keeps its full width where the main window beside it can still be mainWidth
// columns wide (wide enough for its tool bars in one row each); on a smaller screen the column takes a
// third of the area (no less than 210 columns) and the main window the rest, and on a low one the tool
// windows are made lower. False, and nothing changed, where even so the main window would be narrower
// than 400 columns or a tool window lower than 150 rows: the defaults and FirstToolWindowBounds place
// them there. Bounds as the settings keep them.
bool ArrangeFirstStart(QRect& main, QRect& inspector, QRect& structure, int mainWidth, const QRect& area);

} // namespace vexedit
