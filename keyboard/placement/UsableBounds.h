#pragma once

#include <QRect>
#include <QSize>
#include <QStringList>

// The outer bounds (frame included) a keyboard window takes for the bounds it is asked for, from
// whatever asks (options, a layout's alignment and aspect ratio, a built-in style, the automation
// interface): the whole window on the screen, at least minimum and at most the screen large, and,
// docked at an edge (dockEdge, TAlign 1-4; anything else: not docked), at most half the screen deep
// across that edge, so that the desktop keeps at least half of the screen for its other windows.
// minimum gives way where the screen (or its half) is smaller. Each change adds one German phrase to
// reasons (when given); bounds that are usable come back unchanged and add nothing. An empty screen
// changes nothing.
QRect UsableBounds(const QRect& wanted, const QRect& screen, const QSize& minimum, int dockEdge, QStringList* reasons);
