/*
 * A key cell that draws only its face colour and, when the key is active, a thick frame in the
 * active colour. Left presses and releases become clicked(), and left double clicks become
 * doubleClicked(); the caption and font colour are only stored.
 */
#include "layout/TLetterControl.h"

#include "layout/ColorConversion.h"

#include <QMouseEvent>
#include <QPainter>

TLetterControl::TLetterControl(QWidget* parent)
    : QWidget(parent)
    , KeyControl(*static_cast<QWidget*>(this))
{
    // Like every key, a cell never takes the keyboard focus from the program being typed into.
    setFocusPolicy(Qt::NoFocus);
}

void TLetterControl::SetColor(TColor color)
{
    m_color = color;
    // Only the colour is drawn, so only this setter asks for a repaint; the caption and font
    // colour setters do not.
    update();
}

void TLetterControl::SetCaption(const QString& caption)
{
    m_caption = caption;
}

void TLetterControl::SetFontColor(TColor color)
{
    m_fontColor = color;
}

void TLetterControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor face = colorFromTColor(m_color, palette());
    p.fillRect(rect(), face);
    if (Active()) {
        p.setPen(QPen(colorFromTColor(ActiveColor(), palette()), 5));
        p.setBrush(face);
        // The rectangle is one pixel smaller than the widget, so the outline lies on the last row
        // and column; the part of the 5-pixel pen that falls outside the widget is clipped.
        p.drawRect(QRect(0, 0, width() - 1, height() - 1));
    }
}

void TLetterControl::mousePressEvent(QMouseEvent* event)
{
    // A press with any other button clears the flag. For example, a right press while the left
    // button is held means the later left release does not click.
    m_pressed = event->button() == Qt::LeftButton;
}

void TLetterControl::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the cell does not click.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // The flag is cleared whatever the outcome, so each click needs a fresh press, and the signal
    // is the last thing done.
    m_pressed = false;
    if (click)
        emit clicked();
}

void TLetterControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The double click takes the place of the second click.
    m_pressed = false;
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}
