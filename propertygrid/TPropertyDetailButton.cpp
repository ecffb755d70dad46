#include "propertygrid/TPropertyDetailButton.h"

#include "layout/ColorConversion.h"
#include "propertygrid/TPropertyRefreshEvent.h"

TPropertyDetailButton::TPropertyDetailButton(QWidget* parent)
    : QToolButton(parent)
    , CloseColor(clGreen)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(this, &QToolButton::clicked, this, &TPropertyDetailButton::clickedByUser);
}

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
    if (value != m_opened) {
        m_opened = value;
        if (OnOpenedChange) {
            // The handler may rebuild the grid and release this button (deleted later, not now).
            const auto handler = OnOpenedChange;
            handler(this, value, Property);
        }
        UpdateGlyph();
    }
    update();
}

void TPropertyDetailButton::UpdateGlyph()
{
    const QPixmap& glyph = m_opened ? OpenBitmap : CloseBitmap;
    if (!glyph.isNull()) {
        setIcon(QIcon(glyph));
        QPalette p = palette();
        p.setColor(QPalette::ButtonText, colorFromTColor(m_opened ? OpenColor : CloseColor, p));
        setPalette(p);
    }
    update();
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
    if (event->type() == TPropertyRefreshEvent::type()) {
        UpdatePropertyValue();
        return true;
    }
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        UpdateGlyph();
    return QToolButton::event(event);
}

void TPropertyDetailButton::clickedByUser()
{
    SetOpened(!m_opened);
}
