#pragma once

#include "platform/ApplicationBar.h"

#include <QRect>
#include <QSize>

#include <array>
#include <optional>

// The twelve values of _NET_WM_STRUT_PARTIAL, in the order the property lists them: the width reserved
// at the left, right, top and bottom of the desktop, then the first and last row (left, right) or column
// (top, bottom) the reservation spans, inclusive.
using StrutPartial = std::array<long, 12>;

// What a window with these bounds (desktop coordinates) reserves when docked at edge of a desktop of
// that size. Nothing when the window does not touch the edge, lies off the desktop, or has no size:
// a reservation must never outlive the window's place on its edge.
std::optional<StrutPartial> strutFor(BarEdge edge, const QRect& bounds, const QSize& desktop);
