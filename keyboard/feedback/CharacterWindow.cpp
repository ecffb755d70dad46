/*
 * Animates a character with two timers and keeps its window placed against an anchor widget. play
 * sets the frame list and starts the frame timer. nextFrame advances or loops; at the end of a
 * one-shot animation it hides the window when disappearing, and otherwise falls back to Speak or
 * Idle. The balloon timer ends a say: it shrinks the window back to the frame size, places it
 * again and returns to Idle. m_hiding keeps both paths from starting a looping animation once
 * disappear has begun.
 */
#include "keyboard/feedback/CharacterWindow.h"

#include "keyboard/windows/NoFocusWindow.h"
#include "layout/DrawnText.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace {
constexpr int kBalloonWidth = 220;
constexpr int kMargin = 4;
} // namespace

CharacterWindow::CharacterWindow(CharacterSheet sheet, QWidget* parent)
    : QWidget(parent)
    , m_sheet(std::move(sheet))
{
    setObjectName(QStringLiteral("characterWindow"));
    setWindowRole(QStringLiteral("character"));
    setWindowTitle(DrawnText::bounded(m_sheet.Name));
    // As the keyboard window: on top, and the program being typed into keeps the focus.
    NoFocusWindow::prepare(*this, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_frameTimer.setInterval(m_sheet.FrameMs);
    connect(&m_frameTimer, &QTimer::timeout, this, &CharacterWindow::nextFrame);
    m_balloonTimer.setSingleShot(true);
    connect(&m_balloonTimer, &QTimer::timeout, this, [this] {
        m_balloonVisible = false;
        resize(wantedSize());
        place();
        update();
        if (!m_hiding)
            play(QStringLiteral("Idle"), true);
    });
    resize(wantedSize());
}

void CharacterWindow::setAnchor(QWidget* anchor)
{
    // The event filter moves from the old anchor to the new one, so only the current anchor's
    // moves call place. m_anchor is a QPointer, so a destroyed anchor reads as null.
    if (m_anchor)
        m_anchor->removeEventFilter(this);
    m_anchor = anchor;
    if (m_anchor)
        m_anchor->installEventFilter(this);
    place();
}

void CharacterWindow::appear()
{
    m_hiding = false;
    place();
    show();
    play(QStringLiteral("Show"), false);
}

void CharacterWindow::say(const QString& text)
{
    m_balloonText = DrawnText::bounded(text, DrawnText::MaxMessage);
    m_balloonVisible = true;
    resize(wantedSize());
    place();
    if (!isVisible())
        show();
    update();
    // The balloon's time comes from the full text's length, not the bounded one: 20 characters
    // give 2500 + 80 × 20 = 4100 ms. Restarting the single-shot timer replaces an earlier
    // balloon's time.
    m_balloonTimer.start(balloonMs(static_cast<int>(text.size())));
    // While hiding, the text is still shown, but the Hide animation keeps running.
    if (!m_hiding)
        play(QStringLiteral("Speak"), true);
}

void CharacterWindow::disappear()
{
    m_hiding = true;
    m_balloonVisible = false;
    m_balloonTimer.stop();
    play(QStringLiteral("Hide"), false);
}

void CharacterWindow::play(const QString& name, bool loop)
{
    m_animationName = name;
    m_frames = m_sheet.animation(name);
    m_frameIndex = 0;
    m_loop = loop;
    m_frameTimer.start();
    update();
}

void CharacterWindow::nextFrame()
{
    // An animation the sheet lacks has no frames, so it ends at the first tick.
    if (++m_frameIndex < m_frames.size()) {
        update();
        return;
    }
    if (m_loop) {
        m_frameIndex = 0;
        update();
        return;
    }
    m_frameTimer.stop();
    if (m_hiding) {
        hide();
        return;
    }
    // After a one-shot animation such as Show, Speak continues if a balloon is up, otherwise Idle.
    play(m_balloonVisible ? QStringLiteral("Speak") : QStringLiteral("Idle"), true);
}

QSize CharacterWindow::wantedSize() const
{
    const QSize frame = m_sheet.FrameSize;
    return m_balloonVisible ? QSize(frame.width() + kBalloonWidth, frame.height()) : frame;
}

void CharacterWindow::place()
{
    if (!m_anchor)
        return;
    const QRect anchor = m_anchor->frameGeometry();
    const QScreen* screen = m_anchor->screen();
    const QRect available = screen ? screen->geometry() : QRect();
    const QSize size = wantedSize();
    // The right edges are aligned and the window sits above the anchor. An anchor spanning x
    // 100..899 with its top at y 500, and a 316×96 window (96 frame + 220 balloon), gives x = 900
    // − 316 = 584 and y = 404.
    int x = anchor.right() + 1 - size.width();
    int y = anchor.top() - size.height();
    if (available.isValid()) {
        // With no room above, the window goes just below the anchor. The bottom of the screen is
        // not checked.
        if (y < available.top())
            y = anchor.bottom() + 1;
        // The max keeps the clamp range valid when the window is wider than the screen, pinning it
        // to the left edge.
        x = std::clamp(x, available.left(), std::max(available.left(), available.right() + 1 - size.width()));
    }
    move(x, y);
}

bool CharacterWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_anchor && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        place();
    return QWidget::eventFilter(watched, event);
}

void CharacterWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    // When a one-shot animation ends while hiding, m_frameIndex stays one past the last frame, so
    // it is clamped. With no frames, frame 0 is drawn.
    const int index = m_frames.isEmpty() ? 0 : m_frames.value(std::min<qsizetype>(m_frameIndex, m_frames.size() - 1));
    p.drawImage(QPoint(0, 0), m_sheet.frame(index));
    if (!m_balloonVisible)
        return;
    // The balloon fills the area right of the frame, inset by the margin and as tall as the frame:
    // for 96-pixel frames that is x 100, y 4, 212×88.
    const QRect balloon(m_sheet.FrameSize.width() + kMargin,
                        kMargin,
                        kBalloonWidth - 2 * kMargin,
                        m_sheet.FrameSize.height() - 2 * kMargin);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(balloon, 10, 10);
    // The balloon's tail points at the character's mouth.
    QPolygonF tail;
    tail << QPointF(balloon.left() + 1, balloon.center().y() - 8)
         << QPointF(m_sheet.FrameSize.width() - 10, balloon.center().y() + 4)
         << QPointF(balloon.left() + 1, balloon.center().y() + 8);
    path.addPolygon(tail);
    // simplified merges the tail into the rounded rectangle, so one outline is drawn with no line
    // between them.
    path = path.simplified();
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(255, 255, 225));
    p.drawPath(path);
    p.setPen(Qt::black);
    p.drawText(balloon.adjusted(8, 6, -8, -6), Qt::AlignCenter | Qt::TextWordWrap, m_balloonText);
}
