#include "common/WheelNeedsFocus.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QWheelEvent>

namespace {

// The scroll area a widget lies in, not counting a control's own (the list of a combo box).
QAbstractScrollArea* scrollAreaAround(QWidget* control)
{
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
            return area;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

} // namespace

WheelNeedsFocus::WheelNeedsFocus(QObject* parent)
    : QObject(parent)
{}

void WheelNeedsFocus::guardControlsOf(QWidget* root)
{
    auto* guard = new WheelNeedsFocus(root);
    QList<QWidget*> controls;
    for (QAbstractSpinBox* spin : root->findChildren<QAbstractSpinBox*>())
        controls.append(spin);
    for (QComboBox* box : root->findChildren<QComboBox*>())
        controls.append(box);
    for (QWidget* control : controls) {
        // Qt's default (WheelFocus) has a wheel turned over the control give it the focus.
        if (control->focusPolicy() == Qt::WheelFocus)
            control->setFocusPolicy(Qt::StrongFocus);
        control->installEventFilter(guard);
    }
}

bool WheelNeedsFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel)
        return false;
    auto* control = static_cast<QWidget*>(watched);
    if (control->hasFocus())
        return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (QAbstractScrollArea* area = scrollAreaAround(control)) {
        // Sent on to the page rather than ignored: Qt passes an ignored wheel on to the parent only when
        // it came from the window system, and then to the control's parent, which does not scroll.
        QWidget* viewport = area->viewport();
        const QPointF position = viewport->mapFromGlobal(wheel->globalPosition());
        QWheelEvent forwarded(position,
                              wheel->globalPosition(),
                              wheel->pixelDelta(),
                              wheel->angleDelta(),
                              wheel->buttons(),
                              wheel->modifiers(),
                              wheel->phase(),
                              wheel->inverted(),
                              wheel->source());
        QCoreApplication::sendEvent(viewport, &forwarded);
    }
    // Taken either way: the control must not see it.
    return true;
}
