#pragma once

#include <QList>

class QMainWindow;
class QToolBar;

namespace vexedit {

// The width a main window needs to show each of the bars whole, each in a row of its own.
int ToolBarsWidth(const QList<QToolBar*>& bars);

// Fits a main window's tool bars, each in a row of its own in the top area in the order given, into a
// window width columns wide: a bar wider than that gives its last buttons to a bar of its own in the
// row below (as many rows as it takes), so that no command hides behind a bar's extension button ("»")
// on a small screen. A new bar bears its first bar's title. A bar of one button stays as it is.
void FitToolBars(QMainWindow& window, const QList<QToolBar*>& bars, int width);

} // namespace vexedit
