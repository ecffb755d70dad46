#include "editor/DialogsAboveToolWindows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace vexedit {

DialogsAboveToolWindows::DialogsAboveToolWindows(QObject* parent)
    : QObject(parent)
{
    // A dialog of the desktop's own (a GTK colour or file chooser) is no window of this program that
    // could be kept on top: Qt's own dialogs are used throughout.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QCoreApplication::instance()->installEventFilter(this);
}

bool DialogsAboveToolWindows::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow() || widget->windowType() != Qt::Dialog
        || widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return false;
    // The window exists by now and is not yet mapped: the hint goes to it directly. setWindowFlags() would
    // make the window anew and hide the dialog that is being shown.
    const Qt::WindowFlags flags = widget->windowFlags() | Qt::WindowStaysOnTopHint;
    widget->overrideWindowFlags(flags);
    if (QWindow* window = widget->windowHandle())
        window->setFlags(flags);
    return false;
}

} // namespace vexedit
