/*
 * Implements a keyboard key as a speed button that paints itself in the classic raised or flat
 * look and runs its own press, drag and release logic. While m_dragging is set, the mouse handlers
 * move m_state between up, down and exclusive. A release inside a grouped button toggles m_down,
 * and a release inside any button emits clicked. Buttons with the same non-zero group index under
 * one parent widget reach each other through tellGroup and groupButtonPressed, so a button going
 * down releases the others. Painting draws the frame, then the glyph and caption placed by
 * drawGlyphAndCaption, then an optional mark or extra border.
 */
#include "layout/TKwSpeedButton.h"

#include "layout/ColorConversion.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QShortcutEvent>
#include <QStyle>

namespace {

// One-pixel edge of the classic look: top and left lines in one colour, bottom and right lines in the
// other, the bottom-right colour owning the bottom-left and top-right corner pixels.
void drawEdge(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    // Empty rectangles draw nothing. A 1×1 rectangle gets only the bottom-right colour, because
    // its top and left lines have length 0.
    if (r.width() <= 0 || r.height() <= 0)
        return;
    // The top and left lines stop one pixel short. For a 23×22 rectangle the top line covers x 0
    // to 21, and the right line, at x 22, covers y 0 to 21.
    painter.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
}

// Outline of a rounded rectangle given the classic way: the box (left, top) to (right, bottom) with the
// right and bottom edges excluded, and the width and height of the ellipse that rounds its corners.
// The pen is centred on the box's outermost pixels, so odd widths land on whole pixels at any scale.
void drawRoundRectOutline(QPainter& painter,
                          int left,
                          int top,
                          int right,
                          int bottom,
                          int ellipseWidth,
                          int ellipseHeight,
                          int penWidth,
                          const QColor& color)
{
    // A fully transparent colour (alpha 0) draws nothing at all.
    if (color.alpha() == 0)
        return;
    const int width = std::max(penWidth, 1);
    // An odd pen straddles pixel boundaries, so the half-pixel inset puts its centre on pixel
    // centres and a 1- or 5-pixel line covers whole pixels; even widths stay on the grid lines.
    const qreal inset = width % 2 ? 0.5 : 0.0;
    // With left 4 and right 18 (excluded) the pen centre runs from x 4.5 to 17.5, the centres of
    // pixels 4 and 17.
    const QRectF box(QPointF(left + inset, top + inset), QPointF(right - inset, bottom - inset));
    QPen pen(color, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (ellipseWidth > 0 && ellipseHeight > 0)
        painter.drawRoundedRect(box, ellipseWidth / 2.0, ellipseHeight / 2.0, Qt::AbsoluteSize);
    else
        painter.drawRect(box);
    painter.restore();
}

// A rectangle given by its edges, the right and bottom ones excluded.
QRect edgesRect(int left, int top, int right, int bottom)
{
    // Turns excluded edges into a size: edges 0, 0, 22, 21 give a 22×21 rectangle.
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

TKwSpeedButton::TKwSpeedButton(QWidget* parent)
    : QWidget(parent)
{
    // The keyboard must never take the focus from the program it types into.
    setFocusPolicy(Qt::NoFocus);
    // Moves without a pressed button raise mouseMoved and keep hot tracking right when an enter
    // notice was missed.
    setMouseTracking(true);
    // Same size as sizeHint: 23×22 pixels.
    resize(23, 22);
}

TKwSpeedButton::~TKwSpeedButton() = default;

Qt::MouseButtons TKwSpeedButton::clickButtons() const
{
    return m_clickButtons;
}

void TKwSpeedButton::setClickButtons(Qt::MouseButtons buttons)
{
    m_clickButtons = buttons;
}

const TKwSpeedButtonExtraBorderOptions& TKwSpeedButton::extraBorder() const
{
    return m_extraBorder;
}

void TKwSpeedButton::setExtraBorder(const TKwSpeedButtonExtraBorderOptions& options)
{
    if (options == m_extraBorder)
        return;
    m_extraBorder.Assign(&options);
    update();
}

bool TKwSpeedButton::uniCode() const
{
    return m_uniCode;
}

void TKwSpeedButton::setUniCode(bool on)
{
    if (on == m_uniCode)
        return;
    m_uniCode = on;
    update();
}

const QString& TKwSpeedButton::uniCodeCaption() const
{
    return m_uniCodeCaption;
}

void TKwSpeedButton::setUniCodeCaption(const QString& caption)
{
    if (caption == m_uniCodeCaption)
        return;
    m_uniCodeCaption = caption;
    update();
}

const QString& TKwSpeedButton::caption() const
{
    return m_caption;
}

void TKwSpeedButton::setCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    // The mnemonic is taken from m_caption only, even while uniCode makes the other caption the
    // drawn one.
    updateMnemonic();
    update();
}

QString TKwSpeedButton::drawnCaption() const
{
    // Uses the Unicode caption when uniCode is on, passed through DrawnText::bounded with
    // MaxDrawnCaption.
    return DrawnText::bounded(m_uniCode ? m_uniCodeCaption : m_caption, MaxDrawnCaption);
}

bool TKwSpeedButton::allowAllUp() const
{
    return m_allowAllUp;
}

void TKwSpeedButton::setAllowAllUp(bool allow)
{
    m_allowAllUp = allow;
    // Each sibling in the group copies this button's allowAllUp in groupButtonPressed, so the
    // setting spreads to the whole group.
    tellGroup();
}

int TKwSpeedButton::groupIndex() const
{
    return m_groupIndex;
}

void TKwSpeedButton::setGroupIndex(int index)
{
    m_groupIndex = index;
    // Joining a group while down makes any other down button of that group go up; group 0 reaches
    // no one.
    tellGroup();
}

bool TKwSpeedButton::isDown() const
{
    return m_down;
}

void TKwSpeedButton::setDown(bool down)
{
    // Group 0 buttons never stay down: they act as plain push buttons.
    if (m_groupIndex == 0)
        down = false;
    if (down == m_down)
        return;
    // A group that must keep one button down lets a button go up only when another one goes down.
    if (m_down && !m_allowAllUp)
        return;
    // Down is shown with the exclusive image; bsDown is used only while the mouse holds a press.
    m_down = down;
    m_state = down ? bsExclusive : bsUp;
    // When the button is disabled, this replaces the state just set with bsDisabled.
    syncEnabledState();
    update();
    // Only going down is announced, and it makes the group's other down buttons go up.
    if (down)
        tellGroup();
}

bool TKwSpeedButton::drawMarked() const
{
    return m_drawMarked;
}

void TKwSpeedButton::setDrawMarked(bool on)
{
    if (on == m_drawMarked)
        return;
    m_drawMarked = on;
    update();
}

bool TKwSpeedButton::isFlat() const
{
    return m_flat;
}

void TKwSpeedButton::setFlat(bool flat)
{
    if (flat == m_flat)
        return;
    m_flat = flat;
    update();
}

std::uint8_t TKwSpeedButton::halfTransparency() const
{
    return m_halfTransparency;
}

void TKwSpeedButton::setHalfTransparency(std::uint8_t value)
{
    if (value == m_halfTransparency)
        return;
    m_halfTransparency = value;
    update();
}

bool TKwSpeedButton::isTransparent() const
{
    return m_transparent;
}

void TKwSpeedButton::setTransparent(bool transparent)
{
    if (transparent == m_transparent)
        return;
    m_transparent = transparent;
    update();
}

const QImage& TKwSpeedButton::glyph() const
{
    return m_glyph.glyph();
}

void TKwSpeedButton::setGlyph(const QImage& bitmap)
{
    // The glyph object drops its built state images, so the next paint makes them anew from the
    // new bitmap.
    m_glyph.setGlyph(bitmap);
    update();
}

int TKwSpeedButton::numGlyphs() const
{
    return m_glyph.numGlyphs();
}

void TKwSpeedButton::setNumGlyphs(int count)
{
    // True only for a real change of the count, so an unchanged count causes no repaint.
    if (m_glyph.setNumGlyphs(count))
        update();
}

TButtonLayout TKwSpeedButton::buttonLayout() const
{
    return m_layout;
}

void TKwSpeedButton::setButtonLayout(TButtonLayout layout)
{
    if (layout == m_layout)
        return;
    m_layout = layout;
    update();
}

int TKwSpeedButton::margin() const
{
    return m_margin;
}

void TKwSpeedButton::setMargin(int margin)
{
    // -1 means automatic placement; values below -1 are ignored.
    if (margin == m_margin || margin < -1)
        return;
    m_margin = margin;
    update();
}

int TKwSpeedButton::spacing() const
{
    return m_spacing;
}

void TKwSpeedButton::setSpacing(int spacing)
{
    if (spacing == m_spacing)
        return;
    m_spacing = spacing;
    update();
}

TColor TKwSpeedButton::color() const
{
    return m_color;
}

void TKwSpeedButton::setColor(TColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

TColor TKwSpeedButton::fontColor() const
{
    return m_fontColor;
}

void TKwSpeedButton::setFontColor(TColor color)
{
    if (color == m_fontColor)
        return;
    m_fontColor = color;
    update();
}

TButtonState TKwSpeedButton::state() const
{
    return m_state;
}

bool TKwSpeedButton::isDragging() const
{
    return m_dragging;
}

bool TKwSpeedButton::isMouseInControl() const
{
    return m_mouseInControl;
}

QSize TKwSpeedButton::sizeHint() const
{
    return {23, 22};
}

void TKwSpeedButton::click()
{
    // Emits the signal only; the button's state and group stay as they are.
    emit clicked();
}

bool TKwSpeedButton::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut) {
        const auto* shortcut = static_cast<QShortcutEvent*>(event);
        // Only the shortcut grabbed for this caption's mnemonic is handled here, and it is
        // reported as handled even when the button is disabled or hidden and does not click.
        if (m_mnemonicId != 0 && shortcut->shortcutId() == m_mnemonicId) {
            // isVisible() is false as long as any parent is hidden.
            if (isEnabled() && isVisible())
                click();
            return true;
        }
    }
    return QWidget::event(event);
}

void TKwSpeedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintButton(painter);
}

void TKwSpeedButton::paintButton(QPainter& painter)
{
    // Rechecked at every paint so that a disabled button is always drawn in bsDisabled.
    syncEnabledState();
    const QPalette& pal = palette();
    auto sys = [&pal](TColor c) {
        return colorFromTColor(c, pal);
    };
    painter.setFont(font());

    // Both a held press (bsDown) and a latched group button (bsExclusive) draw sunken and shift
    // the content by one pixel.
    const bool pushed = m_state == bsDown || m_state == bsExclusive;
    QRect face = rect();
    if (!m_flat) {
        // The face inside the two edge rings: for the default 23×22 size, 19×18 pixels at (2, 2).
        painter.fillRect(face.adjusted(2, 2, -2, -2), sys(clBtnFace));
        const QRect inner = face.adjusted(1, 1, -1, -1);
        if (pushed) {
            // Sunken: dark colours top-left and light ones bottom-right, the reverse of the raised
            // look below.
            drawEdge(painter, face, sys(cl3DDkShadow), sys(clBtnHighlight));
            drawEdge(painter, inner, sys(clBtnShadow), sys(cl3DLight));
        } else {
            drawEdge(painter, face, sys(clBtnHighlight), sys(cl3DDkShadow));
            drawEdge(painter, inner, sys(cl3DLight), sys(clBtnShadow));
        }
        // From here on, face is the content area inside both edge rings.
        face.adjust(2, 2, -2, -2);
        // A coloured face also covers the inner top and left edge lines.
        if (m_color != clBtnFace)
            painter.fillRect(face.adjusted(-1, -1, 0, 0), sys(m_color));
    } else {
        // Fills five nested rectangles, each one pixel smaller on every side, so red, green, blue
        // and white are left as one-pixel rings around a black middle.
        if (m_halfTransparency > 0) {
            const TColor rings[] = {clRed, clGreen, clBlue, clWhite, clBlack};
            int i = 0;
            for (TColor ring : rings) {
                painter.fillRect(edgesRect(i, i, width() - 1 - i, height() - 1 - i), sys(ring));
                ++i;
            }
        }
        // A flat button shows a frame only when pushed, or when hovered while not disabled;
        // otherwise it gets only its colour, or nothing when transparent.
        if (pushed || (m_mouseInControl && m_state != bsDisabled)) {
            if (!m_transparent)
                painter.fillRect(face.adjusted(1, 1, -1, -1), sys(clBtnFace));
            if (pushed)
                drawEdge(painter, face, sys(clBtnShadow), sys(clBtnHighlight));
            else
                drawEdge(painter, face, sys(clBtnHighlight), sys(clBtnShadow));
        } else if (!m_transparent) {
            painter.fillRect(face, sys(m_color));
        }
        // A flat button's frame is one pixel wide, so the content area shrinks by one on each
        // side.
        face.adjust(1, 1, -1, -1);
    }

    QPoint offset(0, 0);
    if (pushed) {
        // A latched button gets a dithered highlight over its face, except a flat one under the
        // cursor.
        if (m_state == bsExclusive && (!m_flat || !m_mouseInControl)) {
            painter.fillRect(face, sys(clBtnFace));
            // Dense4Pattern covers every other pixel, which gives the checkered highlight over the
            // button face.
            painter.fillRect(face, QBrush(sys(clBtnHighlight), Qt::Dense4Pattern));
        }
        offset = QPoint(1, 1);
    }

    drawGlyphAndCaption(painter, face, offset);

    if (m_drawMarked) {
        const int w = width();
        const int h = height();
        // The mark is two outlines 4 pixels in from the edges: a 5-pixel line in the font colour
        // with a 1-pixel white line centred on it.
        drawRoundRectOutline(painter, 4, 4, w - 5, h - 5, 30, 30, 5, sys(m_fontColor));
        drawRoundRectOutline(painter, 4, 4, w - 5, h - 5, 30, 30, 1, sys(clWhite));
    } else if (m_extraBorder.DrawExtraBorder) {
        // The round percent is used directly as the ellipse width and height in pixels.
        const int m = m_extraBorder.ExtraBorderMargin;
        const int r = m_extraBorder.ExtraBorderRoundPercent;
        // Right and bottom are excluded edges: for width 23 and margin 2 the outline is centred on
        // pixels 2 to 19.
        const int right = width() - m - 1;
        const int bottom = height() - m - 1;
        // The second outline is drawn first, so the main one lies on top of it.
        if (m_extraBorder.ExtraBorderSecondWidth > 0)
            drawRoundRectOutline(painter,
                                 m,
                                 m,
                                 right,
                                 bottom,
                                 r,
                                 r,
                                 m_extraBorder.ExtraBorderSecondWidth,
                                 sys(m_extraBorder.ExtraBorderSecondColor));
        drawRoundRectOutline(
            painter, m, m, right, bottom, r, r, m_extraBorder.ExtraBorderWidth, sys(m_extraBorder.ExtraBorderColor));
    }
}

void TKwSpeedButton::drawGlyphAndCaption(QPainter& painter, const QRect& face, const QPoint& offset)
{
    const QString text = drawnCaption();
    // The & marker is drawn underlined only when the style asks for it; otherwise it is hidden.
    const int textFlags =
        style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this) ? Qt::TextShowMnemonic : Qt::TextHideMnemonic;
    TButtonLayout layout = m_layout;
    // In a right-to-left layout, left and right swap; top and bottom stay.
    if (layoutDirection() == Qt::RightToLeft) {
        if (layout == blGlyphLeft)
            layout = blGlyphRight;
        else if (layout == blGlyphRight)
            layout = blGlyphLeft;
    }

    const QSize client = face.size();
    const QSize glyphSize = m_glyph.imageSize();
    const QSize textSize = text.isEmpty() ? QSize(0, 0) : painter.fontMetrics().size(textFlags, text);
    const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;

    QPoint glyphPos;
    QPoint textPos;
    if (horizontal) {
        // On the cross axis both parts are centred, rounding up: client 18 with glyph 16 gives 1,
        // and with glyph 15 gives (18 - 15 + 1) / 2 = 2.
        glyphPos.setY((client.height() - glyphSize.height() + 1) / 2);
        textPos.setY((client.height() - textSize.height() + 1) / 2);
    } else {
        glyphPos.setX((client.width() - glyphSize.width() + 1) / 2);
        textPos.setX((client.width() - textSize.width() + 1) / 2);
    }

    const int clientLength = horizontal ? client.width() : client.height();
    const int glyphLength = horizontal ? glyphSize.width() : glyphSize.height();
    const int textLength = horizontal ? textSize.width() : textSize.height();
    int margin = m_margin;
    int spacing = m_spacing;
    // Spacing only separates two parts: with no text or no glyph it is zero.
    if (textSize.width() == 0 || glyphSize.width() == 0)
        spacing = 0;
    if (margin == -1) {
        if (spacing == -1) {
            // Both automatic: margin, spacing and the gap left on the far side each get a third of
            // the free length.
            margin = (clientLength - glyphLength - textLength) / 3;
            spacing = margin;
        } else {
            // Only the margin automatic: the pair is centred. For client 19, glyph 16 and no text:
            // (19 - 16 + 1) / 2 = 2.
            margin = (clientLength - glyphLength - spacing - textLength + 1) / 2;
        }
    } else if (spacing == -1) {
        // Only spacing automatic: half of what is left after the margin, so the far gap equals the
        // spacing.
        spacing = (clientLength - margin - glyphLength - textLength) / 2;
    }

    switch (layout) {
    case blGlyphLeft:
        glyphPos.setX(margin);
        textPos.setX(glyphPos.x() + glyphSize.width() + spacing);
        break;
    case blGlyphRight:
        // Measured from the right edge, so the margin counts from the side the glyph sits on.
        glyphPos.setX(client.width() - margin - glyphSize.width());
        textPos.setX(glyphPos.x() - spacing - textSize.width());
        break;
    case blGlyphTop:
        glyphPos.setY(margin);
        textPos.setY(glyphPos.y() + glyphSize.height() + spacing);
        break;
    case blGlyphBottom:
        glyphPos.setY(client.height() - margin - glyphSize.height());
        textPos.setY(glyphPos.y() - spacing - textSize.height());
        break;
    }

    const QPalette& pal = palette();
    if (!glyphSize.isEmpty()) {
        const QRect target(face.topLeft() + glyphPos + offset, glyphSize);
        // Behind the glyph's transparent pixels a latched button keeps its dither pattern; other
        // buttons show the button face there unless they are transparent.
        if (!m_transparent && m_state != bsExclusive)
            painter.fillRect(target, colorFromTColor(clBtnFace, pal));
        painter.drawImage(target, m_glyph.stateImage(m_state, pal));
    }

    if (!text.isEmpty()) {
        const QRect bounds(face.topLeft() + textPos + offset, textSize);
        const int flags = Qt::AlignCenter | textFlags;
        // Disabled text is embossed: highlight one pixel right and down, then shadow in place on
        // top.
        if (m_state == bsDisabled) {
            painter.setPen(colorFromTColor(clBtnHighlight, pal));
            painter.drawText(bounds.translated(1, 1), flags, text);
            painter.setPen(colorFromTColor(clBtnShadow, pal));
            painter.drawText(bounds, flags, text);
        } else {
            painter.setPen(colorFromTColor(m_fontColor, pal));
            painter.drawText(bounds, flags, text);
        }
    }
}

void TKwSpeedButton::mousePressEvent(QMouseEvent* event)
{
    // Handlers of the signal may delete the button; the QPointer notices that, and the handler
    // stops before touching members.
    const QPointer<TKwSpeedButton> self(this);
    emit mousePressed(event->button(), event->modifiers(), event->position().toPoint());
    if (!self)
        return;
    // Only buttons in clickButtons start a press, while the signal above goes out for every
    // button.
    if ((m_clickButtons & event->button()) && isEnabled()) {
        // A button already down keeps its exclusive look while held; m_dragging alone records the
        // press.
        if (!m_down) {
            m_state = bsDown;
            update();
        }
        m_dragging = true;
    }
}

void TKwSpeedButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt delivers the second press of a double click as this event in place of a press. It is a press
    // all the same: two fast clicks on a key type twice.
    const QPointer<TKwSpeedButton> self(this);
    mousePressEvent(event);
    if (!self)
        return;
    // Emitted only for a left double click on a button that is latched down.
    if (event->button() == Qt::LeftButton && m_down)
        emit doubleClicked();
}

void TKwSpeedButton::mouseMoveEvent(QMouseEvent* event)
{
    const QPointer<TKwSpeedButton> self(this);
    emit mouseMoved(event->buttons(), event->modifiers(), event->position().toPoint());
    if (!self)
        return;
    if (m_dragging) {
        // While dragging, the state follows the cursor: pressed inside and resting outside; a
        // latched button looks exclusive either way.
        TButtonState newState = m_down ? bsExclusive : bsUp;
        if (isInside(event->position()))
            newState = m_down ? bsExclusive : bsDown;
        if (newState != m_state) {
            m_state = newState;
            update();
        }
    } else if (!m_mouseInControl) {
        // Without a press, a move can only turn hot tracking on; turning it off is left to leave
        // and release.
        updateTracking(rect().contains(event->position().toPoint()));
    }
}

void TKwSpeedButton::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointer<TKwSpeedButton> self(this);
    const QPointF pos = event->position();
    emit mouseReleased(event->button(), event->modifiers(), pos.toPoint());
    // A release without a press started here (another mouse button, or disabled at the press) only
    // emits the signal.
    if (!self || !m_dragging)
        return;
    m_dragging = false;
    const bool inside = isInside(pos);
    // Group 0: back up, and hover cleared; updateTracking below sets it again if the cursor is
    // still over the button.
    if (m_groupIndex == 0) {
        m_state = bsUp;
        m_mouseInControl = false;
    } else if (inside) {
        // Toggles the grouped button; going up is refused by setDown when allowAllUp is off.
        setDown(!m_down);
    } else {
        // Also when no move outside was reported before the release.
        m_state = m_down ? bsExclusive : bsUp;
    }
    update();
    if (inside) {
        // A release inside emits clicked, whose handlers may delete the button, hence the check
        // after it.
        click();
        if (!self)
            return;
    }
    // Hover is worked out again from the release point, since leave events were ignored while
    // dragging.
    updateTracking(rect().contains(pos.toPoint()));
}

void TKwSpeedButton::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    // Hover starts only for flat, enabled buttons, and not while a widget has grabbed the mouse.
    if (m_flat && !m_mouseInControl && isEnabled() && !QWidget::mouseGrabber()) {
        m_mouseInControl = true;
        update();
    }
}

void TKwSpeedButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (m_flat && m_mouseInControl && isEnabled() && !m_dragging) {
        m_mouseInControl = false;
        update();
    }
}

void TKwSpeedButton::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::EnabledChange:
        syncEnabledState();
        // A button enabled with the cursor already over it gets its hover look at once.
        updateTracking(underMouse());
        update();
        break;
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        // The disabled image is made from the palette's button colours.
        m_glyph.releaseImages();
        update();
        break;
    case QEvent::FontChange:
    case QEvent::LayoutDirectionChange:
        update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

void TKwSpeedButton::tellGroup()
{
    if (m_groupIndex == 0 || !parentWidget())
        return;
    // Only direct children of the same parent form a group; buttons with the same index in other
    // containers are not reached.
    const auto siblings = parentWidget()->findChildren<TKwSpeedButton*>(Qt::FindDirectChildrenOnly);
    for (TKwSpeedButton* sibling : siblings)
        sibling->groupButtonPressed(m_groupIndex, this);
}

void TKwSpeedButton::groupButtonPressed(int groupIndex, TKwSpeedButton* sender)
{
    if (groupIndex != m_groupIndex || sender == this)
        return;
    if (sender->m_down && m_down) {
        m_down = false;
        m_state = bsUp;
        syncEnabledState();
        update();
    }
    // Every member takes the sender's allowAllUp, so all buttons of the group hold the same
    // setting.
    m_allowAllUp = sender->m_allowAllUp;
}

void TKwSpeedButton::syncEnabledState()
{
    if (!isEnabled()) {
        m_state = bsDisabled;
        m_dragging = false;
    } else if (m_state == bsDisabled) {
        // Leaving the disabled state brings back the latched look only for grouped buttons that
        // are down.
        m_state = m_down && m_groupIndex != 0 ? bsExclusive : bsUp;
    }
}

void TKwSpeedButton::updateTracking(bool cursorOver)
{
    // Only flat, enabled buttons track the cursor, and only a real change repaints.
    if (!m_flat || !isEnabled() || cursorOver == m_mouseInControl)
        return;
    m_mouseInControl = cursorOver;
    update();
}

bool TKwSpeedButton::isInside(const QPointF& pos) const
{
    // The bottom edge itself still counts as inside, the right edge does not, as the classic speed
    // button has always tested it.
    return pos.x() >= 0 && pos.x() < width() && pos.y() >= 0 && pos.y() <= height();
}

void TKwSpeedButton::updateMnemonic()
{
    if (m_mnemonicId != 0) {
        releaseShortcut(m_mnemonicId);
        m_mnemonicId = 0;
    }
    // A caption "&Del" gives Alt+D. The old shortcut is released first, so the button holds at
    // most one.
    const QKeySequence mnemonic = QKeySequence::mnemonic(m_caption);
    if (!mnemonic.isEmpty())
        m_mnemonicId = grabShortcut(mnemonic);
}
