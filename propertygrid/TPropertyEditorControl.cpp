/*
 * Holds the helpers every editor control shares. TryWrite wraps a property write so that a
 * std::exception becomes a refusal message. Refuse hands such a message to OnInputRefused when one
 * is set. ForwardWheel sends a wheel event on to the control's parent widget.
 */
#include "propertygrid/TPropertyEditorControl.h"

#include <QCoreApplication>
#include <QWheelEvent>
#include <QWidget>

#include <exception>

bool TPropertyEditorControl::TryWrite(const std::function<void()>& write)
{
    try {
        write();
        return true;
    } catch (const std::exception& e) {
        // Only std::exception and types derived from it are caught here; the what() text is read
        // as UTF-8.
        Refuse(QString::fromUtf8(e.what()));
        return false;
    }
}

void TPropertyEditorControl::Refuse(const QString& message)
{
    if (OnInputRefused) {
        // The handler is copied before the call, so it stays alive even if the call replaces
        // OnInputRefused.
        const auto handler = OnInputRefused;
        handler(message);
    }
}

void TPropertyEditorControl::ForwardWheel(QWidget* control, QWheelEvent* event)
{
    QWidget* below = control->parentWidget();
    if (!below) {
        event->ignore();
        return;
    }
    // Sent on rather than ignored: Qt passes an ignored wheel event on to the parent only when it came
    // from the window system.
    const QPointF position = control->mapToParent(event->position());
    QWheelEvent forwarded(position,
                          event->globalPosition(),
                          event->pixelDelta(),
                          event->angleDelta(),
                          event->buttons(),
                          event->modifiers(),
                          event->phase(),
                          event->inverted(),
                          event->source());
    QCoreApplication::sendEvent(below, &forwarded);
    // The original event counts as accepted only when the parent accepted the copy.
    event->setAccepted(forwarded.isAccepted());
}
