#include "propertygrid/TPropertyComboBox.h"

#include "persistence/Kwobjecttools.h"
#include "persistence/Windows1252.h"
#include "propertygrid/TKwProperty.h"
#include "propertygrid/TPropertyRefreshEvent.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>

TPropertyComboBox::TPropertyComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // A wheel turned over the grid must not give the box the focus on its way.
    setFocusPolicy(Qt::StrongFocus);
    // The box also reports "activated" when its text is left unconfirmed, and for arrow keys: only a
    // pick from the open list writes (picked), and Enter.
    connect(this, &QComboBox::activated, this, &TPropertyComboBox::picked);
    connect(lineEdit(), &QLineEdit::returnPressed, this, &TPropertyComboBox::Apply);
}

void TPropertyComboBox::Bind(TKwProperty* property)
{
    Property = property;
    if (!property || !property->HasType() || !property->Instance || property->Kind() != tkEnumeration)
        return;
    const TTypeInfo& type = *property->PropInfo.PropType;
    m_showing = true;
    clear();
    for (std::int64_t v = type.MinValue; v <= type.MaxValue; ++v) {
        const auto i = static_cast<std::size_t>(v - type.MinValue);
        addItem(i < type.Identifiers.size() ? ansiToUnicode(type.Identifiers[i]) : QString::number(v));
    }
    setCurrentIndex(static_cast<int>(GetOrdPropValue(property->Instance, property->PropInfo) - type.MinValue));
    // A name longer than the box shows its beginning.
    lineEdit()->setCursorPosition(0);
    m_showing = false;
}

void TPropertyComboBox::UpdatePropertyValue()
{
    Bind(Property);
}

void TPropertyComboBox::Apply()
{
    TKwProperty* property = Property;
    if (!property || !property->HasType() || !property->Instance || property->Kind() != tkEnumeration)
        return;
    const TTypeInfo& type = *property->PropInfo.PropType;
    const QString typed = currentText();
    bool written = false;
    for (std::int64_t v = type.MinValue; v <= type.MaxValue; ++v) {
        const auto i = static_cast<std::size_t>(v - type.MinValue);
        if (i < type.Identifiers.size()
            && ansiToUnicode(type.Identifiers[i]).compare(typed, Qt::CaseInsensitive) == 0) {
            written = TryWrite([&] {
                property->SetOrdValue(property->Instance, property->PropInfo, v);
            });
            break;
        }
    }
    // A text that names no identifier, or a value the property refused, is dropped: the box shows
    // what the property holds (unless the write made the grid show another object and unbind it).
    if (!written && Property == property)
        UpdatePropertyValue();
}

void TPropertyComboBox::showPopup()
{
    m_listOpen = true;
    QComboBox::showPopup();
}

void TPropertyComboBox::hidePopup()
{
    QComboBox::hidePopup();
    // A pick reports itself as the list closes: the mark stays until that is handled.
    QPointer<TPropertyComboBox> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->m_listOpen = false;
    });
}

bool TPropertyComboBox::event(QEvent* event)
{
    if (event->type() == TPropertyRefreshEvent::type()) {
        UpdatePropertyValue();
        return true;
    }
    return QComboBox::event(event);
}

void TPropertyComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // Opening the list takes the focus as well; that is no leaving.
    if (event->reason() != Qt::PopupFocusReason && !m_listOpen)
        UpdatePropertyValue();
}

void TPropertyComboBox::wheelEvent(QWheelEvent* event)
{
    ForwardWheel(this, event);
}

void TPropertyComboBox::picked()
{
    if (!m_showing && ApplyOnChange && m_listOpen)
        Apply();
}
