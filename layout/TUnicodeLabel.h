#pragma once

#include "persistence/StandardTypes.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

// Horizontal placement of a label's text.
enum TAlignment : std::uint8_t
{
    taLeftJustify,
    taRightJustify,
    taCenter,
};

// Vertical placement of a label's text.
enum TTextLayout : std::uint8_t
{
    tlTop,
    tlCenter,
    tlBottom,
};

// Where a label that is too small for its text shortens it with "...".
enum TEllipsisPosition : std::uint8_t
{
    epNone,
    epPathEllipsis,
    epEndEllipsis,
    epWordEllipsis,
};

// A label whose caption is a Unicode string, so that it shows every character, whatever code page the
// layout's 8-bit texts use (the editor's Unicode key dialog shows key texts in it). Otherwise it behaves
// as the classic label: alignment and vertical layout, auto size, word wrap, '&' accelerators that
// focus FocusControl, transparency, ellipsis and the engraved disabled look.
//
// Properties are read and written through accessors named after them (Caption()/SetCaption()); the
// vertical text placement is Layout()/SetLayout().
class TUnicodeLabel : public QWidget
{
    Q_OBJECT

public:
    explicit TUnicodeLabel(QWidget* parent = nullptr);
    ~TUnicodeLabel() override;

    const QString& Caption() const
    {
        return m_caption;
    }
    // Stores, repaints and adjusts the size (auto size); nothing happens when the text is the same.
    void SetCaption(const QString& caption);

    TAlignment Alignment() const
    {
        return m_alignment;
    }
    void SetAlignment(TAlignment alignment);
    TTextLayout Layout() const
    {
        return m_layout;
    }
    void SetLayout(TTextLayout layout);
    // On by default: the label takes the size of its text (keeping its width with word wrap on, and
    // its right edge when right-justified).
    bool AutoSize() const
    {
        return m_autoSize;
    }
    void SetAutoSize(bool on);
    bool WordWrap() const
    {
        return m_wordWrap;
    }
    void SetWordWrap(bool on);
    // On by default: '&' underlines the next character and "&&" shows one ampersand.
    bool ShowAccelChar() const
    {
        return m_showAccelChar;
    }
    void SetShowAccelChar(bool on);
    // Only with AutoSize off.
    TEllipsisPosition EllipsisPosition() const
    {
        return m_ellipsisPosition;
    }
    void SetEllipsisPosition(TEllipsisPosition position);
    // A transparent label paints no background; otherwise it fills itself with Color.
    bool Transparent() const
    {
        return m_transparent;
    }
    void SetTransparent(bool on);
    TColor Color() const
    {
        return m_color;
    }
    void SetColor(TColor color);
    // The control that the caption's accelerator focuses.
    QWidget* FocusControl() const
    {
        return m_focusControl;
    }
    void SetFocusControl(QWidget* control);

    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    // Draws (painter set) or measures (painter nil) the caption in rect with the label's options. flags
    // are Qt text flags: horizontal alignment, Qt::TextWordWrap, Qt::TextExpandTabs. Measuring returns
    // the text's rectangle at rect's top left; drawing returns the rectangle drawn into.
    QRect DoDrawText(QPainter* painter, const QRect& rect, int flags);
    // Puts one text on the screen, or measures it (painter nil): every piece of text the label draws or
    // measures goes through here. An ellipsis position shortens each line that is too wide for rect
    // when the text is not wrapped.
    virtual QRect
    DrawTextW(QPainter* painter, const QRect& rect, int flags, TEllipsisPosition ellipsis, const QString& text);

private:
    void adjustBounds();
    int alignmentFlags() const;
    void updateMnemonic();

    QString m_caption;
    QPointer<QWidget> m_focusControl;
    TColor m_color = clBtnFace;
    int m_shortcutId = 0;
    TAlignment m_alignment = taLeftJustify;
    TTextLayout m_layout = tlTop;
    TEllipsisPosition m_ellipsisPosition = epNone;
    bool m_autoSize = true;
    bool m_wordWrap = false;
    bool m_showAccelChar = true;
    bool m_transparent = false;
};
