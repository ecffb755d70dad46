/*
 * Builds the bar of three side buttons and draws their arrow pictures at run time. The constructor
 * makes the up, small and down buttons, passes their clicks on as the bar's signals, and reports a
 * right-button release together with the button it happened on. Arrange stacks the buttons in
 * thirds of the given height and swaps their pictures between up/down and left/right arrows.
 */
#include "keyboard/windows/SideButtonBar.h"

#include "layout/TKwSpeedButton.h"

#include <QPainter>

namespace {

enum class Arrow
{
    Up,
    Down,
    Left,
    Right,
};

// The two pictures of a side button (normal and disabled) side by side, on white, which the button
// takes as its transparent colour.
QImage sideButtonGlyph(Arrow arrow)
{
    const int size = 16;
    // Two 16-pixel cells in one 32×16 image: the left cell is the normal picture (black), the
    // right one the disabled picture (grey).
    QImage image(2 * size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 2; ++i) {
        p.save();
        p.translate(i * size + size / 2.0, size / 2.0);
        // The chevrons are drawn pointing up, so the rotation about the cell's centre turns them:
        // 90° for right, 180° for down and 270° for left.
        p.rotate(arrow == Arrow::Up ? 0 : arrow == Arrow::Right ? 90 : arrow == Arrow::Down ? 180 : 270);
        p.setPen(Qt::NoPen);
        p.setBrush(i == 0 ? QColor(Qt::black) : QColor(128, 128, 128));
        // A double arrow: two chevrons.
        for (double y : {-5.0, 0.0}) {
            QPolygonF chevron({QPointF(-6, y + 5),
                               QPointF(0, y - 1),
                               QPointF(6, y + 5),
                               QPointF(6, y + 7.5),
                               QPointF(0, y + 1.5),
                               QPointF(-6, y + 7.5)});
            p.drawPolygon(chevron);
        }
        p.restore();
    }
    return image;
}

} // namespace

SideButtonBar::SideButtonBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sideButtonsWidget"));
    setFixedWidth(BarWidth);
    m_up = new TKwSpeedButton(this);
    m_small = new TKwSpeedButton(this);
    m_down = new TKwSpeedButton(this);
    m_up->setObjectName(QStringLiteral("moveUpSpeedButton"));
    m_small->setObjectName(QStringLiteral("smallModeSpeedButton"));
    m_down->setObjectName(QStringLiteral("moveDownSpeedButton"));
    for (TKwSpeedButton* b : {m_up, m_small, m_down}) {
        b->setFlat(true);
        // One pixel narrower than the bar (40 of 41), with a height of 20 that holds only until
        // the first Arrange.
        b->setGeometry(0, 0, BarWidth - 1, 20);
        // b is captured so that the signal names the button that was released.
        connect(b, &TKwSpeedButton::mouseReleased, this, [this, b](Qt::MouseButton button) {
            if (button == Qt::RightButton)
                emit rightButtonReleased(b);
        });
    }
    m_small->setCaption(QStringLiteral("\u25A1"));
    connect(m_up, &TKwSpeedButton::clicked, this, &SideButtonBar::upClicked);
    connect(m_small, &TKwSpeedButton::clicked, this, &SideButtonBar::smallClicked);
    connect(m_down, &TKwSpeedButton::clicked, this, &SideButtonBar::downClicked);
}

void SideButtonBar::Arrange(int height, bool vertical)
{
    // Integer division: a height of 100 gives three buttons of 33 at y 0, 33 and 66, so the last
    // pixel row stays empty.
    const int h = height / 3;
    m_up->setGeometry(0, 0, BarWidth - 1, h);
    m_small->setGeometry(0, h, BarWidth - 1, h);
    m_down->setGeometry(0, 2 * h, BarWidth - 1, h);
    m_vertical = vertical;
    m_up->setGlyph(sideButtonGlyph(vertical ? Arrow::Up : Arrow::Left));
    m_down->setGlyph(sideButtonGlyph(vertical ? Arrow::Down : Arrow::Right));
}
