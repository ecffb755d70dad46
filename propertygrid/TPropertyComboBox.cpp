#include "propertygrid/TPropertyComboBox.h"

#include "persistence/Kwobjecttools.h"
#include "persistence/Windows1252.h"
#include "propertygrid/TKwProperty.h"
#include "propertygrid/TPropertyRefreshEvent.h"

#include <QLineEdit>

TPropertyComboBox::TPropertyComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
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
    for (std::int64_t v = type.MinValue; v <= type.MaxValue; ++v) {
        const auto i = static_cast<std::size_t>(v - type.MinValue);
        if (i < type.Identifiers.size()
            && ansiToUnicode(type.Identifiers[i]).compare(typed, Qt::CaseInsensitive) == 0) {
            TryWrite([&] {
                property->SetOrdValue(property->Instance, property->PropInfo, v);
            });
            return;
        }
    }
}

bool TPropertyComboBox::event(QEvent* event)
{
    if (event->type() == TPropertyRefreshEvent::type()) {
        UpdatePropertyValue();
        return true;
    }
    return QComboBox::event(event);
}

void TPropertyComboBox::picked()
{
    if (!m_showing && ApplyOnChange)
        Apply();
}
