#include "propertygrid/TPropertySpinEdit.h"

#include "persistence/Kwobjecttools.h"
#include "persistence/NumberText.h"
#include "propertygrid/TKwProperty.h"
#include "propertygrid/TPropertyRefreshEvent.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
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
    // Another property (or another object's): nothing typed for the one before is put back into it.
    if (property != Property) {
        m_entryValue.reset();
        m_refusedText.clear();
    }
    Property = property;
    if (!property || !property->HasType() || !property->Instance)
        return;
    m_showing = true;
    const int cursor = lineEdit()->cursorPosition();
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
    // The number refused stays in view while the user is at work in the edit, the spin box holding the
    // property's value: a digit typed next makes it longer, and is refused too, rather than going onto
    // the value put back (typing 99999 into 0..255 would otherwise write 65 and 659's 65 in turn).
    if (!m_refusedText.isEmpty()) {
        lineEdit()->setText(m_refusedText);
        lineEdit()->setCursorPosition(cursor);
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
    m_refusedText.clear();
    if (!Property)
        return;
    UpdatePropertyValue();
    // Typing goes on from the end of what is shown.
    lineEdit()->end(false);
}

void TPropertySpinEdit::rememberEntryValue()
{
    if (m_entryValue || !Property || !Property->HasType() || !Property->Instance)
        return;
    const TPropInfo& info = Property->PropInfo;
    if (Property->Kind() == tkInteger)
        m_entryValue = HeldValue{GetOrdPropValue(Property->Instance, info), 0};
    else if (Property->Kind() == tkFloat)
        m_entryValue = HeldValue{0, GetFloatPropValue(Property->Instance, info)};
}

bool TPropertySpinEdit::restoreEntryValue()
{
    TKwProperty* property = Property;
    if (m_entryValue && property && property->Instance) {
        const HeldValue entry = *m_entryValue;
        TryWrite([&] {
            if (property->Kind() == tkInteger)
                property->SetOrdValue(property->Instance, property->PropInfo, entry.ordinal);
            else if (property->Kind() == tkFloat)
                property->SetFloatValue(property->Instance, property->PropInfo, entry.number);
        });
    }
    // The write may have unbound this edit (the grid showed another object): then it shows nothing more.
    return Property == property;
}

void TPropertySpinEdit::refuse(const QString& why)
{
    m_refusedText = lineEdit()->text();
    // Put back before the message: the write is an edit that went through, which clears messages.
    if (restoreEntryValue()) {
        UpdatePropertyValue();
        Refuse(why + QLatin1Char(' ') + tr("Es gilt wieder der vorige Wert %1.").arg(textFromValue(value())));
    } else {
        Refuse(why);
    }
}

void TPropertySpinEdit::Apply()
{
    TKwProperty* property = Property;
    if (!property || !property->HasType() || !property->Instance)
        return;
    const TTypeKind kind = property->Kind();
    if (kind != tkInteger && kind != tkFloat)
        return;
    rememberEntryValue();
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
        if (!text.isEmpty())
            refuse(tr("Der Wert %1 liegt außerhalb von %2..%3.").arg(text).arg(Minimum()).arg(Maximum()));
        return;
    }
    const auto value = static_cast<int>(typed);
    QString failure;
    try {
        if (kind == tkInteger)
            property->SetOrdValue(property->Instance, property->PropInfo, value);
        else
            property->SetFloatValue(property->Instance, property->PropInfo, value);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // The write may have unbound this edit (the grid showed another object): then it shows nothing more.
    if (Property != property)
        return;
    if (!failure.isEmpty()) {
        refuse(failure);
        return;
    }
    m_refusedText.clear();
    // A property that did not take the value (it is computed, or clamps) shows what it holds.
    if (kind == tkInteger && GetOrdPropValue(property->Instance, property->PropInfo) != value)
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

void TPropertySpinEdit::focusOutEvent(QFocusEvent* event)
{
    // The spin box turns what is no number yet into one as it is left, which writes it.
    QSpinBox::focusOutEvent(event);
    // Its own context menu takes the focus for a while: that is no leaving.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    m_entryValue.reset();
    showPropertyValue();
}

void TPropertySpinEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_entryValue) {
        if (restoreEntryValue())
            showPropertyValue();
        m_entryValue.reset();
        event->accept();
        return;
    }
    QSpinBox::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Apply();
        // Confirmed: a later refusal or Escape goes back to this value.
        m_entryValue.reset();
    }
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
    if (m_showing)
        return;
    rememberEntryValue();
    if (ApplyOnChange)
        Apply();
}
