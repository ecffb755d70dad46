#include "propertygrid/TPropertySpinEdit.h"

#include "persistence/Kwobjecttools.h"
#include "persistence/NumberText.h"
#include "propertygrid/TKwProperty.h"
#include "propertygrid/TPropertyRefreshEvent.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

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
    , m_allowedMinimum(std::numeric_limits<std::int64_t>::min())
    , m_allowedMaximum(std::numeric_limits<std::int64_t>::max())
{
    setRange(INT_MIN, INT_MAX);
    setKeyboardTracking(true);
    // A wheel turned over the grid must not give the edit the focus on its way.
    setFocusPolicy(Qt::StrongFocus);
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
        const auto value = static_cast<int>(GetOrdPropValue(property->Instance, info));
        // A value from a file may lie outside what the user may enter: it is shown as it is all the same.
        setRange(static_cast<int>(std::min<std::int64_t>(Minimum(), value)),
                 static_cast<int>(std::max<std::int64_t>(Maximum(), value)));
        setValue(value);
    } else if (info.PropType->Kind == tkFloat) {
        setRange(static_cast<int>(Minimum()), static_cast<int>(Maximum()));
        // Halves go to the even neighbour, as the platform's rounding does.
        setValue(clampToInt(std::nearbyint(GetFloatPropValue(property->Instance, info))));
    }
    m_showing = false;
}

void TPropertySpinEdit::UpdatePropertyValue()
{
    Bind(Property);
}

void TPropertySpinEdit::SetAllowedRange(std::int64_t minimum, std::int64_t maximum)
{
    m_allowedMinimum = minimum;
    m_allowedMaximum = maximum;
}

std::int64_t TPropertySpinEdit::Minimum() const
{
    std::int64_t minimum = std::max<std::int64_t>(m_allowedMinimum, INT_MIN);
    if (Property && Property->Kind() == tkInteger)
        minimum = std::max(minimum, Property->PropInfo.PropType->MinValue);
    return minimum;
}

std::int64_t TPropertySpinEdit::Maximum() const
{
    std::int64_t maximum = std::min<std::int64_t>(m_allowedMaximum, INT_MAX);
    if (Property && Property->Kind() == tkInteger)
        maximum = std::min(maximum, Property->PropInfo.PropType->MaxValue);
    return maximum;
}

int TPropertySpinEdit::SpinValue() const
{
    std::int32_t value = 0;
    const QString digits = cleanText();
    if (!TryStrToInt(digits.toStdString(), value))
        return 0;
    return value;
}

void TPropertySpinEdit::showPropertyValue()
{
    if (!Property)
        return;
    UpdatePropertyValue();
    // Typing goes on from the end of what is shown.
    lineEdit()->end(false);
}

void TPropertySpinEdit::Apply()
{
    TKwProperty* property = Property;
    if (!property || !property->HasType() || !property->Instance)
        return;
    const TTypeKind kind = property->Kind();
    if (kind != tkInteger && kind != tkFloat)
        return;
    const QString text = cleanText().trimmed();
    // A sign alone is the start of a number, not one.
    if (text == QLatin1String("-") || text == QLatin1String("+"))
        return;
    // Text that is no number stands for 0; a number too long for any integer is out of range.
    std::int64_t typed = 0;
    if (!TryStrToInt64(text.toStdString(), typed))
        typed = 0;
    if (typed < Minimum() || typed > Maximum()) {
        // A cleared edit is where the user is about to type a number.
        if (text.isEmpty())
            return;
        Refuse(tr("Der Wert %1 liegt außerhalb von %2..%3.").arg(text).arg(Minimum()).arg(Maximum()));
        showPropertyValue();
        return;
    }
    const auto value = static_cast<int>(typed);
    const bool written = TryWrite([&] {
        if (kind == tkInteger)
            property->SetOrdValue(property->Instance, property->PropInfo, value);
        else
            property->SetFloatValue(property->Instance, property->PropInfo, value);
    });
    // A property that did not take the value (it is computed, or clamps) shows what it holds. The
    // write may have unbound this edit (the grid showed another object): then it shows nothing more.
    if (Property != property)
        return;
    if (!written)
        showPropertyValue();
    else if (kind == tkInteger && GetOrdPropValue(property->Instance, property->PropInfo) != value)
        showPropertyValue();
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

void TPropertySpinEdit::wheelEvent(QWheelEvent* event)
{
    ForwardWheel(this, event);
}

QValidator::State TPropertySpinEdit::validate(QString& input, int& pos) const
{
    const QValidator::State state = QSpinBox::validate(input, pos);
    if (state != QValidator::Invalid)
        return state;
    const QString text = input.trimmed();
    bool number = false;
    text.toLongLong(&number);
    const bool sign = text == QLatin1String("-") || text == QLatin1String("+");
    return number || sign ? QValidator::Intermediate : state;
}

void TPropertySpinEdit::textEdited()
{
    if (!m_showing && ApplyOnChange)
        Apply();
}
