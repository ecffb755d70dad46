/*
 * Draws a key's button with an active frame over its base look and flips modifier keys when
 * clicked. It also takes the button's font, colours and picture from the key model, the picture
 * coming from the enclosing panel's image lists or from the key's own glyph.
 */
#include "layout/TLetterSpeedButton.h"

#include "layout/ColorConversion.h"
#include "layout/LetterPanelOptions.h"
#include "layout/TImageList.h"
#include "layout/TLetterModel.h"
#include "persistence/Windows1252.h"

#include <QPainter>

TLetterSpeedButton::TLetterSpeedButton(QWidget* parent)
    : TKwSpeedButton(parent)
    , KeyControl(*static_cast<QWidget*>(this))
{}

void TLetterSpeedButton::click()
{
    if (LetterModel()) {
        switch (LetterModel()->LetterType) {
        case ltShift:
        case ltAltL:
        case ltAltR:
        case ltControl:
            SetActive(!Active());
            break;
        default:
            break;
        }
    }
    TKwSpeedButton::click();
}

void TLetterSpeedButton::paintEvent(QPaintEvent* event)
{
    // The frame, 5 px wide in the active colour, is painted over the base drawing only while the
    // button is active.
    TKwSpeedButton::paintEvent(event);
    if (!Active())
        return;
    QPainter p(this);
    p.setPen(QPen(colorFromTColor(ActiveColor(), palette()), 5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(0, 0, width() - 1, height() - 1));
}

QFont letterFont(const TLetterModel& key, const QFont& base)
{
    QFont f = base;
    if (!key.LetterFontName.empty())
        f.setFamily(ansiToUnicode(key.LetterFontName));
    if (key.LetterFontSize > 0)
        f.setPointSize(key.LetterFontSize);
    // All four styles are always set from the key, so a bold base font turns plain for a key
    // without the bold bit.
    f.setBold(key.LetterFontStyle & fontStyleBit(fsBold));
    f.setItalic(key.LetterFontStyle & fontStyleBit(fsItalic));
    f.setUnderline(key.LetterFontStyle & fontStyleBit(fsUnderline));
    f.setStrikeOut(key.LetterFontStyle & fontStyleBit(fsStrikeOut));
    return f;
}

bool RenderBuiltinPicture(TLetterModel& key, const TImageList* list16, const TImageList* list32)
{
    // The new bitmap goes to the key before the list is checked, so the key's old glyph is
    // replaced even when nothing can be drawn.
    auto bitmap = std::make_unique<TBitmap>();
    TBitmap* glyph = bitmap.get();
    key.SetLetterGlyph(std::move(bitmap));
    const TImageList* list = key.InternalGlyphSize == TKwLPIT_32 ? list32 : list16;
    if (!list)
        return false;
    // RGB32 has no alpha, so the image is filled white first and the bitmap is marked transparent.
    QImage image(list->Width(), list->Height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    list->Draw(p, 0, 0, key.InternalGlyphIndex);
    p.end();
    glyph->Assign(image);
    glyph->Transparent = true;
    return true;
}

void TLetterSpeedButton::ApplyModelLook()
{
    if (!LetterModel())
        return;
    TLetterModel& key = *LetterModel();
    setFont(letterFont(key, font()));
    setColor(key.Color);
    setFontColor(key.LetterColor);
    // The options of the panel the button lies on (on a child of it that holds the keys).
    const LetterPanelOptions* panel = nullptr;
    // The nearest ancestor with panel options supplies the image lists; without one, the button
    // gets no picture.
    for (QWidget* w = parentWidget(); w && !panel; w = w->parentWidget())
        panel = dynamic_cast<const LetterPanelOptions*>(w);
    if (!panel)
        return;
    // A built-in picture index wins over a stored glyph. If rendering fails, the button keeps the
    // glyph it showed before.
    if (key.InternalGlyphIndex >= 0) {
        if (RenderBuiltinPicture(key, panel->ImageList16(), panel->ImageList32()))
            setGlyph(key.LetterGlyph()->Image());
    } else if (key.LetterGlyph()) {
        setGlyph(key.LetterGlyph()->Image());
    }
}
