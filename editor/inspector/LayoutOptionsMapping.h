#pragma once

#include "persistence/StandardTypes.h"

#include <QString>

#include <optional>

namespace vexedit {

// How the options page shows the keyboard-window options of a layout: the screen position list and
// the aspect ratio as text.

// Index of the "Bildschirmposition" list for an alignment; alClient and alCustom have no entry and
// show as "keine vorgegebene Position" (0).
int ScreenAlignmentIndex(TAlign align);
// The alignment of a list index; no selection (-1) or an unknown index gives alNone.
TAlign ScreenAlignmentOfIndex(int index);

// The ratio in fixed notation with three decimals and the locale's decimal separator, no grouping.
QString FormatAspectRatio(double ratio);
// A number typed by the user: either decimal separator, no grouping, surrounding blanks allowed; nothing
// for text that is no number, does not fit a Single or is below 0.
std::optional<float> ParseAspectRatio(const QString& text);

} // namespace vexedit
