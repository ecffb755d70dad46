/*
 * Keeps an opened or closed state for a set or class row and shows the matching glyph and colour.
 * A click flips Opened. SetOpened calls OnOpenedChange with the bound property and then redraws.
 * Bind and UpdatePropertyValue never touch the property's value.
 */
#include "propertygrid/TPropertyDetailButton.h"

#include "layout/ColorConversion.h"

#include <QEvent>

TPropertyDetailButton::TPropertyDetailButton(QWidget* parent)
    : TwoStateGlyphButton(parent)
    , CloseColor(clGreen)
{}

void TPropertyDetailButton::Bind(TKwProperty* property)
{
    Property = property;
}

void TPropertyDetailButton::UpdatePropertyValue()
{
    UpdateGlyph();
}

void TPropertyDetailButton::SetOpened(bool value)
{
    // The handler runs only on a real change, so setting the same value twice reports nothing.
    if (value != m_opened) {
        m_opened = value;
        if (OnOpenedChange) {
            // The handler may rebuild the grid and release this button (deleted later, not now).
            const auto handler = OnOpenedChange;
            handler(this, value, Property);
        }
        UpdateGlyph();
    }
    // The repaint is requested even when the value did not change.
    update();
}

void TPropertyDetailButton::UpdateGlyph()
{
    showStateGlyph(m_opened ? OpenBitmap : CloseBitmap, m_opened ? OpenColor : CloseColor);
}

void TPropertyDetailButton::SetOpenBitmap(const QPixmap& bitmap)
{
    OpenBitmap = bitmap;
    UpdateGlyph();
}

void TPropertyDetailButton::SetCloseBitmap(const QPixmap& bitmap)
{
    CloseBitmap = bitmap;
    UpdateGlyph();
}

bool TPropertyDetailButton::event(QEvent* event)
{
    // The glyph is refreshed each time the button is shown or hidden within its parent, and then
    // the base handles the event as usual.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        UpdateGlyph();
    return TwoStateGlyphButton::event(event);
}

void TPropertyDetailButton::clickedByUser()
{
    SetOpened(!m_opened);
}
