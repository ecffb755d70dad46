#include "propertygrid/TPropertyEdit.h"

#include "layout/DrawnText.h"
#include "persistence/Kwobjecttools.h"
#include "persistence/NumberText.h"
#include "persistence/Windows1252.h"
#include "propertygrid/PropertyValueText.h"
#include "propertygrid/TKwProperty.h"
#include "propertygrid/TPropertyRefreshEvent.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QToolTip>

TPropertyEdit::TPropertyEdit(QWidget* parent)
    : QLineEdit(parent)
{
    // Qt's own limit, named: a longer value is shown cut and read-only (Bind).
    setMaxLength(static_cast<int>(MaxEditableLength));
    connect(this, &QLineEdit::returnPressed, this, &TPropertyEdit::Apply);
    connect(this, &QLineEdit::textChanged, this, &TPropertyEdit::textEdited);
    // The edit has neither validator nor input mask: it rejects input only past its maximum length.
    connect(this, &QLineEdit::inputRejected, this, &TPropertyEdit::inputTooLong);
}

TPropertyEdit::~TPropertyEdit()
{
    Property = nullptr;
}

void TPropertyEdit::Bind(TKwProperty* property)
{
    Property = property;
    if (!property || !property->HasType() || !property->Instance)
        return;
    const TPropInfo& info = property->PropInfo;
    QString text;
    qsizetype fullLength = 0;
    switch (info.PropType->Kind) {
    case tkInteger:
        text = QString::number(GetOrdPropValue(property->Instance, info));
        break;
    case tkFloat:
        text = FloatPropertyText(GetFloatPropValue(property->Instance, info), info.PropType->FloatType);
        break;
    case tkString:
    case tkLString:
    case tkWString: {
        // A value of megabytes is cut before it is converted: the edit would show only its beginning.
        const AnsiString value = GetStrPropValue(property->Instance, info);
        fullLength = static_cast<qsizetype>(value.size());
        if (fullLength > MaxEditableLength) {
            const auto shown = static_cast<std::size_t>(DrawnText::MaxCaption + 1);
            text = DrawnText::bounded(ansiToUnicode(value.substr(0, shown)));
        } else {
            text = ansiToUnicode(value);
        }
        break;
    }
    default:
        return;
    }
    m_fullLength = fullLength;
    setReadOnly(IsCut());
    m_showing = true;
    setText(text);
    // A text longer than the edit shows its beginning, unless the user is at work in it.
    if (!hasFocus())
        setCursorPosition(0);
    m_showing = false;
}

void TPropertyEdit::UpdatePropertyValue()
{
    Bind(Property);
}

bool TPropertyEdit::HasPendingInput() const
{
    // Showing a value (setText) clears the mark; only the user's typing sets it.
    return Property && isModified() && !isReadOnly();
}

void TPropertyEdit::ApplyPendingInput()
{
    if (HasPendingInput())
        Apply();
}

void TPropertyEdit::Apply()
{
    TKwProperty* property = Property;
    // The text is taken now, whatever becomes of it: the edit left after Enter writes it no second time,
    // and a write whose handlers move the focus away does not come back here.
    setModified(false);
    if (!property || !property->HasType() || !property->Instance || IsCut())
        return;
    const std::string input = text().toStdString();
    switch (property->Kind()) {
    case tkInteger: {
        // Whatever happens, the edit then shows what the property holds (a Byte given 300 holds 44;
        // text that is no number writes nothing), unless the write unbound this edit.
        std::int64_t value = 0;
        if (TryStrToInt64(input, value)) {
            TryWrite([&] {
                property->SetOrdValue(property->Instance, property->PropInfo, value);
            });
        }
        if (Property == property)
            UpdatePropertyValue();
        return;
    }
    case tkFloat: {
        double value = 0;
        if (TryStrToFloatAnySeparator(input, value)) {
            TryWrite([&] {
                property->SetFloatValue(property->Instance, property->PropInfo, value);
            });
        }
        if (Property == property)
            UpdatePropertyValue();
        return;
    }
    case tkString:
    case tkLString:
    case tkWString: {
        bool representable = true;
        const AnsiString bytes = unicodeToAnsi(text(), &representable);
        if (!representable) {
            QString refused;
            for (const char32_t c : text().toUcs4()) {
                unsigned char byte = 0;
                const QString character = QString::fromUcs4(&c, 1);
                if ((c > 0xFFFF || !unicodeToWindows1252(static_cast<char16_t>(c), byte))
                    && !refused.contains(character))
                    refused.append(character);
            }
            const QString message =
                tr("Der Text enthält Zeichen, die hier nicht gespeichert werden können: %1").arg(refused);
            if (isVisible())
                QToolTip::showText(mapToGlobal(rect().bottomLeft()), message, this);
            Refuse(message);
            // The refused text goes: the edit shows what the key holds, the message what was wrong.
            if (Property == property)
                UpdatePropertyValue();
            return;
        }
        if (!TryWrite([&] {
                property->SetStrValue(property->Instance, property->PropInfo, bytes);
            })
            && Property == property)
            UpdatePropertyValue();
        return;
    }
    default:
        return;
    }
}

bool TPropertyEdit::event(QEvent* event)
{
    if (event->type() == TPropertyRefreshEvent::type()) {
        UpdatePropertyValue();
        return true;
    }
    return QLineEdit::event(event);
}

void TPropertyEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The edit's own context menu takes the focus for a while: that is no leaving.
    if (event->reason() != Qt::PopupFocusReason)
        ApplyPendingInput();
}

void TPropertyEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && HasPendingInput()) {
        UpdatePropertyValue();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TPropertyEdit::inputTooLong()
{
    if (isReadOnly())
        return;
    const QString message =
        tr("Der Text ist zu lang: hier sind höchstens %1 Zeichen möglich, der Rest wurde nicht übernommen.")
            .arg(MaxEditableLength);
    if (isVisible())
        QToolTip::showText(mapToGlobal(rect().bottomLeft()), message, this);
    Refuse(message);
}

void TPropertyEdit::textEdited()
{
    if (!m_showing && ApplyOnChange)
        Apply();
}
