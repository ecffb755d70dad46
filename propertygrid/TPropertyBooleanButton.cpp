#include "propertygrid/TPropertyBooleanButton.h"

#include "layout/ColorConversion.h"
#include "persistence/Kwobjecttools.h"
#include "propertygrid/TKwProperty.h"
#include "propertygrid/TPropertyRefreshEvent.h"

TPropertyBooleanButton::TPropertyBooleanButton(QWidget* parent)
    : QToolButton(parent)
    , CheckColor(clGreen)
    , UncheckColor(clGreen)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SetChecked(false);
    connect(this, &QToolButton::clicked, this, &TPropertyBooleanButton::clickedByUser);
}

void TPropertyBooleanButton::Bind(TKwProperty* property)
{
    Property = property;
    if (!property || !property->HasType() || !property->Instance)
        return;
    SetChecked((GetOrdPropValue(property->Instance, property->PropInfo) & 0xFF) != 0);
}

void TPropertyBooleanButton::UpdatePropertyValue()
{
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
    const bool checked = m_checked;
    TryWrite([&] {
        property->SetOrdValue(property->Instance, property->PropInfo, checked ? 1 : 0);
    });
}

void TPropertyBooleanButton::UpdateGlyph()
{
    const QPixmap& glyph = m_checked ? CheckBitmap : UncheckBitmap;
    if (!glyph.isNull()) {
        setIcon(QIcon(glyph));
        QPalette p = palette();
        p.setColor(QPalette::ButtonText, colorFromTColor(m_checked ? CheckColor : UncheckColor, p));
        setPalette(p);
    }
    update();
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

bool TPropertyBooleanButton::event(QEvent* event)
{
    if (event->type() == TPropertyRefreshEvent::type()) {
        UpdatePropertyValue();
        return true;
    }
    return QToolButton::event(event);
}

void TPropertyBooleanButton::clickedByUser()
{
    SetChecked(!m_checked);
    UpdateGlyph();
    if (ApplyOnChange)
        Apply();
}
