#pragma once

#include "layout/DrawnText.h"
#include "layout/TButtonGlyph.h"
#include "layout/TKwSpeedButtonExtraBorderOptions.h"
#include "persistence/StandardTypes.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>

class QPainter;

// Where the glyph stands relative to the caption.
enum TButtonLayout : std::uint8_t
{
    blGlyphLeft,
    blGlyphRight,
    blGlyphTop,
    blGlyphBottom,
};

// A speed button drawn by hand in the classic raised, sunken and pushed looks: a glyph and a caption,
// optionally flat with hot tracking, optionally grouped so that one button of a group stays down, with
// a marking frame, extra rounded borders and a striped "half transparency" ground for flat buttons.
// The key buttons of the keyboard panel derive from it.
//
// The button never takes the keyboard focus: the on-screen keyboard must leave the focus with the
// program it types into. Properties are read and written through accessors named after them
// (GroupIndex: groupIndex()/setGroupIndex()); Boolean states read as isDown(), isFlat(),
// isTransparent(). Layout is buttonLayout()/setButtonLayout(), since QWidget::layout() is taken.
//
// Buttons form a group when they share a parent widget and a non-zero GroupIndex.
//
// Slots connected to the signals may delete the button (a layout switch rebuilds every key button);
// the button touches nothing of itself after such a signal has returned into a deleted object.
class TKwSpeedButton : public QWidget
{
    Q_OBJECT

public:
    explicit TKwSpeedButton(QWidget* parent = nullptr);
    ~TKwSpeedButton() override;

    // Mouse buttons that press the button; the left button only by default. Every other button only
    // raises mousePressed/mouseReleased.
    Qt::MouseButtons clickButtons() const;
    void setClickButtons(Qt::MouseButtons buttons);

    const TKwSpeedButtonExtraBorderOptions& extraBorder() const;
    void setExtraBorder(const TKwSpeedButtonExtraBorderOptions& options);

    // With UniCode set, UniCodeCaption is drawn instead of Caption, even when it is empty.
    bool uniCode() const;
    void setUniCode(bool on);
    const QString& uniCodeCaption() const;
    void setUniCodeCaption(const QString& caption);

    // A single '&' in either caption underlines the next character as the platform does for button
    // captions, and "&&" draws one ampersand. The accelerator of Caption (not of UniCodeCaption)
    // clicks the button when it is pressed with Alt.
    const QString& caption() const;
    void setCaption(const QString& caption);
    // The text the button lays out and draws: the caption shown (Caption or UniCodeCaption), cut after
    // MaxDrawnCaption characters with an ellipsis. No key is wide enough to show more, and laying out a
    // caption of megabytes on every paint would make each click take seconds.
    static constexpr qsizetype MaxDrawnCaption = DrawnText::MaxCaption;
    QString drawnCaption() const;

    bool allowAllUp() const;
    void setAllowAllUp(bool allow);
    int groupIndex() const;
    void setGroupIndex(int index);
    // Only a grouped button can be down; a down button of a group that does not allow all up cannot
    // be pushed up by code (another button of its group going down pushes it up).
    bool isDown() const;
    void setDown(bool down);

    bool drawMarked() const;
    void setDrawMarked(bool on);
    bool isFlat() const;
    void setFlat(bool flat);
    // Non-zero: a flat button paints five nested rectangles (red, green, blue, white, black) under its
    // face, which a window with a colour key turns into a half-transparent ground.
    std::uint8_t halfTransparency() const;
    void setHalfTransparency(std::uint8_t value);
    // A transparent flat button draws no background; the glyph is then drawn without a clBtnFace box.
    bool isTransparent() const;
    void setTransparent(bool transparent);

    // The glyph bitmap as set; see TButtonGlyph for the images it holds and its transparency.
    const QImage& glyph() const;
    void setGlyph(const QImage& bitmap);
    int numGlyphs() const;
    void setNumGlyphs(int count);

    TButtonLayout buttonLayout() const;
    void setButtonLayout(TButtonLayout layout);
    // Pixels from the face's edge to the glyph; -1 centres glyph and caption. Values below -1 are ignored.
    int margin() const;
    void setMargin(int margin);
    // Pixels between glyph and caption; -1 spreads them evenly.
    int spacing() const;
    void setSpacing(int spacing);

    // Face colour (clBtnFace by default) and caption colour (clWindowText by default) as TColor.
    TColor color() const;
    void setColor(TColor color);
    TColor fontColor() const;
    void setFontColor(TColor color);

    TButtonState state() const;
    // A press with one of the click buttons that started on the button is in progress.
    bool isDragging() const;
    // The mouse is over a flat button (hot tracking).
    bool isMouseInControl() const;

    // The button's default bounds, 23 by 22.
    QSize sizeHint() const override;

public Q_SLOTS:
    // Raises clicked(). Derived buttons override it to act before the signal goes out.
    virtual void click();

Q_SIGNALS:
    // Released inside after a press with one of the click buttons, or its accelerator was pressed.
    void clicked();
    // A left double click on a button that is down.
    void doubleClicked();
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& pos);
    void mouseMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, const QPoint& pos);
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& pos);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

    // Paints the whole button; paintEvent calls it. Derived buttons that draw more on top either call
    // the base paintEvent and open a painter of their own or override paintEvent and call this.
    void paintButton(QPainter& painter);

private:
    void tellGroup();
    void groupButtonPressed(int groupIndex, TKwSpeedButton* sender);
    void syncEnabledState();
    void updateTracking(bool cursorOver);
    bool isInside(const QPointF& pos) const;
    void updateMnemonic();
    void drawGlyphAndCaption(QPainter& painter, const QRect& face, const QPoint& offset);

    QString m_uniCodeCaption;
    QString m_caption;
    TButtonGlyph m_glyph;
    TKwSpeedButtonExtraBorderOptions m_extraBorder;
    Qt::MouseButtons m_clickButtons = Qt::LeftButton;
    int m_groupIndex = 0;
    int m_margin = -1;
    int m_spacing = 4;
    int m_mnemonicId = 0;
    TColor m_color = clBtnFace;
    TColor m_fontColor = clWindowText;
    TButtonLayout m_layout = blGlyphLeft;
    TButtonState m_state = bsUp;
    std::uint8_t m_halfTransparency = 0;
    bool m_uniCode = false;
    bool m_down = false;
    bool m_dragging = false;
    bool m_allowAllUp = false;
    bool m_transparent = true;
    bool m_flat = false;
    bool m_mouseInControl = false;
    bool m_drawMarked = false;
};
