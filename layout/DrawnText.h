#pragma once

#include <QString>

// Texts the keyboard draws or hands to the X server (window titles, captions, labels, list entries,
// balloon texts) come from layouts, options, automation clients and plug-ins, at any length. Laying out
// megabytes freezes a window for seconds, and a window title longer than the X server accepts in one
// request ends the program (the server closes its connection). Each such text is cut, where it is shown,
// to a length no window can show anyway; what is stored stays whole.
namespace DrawnText {

// Captions, titles and names: no key, button or title bar shows more.
inline constexpr qsizetype MaxCaption = 400;
// Texts that wrap over several lines (a speech balloon).
inline constexpr qsizetype MaxMessage = 4000;

// The text cut after max characters (never inside a surrogate pair), with "…" added; the text itself
// when it is not longer.
QString bounded(const QString& text, qsizetype max = MaxCaption);

} // namespace DrawnText
