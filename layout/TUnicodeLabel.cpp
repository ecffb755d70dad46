/*
 * Paints and measures a label's caption. Each setter stores a value only when it changes, then
 * schedules a repaint and, for values that affect the size, resizes the label when auto size is
 * on. paintEvent measures first to place the text vertically and then draws; sizeHint measures
 * through the same DoDrawText path, so auto size and painting agree. The caption's '&' mnemonic is
 * held as a grabbed shortcut, renewed whenever the caption, the accelerator option or the focus
 * control changes, and the shortcut event moves the focus to that control.
 */
#include "layout/TUnicodeLabel.h"

#include "layout/ColorConversion.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>

namespace {

// Appended when wrapped text is shortened by words; its width is also kept free while measuring.
const QString Ellipsis = QStringLiteral("...");

Qt::TextElideMode elideMode(TEllipsisPosition position)
{
    // A path ellipsis keeps the start and the end of the text (the drive and the file name) and drops
    // the middle; end and word ellipses keep the start.
    return position == epPathEllipsis ? Qt::ElideMiddle : Qt::ElideRight;
}

// Cuts a text before its last blank or tab, or by its last character when it has none.
QString cutLastWord(const QString& text)
{
    // For example, "Hello big world" becomes "Hello big" and "Hello" becomes "Hell"; an empty text
    // stays empty.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text[i] == u' ' || text[i] == u'\t')
            return text.left(i);
    }
    return text.left(text.size() - 1);
}

} // namespace

TUnicodeLabel::TUnicodeLabel(QWidget* parent)
    : QWidget(parent)
{
    resize(65, 17);
}

TUnicodeLabel::~TUnicodeLabel() = default;

void TUnicodeLabel::SetCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    // A new caption may carry a different '&' letter, so the shortcut is grabbed again.
    updateMnemonic();
    update();
    adjustBounds();
}

void TUnicodeLabel::SetAlignment(TAlignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    update();
}

void TUnicodeLabel::SetLayout(TTextLayout layout)
{
    if (layout == m_layout)
        return;
    m_layout = layout;
    update();
}

void TUnicodeLabel::SetAutoSize(bool on)
{
    if (on == m_autoSize)
        return;
    m_autoSize = on;
    // Turning auto size off keeps the current bounds, because adjustBounds then returns at once;
    // turning it on resizes immediately.
    update();
    adjustBounds();
}

void TUnicodeLabel::SetWordWrap(bool on)
{
    if (on == m_wordWrap)
        return;
    m_wordWrap = on;
    update();
    adjustBounds();
}

void TUnicodeLabel::SetShowAccelChar(bool on)
{
    if (on == m_showAccelChar)
        return;
    m_showAccelChar = on;
    updateMnemonic();
    update();
    adjustBounds();
}

void TUnicodeLabel::SetEllipsisPosition(TEllipsisPosition position)
{
    if (position == m_ellipsisPosition)
        return;
    m_ellipsisPosition = position;
    // No resizing here: DoDrawText applies an ellipsis only with auto size off, so the ellipsis
    // never changes an auto-sized label's size.
    update();
}

void TUnicodeLabel::SetTransparent(bool on)
{
    if (on == m_transparent)
        return;
    m_transparent = on;
    update();
}

void TUnicodeLabel::SetColor(TColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void TUnicodeLabel::SetFocusControl(QWidget* control)
{
    // Held in a QPointer, so a deleted control reads as null and its shortcut then does nothing.
    m_focusControl = control;
    updateMnemonic();
}

void TUnicodeLabel::updateMnemonic()
{
    // The previous shortcut is released first, so at most one is held; an id of 0 means none is
    // held.
    if (m_shortcutId != 0) {
        releaseShortcut(m_shortcutId);
        m_shortcutId = 0;
    }
    if (!m_showAccelChar || !m_focusControl)
        return;
    // For example, "&Name" gives Alt+N; a caption without a single '&' gives an empty sequence,
    // and no shortcut is grabbed.
    const QKeySequence key = QKeySequence::mnemonic(m_caption);
    if (!key.isEmpty())
        m_shortcutId = grabShortcut(key);
}

int TUnicodeLabel::alignmentFlags() const
{
    // taLeftJustify and any value not listed map to left.
    switch (m_alignment) {
    case taRightJustify:
        return Qt::AlignRight;
    case taCenter:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

QRect TUnicodeLabel::DrawTextW(
    QPainter* painter, const QRect& rect, int flags, TEllipsisPosition ellipsis, const QString& text)
{
    const QFontMetrics metrics(font());
    QString shown = text;
    // Wrapped text is left to the wrapping; unwrapped text is elided line by line, so a multi-line
    // caption keeps its line breaks.
    if (ellipsis != epNone && !(flags & Qt::TextWordWrap)) {
        QStringList lines = text.split(u'\n');
        for (QString& line : lines)
            line = metrics.elidedText(line, elideMode(ellipsis), rect.width(), flags & Qt::TextShowMnemonic);
        shown = lines.join(u'\n');
    }
    if (!painter) {
        // Measuring reports only the size the text needs, anchored at rect's top left whatever the
        // alignment.
        const QRect bounds = metrics.boundingRect(rect, flags, shown);
        return QRect(rect.topLeft(), bounds.size());
    }
    QRect drawn;
    painter->drawText(rect, flags, shown, &drawn);
    return drawn;
}

QRect TUnicodeLabel::DoDrawText(QPainter* painter, const QRect& rect, int flags)
{
    QString text = m_caption;
    // An empty caption, or one that is only an accelerator mark, measures as nothing; a blank keeps the
    // height of one line.
    if (!painter && (text.isEmpty() || (m_showAccelChar && text == u"&")))
        text += u' ';
    if (m_showAccelChar)
        flags |= Qt::TextShowMnemonic;

    TEllipsisPosition ellipsis = epNone;
    if (m_ellipsisPosition != epNone && !m_autoSize) {
        flags &= ~Qt::TextExpandTabs;
        ellipsis = m_ellipsisPosition;
        if (m_wordWrap && (ellipsis == epEndEllipsis || ellipsis == epWordEllipsis)) {
            // Wrapped text is shortened by whole words until it fits the label's height (always at
            // least one line), leaving room for the "..." it then ends in.
            const QFontMetrics metrics(font());
            QRect narrowed = rect;
            // For example, a 100-pixel-wide label and a 12-pixel "..." measure the text at 88
            // pixels, so the appended ellipsis still fits.
            narrowed.setWidth(std::max(0, rect.width() - metrics.horizontalAdvance(Ellipsis)));
            QString shortened = text;
            QString candidate = text;
            int measured = DrawTextW(nullptr, narrowed, flags, ellipsis, candidate).height();
            // Each pass removes a word, so the loop ends once the text fits, is down to one line,
            // or has no words left.
            while (measured > height() && measured > metrics.height() && !shortened.isEmpty()) {
                shortened = cutLastWord(shortened);
                candidate = shortened + Ellipsis;
                measured = DrawTextW(nullptr, narrowed, flags, ellipsis, candidate).height();
            }
            // Nothing would be left but the ellipsis, so an empty rectangle comes back and nothing
            // is drawn.
            if (shortened.isEmpty())
                return QRect(rect.topLeft(), QSize());
            text = candidate;
        }
    }

    // Measuring ends here, before any font or pen is set.
    if (!painter)
        return DrawTextW(nullptr, rect, flags, ellipsis, text);
    painter->setFont(font());
    if (isEnabled()) {
        painter->setPen(palette().color(QPalette::WindowText));
        return DrawTextW(painter, rect, flags, ellipsis, text);
    }
    // The engraved look of disabled text: a light copy one pixel down and right under the shadow-coloured text.
    painter->setPen(colorFromTColor(clBtnHighlight, palette()));
    DrawTextW(painter, rect.translated(1, 1), flags, ellipsis, text);
    painter->setPen(colorFromTColor(clBtnShadow, palette()));
    return DrawTextW(painter, rect, flags, ellipsis, text);
}

void TUnicodeLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_transparent)
        painter.fillRect(rect(), colorFromTColor(m_color, palette()));
    QRect area = rect();
    const int flags = Qt::TextExpandTabs | (m_wordWrap ? Qt::TextWordWrap : 0) | alignmentFlags() | Qt::AlignTop;
    // For example, with tlCenter a 17-pixel label with 13-pixel text moves it down by (17-13)/2 =
    // 2 pixels, and tlBottom moves it by 4; text taller than the label gives a negative shift and
    // moves it up.
    if (m_layout != tlTop) {
        const QRect text = DoDrawText(nullptr, area, flags);
        const int space = height() - text.height();
        area.translate(0, m_layout == tlBottom ? space : space / 2);
    }
    DoDrawText(&painter, area, flags);
}

QSize TUnicodeLabel::sizeHint() const
{
    // Measuring touches no state; DoDrawText is non-const only because drawing goes through it too.
    auto* self = const_cast<TUnicodeLabel*>(this);
    // Without word wrap an empty rectangle lets the text take its natural width; with word wrap
    // the current width bounds it and only the height grows.
    const QRect area = m_wordWrap ? rect() : QRect(0, 0, 0, 0);
    return self->DoDrawText(nullptr, area, Qt::TextExpandTabs | (m_wordWrap ? Qt::TextWordWrap : 0)).size();
}

void TUnicodeLabel::adjustBounds()
{
    if (!m_autoSize)
        return;
    const QSize size = sizeHint();
    QRect bounds = geometry();
    // A right-justified label grows and shrinks to the left, the others to the right.
    const bool keepRightEdge = (m_alignment == taRightJustify) != (layoutDirection() == Qt::RightToLeft);
    if (keepRightEdge)
        bounds.setLeft(bounds.right() + 1 - size.width());
    bounds.setSize(size);
    setGeometry(bounds);
    // This tells a managing layout that the size hint has changed.
    updateGeometry();
}

void TUnicodeLabel::changeEvent(QEvent* event)
{
    switch (event->type()) {
    // A new font or direction changes the text's size or anchoring, so the bounds are adjusted;
    // enabled state and palette change only its look.
    case QEvent::FontChange:
    case QEvent::LayoutDirectionChange:
        update();
        adjustBounds();
        break;
    case QEvent::EnabledChange:
    case QEvent::PaletteChange:
        update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

bool TUnicodeLabel::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut) {
        const auto* shortcut = static_cast<QShortcutEvent*>(event);
        // Only this label's own shortcut is handled. It is consumed even when the control is
        // disabled or hidden, and the focus then stays where it is.
        if (shortcut->shortcutId() == m_shortcutId) {
            if (m_focusControl && m_focusControl->isEnabled() && m_focusControl->isVisible())
                m_focusControl->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    return QWidget::event(event);
}

void TUnicodeLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A click counts only when the left button is released inside the label, so dragging out
    // before releasing cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

void TUnicodeLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
    QWidget::mouseDoubleClickEvent(event);
}
