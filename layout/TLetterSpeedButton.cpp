#include "layout/TLetterSpeedButton.h"

#include "layout/ColorConversion.h"
#include "layout/TImageList.h"
#include "layout/TLetterModel.h"
#include "layout/TLetterPanel.h"
#include "persistence/Windows1252.h"

#include <QPainter>

TLetterSpeedButton::TLetterSpeedButton(QWidget* parent)
    : TKwSpeedButton(parent)
    , m_activeColor(clBlue)
{}

void TLetterSpeedButton::SetLetterModel(TLetterModel* model)
{
    m_letterModel = model;
    update();
}

void TLetterSpeedButton::SetActive(bool active)
{
    m_active = active;
    update();
}

void TLetterSpeedButton::SetActiveColor(TColor color)
{
    m_activeColor = color;
    update();
}

void TLetterSpeedButton::click()
{
    if (m_letterModel) {
        switch (m_letterModel->LetterType) {
        case ltShift:
        case ltAltL:
        case ltAltR:
        case ltControl:
            m_active = !m_active;
            update();
            break;
        default:
            break;
        }
    }
    TKwSpeedButton::click();
}

void TLetterSpeedButton::paintEvent(QPaintEvent* event)
{
    TKwSpeedButton::paintEvent(event);
    if (!m_active)
        return;
    QPainter p(this);
    p.setPen(QPen(colorFromTColor(m_activeColor, palette()), 5));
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
    f.setBold(key.LetterFontStyle & fontStyleBit(fsBold));
    f.setItalic(key.LetterFontStyle & fontStyleBit(fsItalic));
    f.setUnderline(key.LetterFontStyle & fontStyleBit(fsUnderline));
    f.setStrikeOut(key.LetterFontStyle & fontStyleBit(fsStrikeOut));
    return f;
}

bool RenderBuiltinPicture(TLetterModel& key, const TImageList* list16, const TImageList* list32)
{
    auto bitmap = std::make_unique<TBitmap>();
    TBitmap* glyph = bitmap.get();
    key.SetLetterGlyph(std::move(bitmap));
    const TImageList* list = key.InternalGlyphSize == TKwLPIT_32 ? list32 : list16;
    if (!list)
        return false;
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
    if (!m_letterModel)
        return;
    TLetterModel& key = *m_letterModel;
    setFont(letterFont(key, font()));
    setColor(key.Color);
    setFontColor(key.LetterColor);
    // The panel the button lies on (on a child of it that holds the keys).
    TLetterPanel* panel = nullptr;
    for (QWidget* w = parentWidget(); w && !panel; w = w->parentWidget())
        panel = qobject_cast<TLetterPanel*>(w);
    if (!panel)
        return;
    if (key.InternalGlyphIndex >= 0) {
        if (RenderBuiltinPicture(key, panel->ImageList16(), panel->ImageList32()))
            setGlyph(key.LetterGlyph()->Image());
    } else if (key.LetterGlyph()) {
        setGlyph(key.LetterGlyph()->Image());
    }
}
