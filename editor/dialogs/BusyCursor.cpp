#include "editor/dialogs/BusyCursor.h"

#include <QApplication>
#include <QCursor>
#include <QTimer>

namespace vexedit {

namespace {

bool busy = false;

} // namespace

void BusyCursor::showUntilIdle()
{
    if (busy || !qApp)
        return;
    busy = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A timer runs only once the event loop runs again: after the work, and after the events it set off
    // that were waiting before it (the new layout's painting among them).
    QTimer::singleShot(0, qApp, &BusyCursor::restore);
}

void BusyCursor::restore()
{
    if (!busy)
        return;
    QApplication::restoreOverrideCursor();
    busy = false;
}

bool BusyCursor::shown()
{
    return busy;
}

} // namespace vexedit
