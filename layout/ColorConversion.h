#pragma once

#include "persistence/StandardTypes.h"

#include <QColor>

class QPalette;

// Colours the layout library draws with besides the system colours of StandardTypes.h. Values are
// $00BBGGRR like every TColor.
constexpr TColor clRed = 0x0000FF;
constexpr TColor clGreen = 0x008000;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clGray = 0x808080;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clBtnShadow = static_cast<TColor>(0xFF000010u);
constexpr TColor clGrayText = static_cast<TColor>(0xFF000011u);
constexpr TColor clBtnHighlight = static_cast<TColor>(0xFF000014u);
constexpr TColor cl3DDkShadow = static_cast<TColor>(0xFF000015u);
constexpr TColor cl3DLight = static_cast<TColor>(0xFF000016u);

// The colour a TColor stands for when drawn on a widget with the given palette.
//
// - RGB colours ($00BBGGRR) are taken as they are. Any other high byte that is neither a system colour
//   nor clNone ($01 palette index, $02 palette-relative RGB, clDefault $20000000) is read from its low
//   three bytes, as the drawing layer of the original platform does.
// - System colours ($FF0000nn) map to the palette role that plays the same part in Qt (clBtnFace to
//   Button, clBtnHighlight to Light, clBtnShadow to Dark, cl3DDkShadow to Shadow, ...), taken from the
//   palette's current colour group. An index no system colour has gives black, as the platform does.
// - clNone gives a fully transparent colour, so that filling or outlining with it draws nothing.
QColor colorFromTColor(TColor color, const QPalette& palette);

// The TColor of a QColor: its RGB value as $00BBGGRR, or clNone for an invalid or fully transparent
// colour. Partial transparency is dropped; a system colour cannot be recovered from its value.
TColor tColorFromQColor(const QColor& color);
