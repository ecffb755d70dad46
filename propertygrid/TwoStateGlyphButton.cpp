/*
 * Connects a flat tool button to the subclass behind it. A click is passed on to clickedByUser,
 * and showStateGlyph swaps the icon and the button-text colour. The grid's refresh event becomes
 * UpdatePropertyValue instead of reaching QToolButton.
 */
#include "propertygrid/TwoStateGlyphButton.h"

#include "layout/ColorConversion.h"
#include "propertygrid/TPropertyRefreshEvent.h"

TwoStateGlyphButton::TwoStateGlyphButton(QWidget* parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(this, &QToolButton::clicked, this, [this] {
        clickedByUser();
    });
}

void TwoStateGlyphButton::showStateGlyph(const QPixmap& glyph, TColor textColor)
{
    if (!glyph.isNull()) {
        setIcon(QIcon(glyph));
        QPalette p = palette();
        p.setColor(QPalette::ButtonText, colorFromTColor(textColor, p));
        setPalette(p);
    }
    update();
}

bool TwoStateGlyphButton::event(QEvent* event)
{
    // Returning true consumes the refresh event, so QToolButton never handles it.
    if (event->type() == TPropertyRefreshEvent::type()) {
        UpdatePropertyValue();
        return true;
    }
    return QToolButton::event(event);
}
