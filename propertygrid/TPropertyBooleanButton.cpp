/*
 * Shows a Boolean property as a two-state button. Bind reads the property's ordinal value into
 * m_checked and picks the caption. A user click flips the state, redraws the glyph and, when
 * ApplyOnChange is set, writes 1 or 0 back through TryWrite.
 */
#include "propertygrid/TPropertyBooleanButton.h"

#include "layout/ColorConversion.h"
#include "persistence/Kwobjecttools.h"
#include "propertygrid/TKwProperty.h"

TPropertyBooleanButton::TPropertyBooleanButton(QWidget* parent)
    : TwoStateGlyphButton(parent)
    , CheckColor(clGreen)
    , UncheckColor(clGreen)
{
    SetChecked(false);
}

void TPropertyBooleanButton::Bind(TKwProperty* property)
{
    Property = property;
    if (!property || !property->HasType() || !property->Instance)
        return;
    // Only the low byte counts: a stored ordinal of 256 shows as unchecked, while 1 or 255 shows
    // as checked.
    SetChecked((GetOrdPropValue(property->Instance, property->PropInfo) & 0xFF) != 0);
}

void TPropertyBooleanButton::UpdatePropertyValue()
{
    // Bind only sets the state and caption, so the glyph has to be redrawn here as well.
    Bind(Property);
    UpdateGlyph();
}

void TPropertyBooleanButton::SetChecked(bool value)
{
    m_checked = value;
    setText(value ? CaptionTrue : CaptionFalse);
}

void TPropertyBooleanButton::Apply()
{
    TKwProperty* property = Property;
    if (!property || !property->HasType() || !property->Instance)
        return;
    // The state is taken once before the write, so the lambda writes the value that was current
    // when Apply began.
    const bool checked = m_checked;
    TryWrite([&] {
        property->SetOrdValue(property->Instance, property->PropInfo, checked ? 1 : 0);
    });
}

void TPropertyBooleanButton::UpdateGlyph()
{
    showStateGlyph(m_checked ? CheckBitmap : UncheckBitmap, m_checked ? CheckColor : UncheckColor);
}

void TPropertyBooleanButton::SetCheckBitmap(const QPixmap& bitmap)
{
    CheckBitmap = bitmap;
    UpdateGlyph();
}

void TPropertyBooleanButton::SetUncheckBitmap(const QPixmap& bitmap)
{
    UncheckBitmap = bitmap;
    UpdateGlyph();
}

void TPropertyBooleanButton::clickedByUser()
{
    // The state flips and the glyph is redrawn before the write, so the button shows the new value
    // even if the write is refused.
    SetChecked(!m_checked);
    UpdateGlyph();
    if (ApplyOnChange)
        Apply();
}
