#pragma once

#include <QRect>
#include <QSize>
#include <QStringList>

// The window bounds to use for the wanted bounds of a freely placed keyboard ("Left", "Top", "Width",
// "ClientHeight"), so that the whole window lies on the available screen area and can be used: at
// least minimum large (as far as the area allows), no larger than the area, moved onto it where it
// reaches past an edge. Each change adds one line to problems (when given), naming the option values
// it replaces; bounds that fit come back unchanged and add nothing. An empty area changes nothing.
QRect FitOnScreen(const QRect& wanted, const QRect& available, const QSize& minimum, QStringList* problems);
