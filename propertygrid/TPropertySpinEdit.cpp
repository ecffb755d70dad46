#include "propertygrid/TPropertySpinEdit.h"

#include "persistence/Kwobjecttools.h"
#include "persistence/NumberText.h"
#include "propertygrid/TKwProperty.h"
#include "propertygrid/TPropertyRefreshEvent.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

int clampToInt(double value)
{
    if (!(value > INT_MIN))
        return INT_MIN;
    if (!(value < INT_MAX))
        return INT_MAX;
    return static_cast<int>(value);
}

} // namespace

TPropertySpinEdit::TPropertySpinEdit(QWidget* parent)
    : QSpinBox(parent)
{
    setRange(INT_MIN, INT_MAX);
    setKeyboardTracking(true);
    // The spin box reports no text that is no number (such as none), and its editor no value set by
    // program: both are listened to; writing the same value twice reports no change.
    connect(lineEdit(), &QLineEdit::textChanged, this, &TPropertySpinEdit::textEdited);
    connect(this, &QSpinBox::textChanged, this, &TPropertySpinEdit::textEdited);
}

void TPropertySpinEdit::Bind(TKwProperty* property)
{
    Property = property;
    if (!property || !property->HasType() || !property->Instance)
        return;
    m_showing = true;
    const TPropInfo& info = property->PropInfo;
    if (info.PropType->Kind == tkInteger) {
        setRange(static_cast<int>(std::max<std::int64_t>(info.PropType->MinValue, INT_MIN)),
                 static_cast<int>(std::min<std::int64_t>(info.PropType->MaxValue, INT_MAX)));
        setValue(static_cast<int>(GetOrdPropValue(property->Instance, info)));
    } else if (info.PropType->Kind == tkFloat) {
        setRange(INT_MIN, INT_MAX);
        // Halves go to the even neighbour, as the platform's rounding does.
        setValue(clampToInt(std::nearbyint(GetFloatPropValue(property->Instance, info))));
    }
    m_showing = false;
}

void TPropertySpinEdit::UpdatePropertyValue()
{
    Bind(Property);
}

int TPropertySpinEdit::SpinValue() const
{
    std::int32_t value = 0;
    const QString digits = cleanText();
    if (!TryStrToInt(digits.toStdString(), value))
        return 0;
    return value;
}

void TPropertySpinEdit::Apply()
{
    TKwProperty* property = Property;
    if (!property || !property->HasType() || !property->Instance)
        return;
    const int value = SpinValue();
    switch (property->Kind()) {
    case tkInteger:
        TryWrite([&] {
            property->SetOrdValue(property->Instance, property->PropInfo, value);
        });
        break;
    case tkFloat:
        TryWrite([&] {
            property->SetFloatValue(property->Instance, property->PropInfo, value);
        });
        break;
    default:
        break;
    }
}

bool TPropertySpinEdit::event(QEvent* event)
{
    if (event->type() == TPropertyRefreshEvent::type()) {
        UpdatePropertyValue();
        return true;
    }
    return QSpinBox::event(event);
}

void TPropertySpinEdit::fixup(QString& input) const
{
    if (input.trimmed().isEmpty())
        input = QStringLiteral("0");
    else
        QSpinBox::fixup(input);
}

void TPropertySpinEdit::keyPressEvent(QKeyEvent* event)
{
    QSpinBox::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        Apply();
}

void TPropertySpinEdit::textEdited()
{
    if (!m_showing && ApplyOnChange)
        Apply();
}
