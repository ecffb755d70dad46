#pragma once

#include <QRect>

#include <functional>

class QWidget;

// The six geometry values a client reads and sets on each keyboard window, in the terms of the
// original window class: Left, Top, Width and Height are the outer bounds (with the window manager's
// frame when the window has one), ClientWidth and ClientHeight the window's own area.
enum class WindowMetric
{
    Left,
    Top,
    Width,
    Height,
    ClientWidth,
    ClientHeight,
};

namespace WindowMetrics {

int value(const QWidget& window, WindowMetric metric);

// The client rectangle that gives the window this value, the others unchanged. Values that no X
// window can take (X11 positions and sizes are 16-bit) are clamped to what it can.
QRect boundsWith(const QWidget& window, WindowMetric metric, int value);

} // namespace WindowMetrics
