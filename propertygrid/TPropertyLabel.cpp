/*
 * Shows a bound property's value as read-only text. It reads the value again when a refresh event
 * arrives, and it reports a left-button release inside its rect through OnClick.
 */
#include "propertygrid/TPropertyLabel.h"

#include "propertygrid/PropertyValueText.h"
#include "propertygrid/TKwProperty.h"
#include "propertygrid/TPropertyRefreshEvent.h"

#include <QMouseEvent>

TPropertyLabel::TPropertyLabel(QWidget* parent)
    : QLabel(parent)
{}

void TPropertyLabel::Bind(TKwProperty* property)
{
    Property = property;
    // The property is stored even when it is null or has no type, so a later refresh tries again.
    // The text changes only when PropertyLabelText succeeds; otherwise the previous text stays.
    if (!property || !property->HasType())
        return;
    QString value;
    if (PropertyLabelText(*property, value))
        setText(value);
}

void TPropertyLabel::UpdatePropertyValue()
{
    Bind(Property);
}

bool TPropertyLabel::event(QEvent* event)
{
    if (event->type() == TPropertyRefreshEvent::type()) {
        UpdatePropertyValue();
        return true;
    }
    return QLabel::event(event);
}

void TPropertyLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick) {
        // The handler is copied before the call, so the handler may replace OnClick while it runs.
        const auto handler = OnClick;
        handler(this);
    }
}
