#pragma once

#include <QRect>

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

// One keyboard window's geometry as the automation interface reads and sets it. The part that places
// the window implements it (WindowPlacement for the keyboard window, SmallMode for the small ones): the
// frame arithmetic is here, the correction of the bounds (onto the screen, docking) is the part's.
class WindowMetrics
{
public:
    virtual ~WindowMetrics() = default;

    virtual QWidget& Window() const = 0;

    int Metric(WindowMetric metric) const;
    // The window with this value, the others unchanged. Values that no X window can take (X11
    // positions and sizes are 16-bit) are clamped to what it can.
    void SetMetric(WindowMetric metric, int value);

protected:
    // Places the window with this client rectangle, corrected as every placement of it is.
    virtual void PlaceClientBounds(const QRect& client) = 0;
};
