#pragma once

#include "layout/TBitmap.h"
#include "layout/TLetterLineModel.h"
#include "persistence/UniCodeTools.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <memory>
#include <string>

// Adds a layout with every key type, a bitmap picture, a built-in picture, Unicode captions and values,
// umlauts, quotes and line breaks in values, colours, font styles and widths to m. The keys come from
// factory: the model's LetterFactory or a panel, which make keys the same way.
template <class Factory>
void addMixedKeys(TLetterLineModel& m, const Factory& factory)
{
    int row = m.AddLine();
    for (int t = ltNone; t <= ltToggle; ++t) {
        auto key = factory.CreateCaptionLetter("k" + std::to_string(t), "v", TLetterType(t));
        if (t == ltUniCodeKey || t == ltMultipleUniCodeKeys) {
            key->Caption = WideStringToUnicodeNotation(QString::fromUtf8("€→"));
            key->LetterValue = WideStringToUnicodeNotation(QString::fromUtf8("ŧ"));
        }
        if (t == ltMultipleKeyCodes)
            key->ActionName = "1b0D";
        if (t % 7 == 0)
            row = m.AddLine();
        m.AddLetter(row, std::move(key));
    }
    row = m.AddLine();
    auto umlaut = factory.CreateLetter("\xe4", "\xc4", "\x80", "'");
    umlaut->ShiftCaption = "it's \"quoted\"";
    umlaut->ControlValue = "two\r\nlines";
    umlaut->LetterColor = 0x0000FF;
    umlaut->Color = 0x00FFFF;
    umlaut->LetterFontStyle = fontStyleBit(fsBold) | fontStyleBit(fsItalic);
    umlaut->WidthScale = 3;
    m.AddLetter(row, std::move(umlaut));
    auto pictured = factory.CreateCaptionLetter("pic", "", ltSimpleKey);
    QImage img(5, 3, QImage::Format_RGB32);
    img.fill(QColor(10, 200, 30));
    auto glyph = std::make_unique<TBitmap>();
    glyph->Assign(img);
    pictured->SetLetterGlyph(std::move(glyph));
    m.AddLetter(row, std::move(pictured));
    m.AddLetter(row, factory.CreateGlyphKeyCodeLetter(37, 19));
}
