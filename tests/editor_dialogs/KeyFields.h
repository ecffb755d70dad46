#pragma once

// The 21 fields of a key as name → text, to compare a whole key before and after a dialog wrote it.

#include "layout/TLetterModel.h"

#include <QMap>
#include <QString>

namespace KeyFields {

using Fields = QMap<QString, QString>;

inline Fields of(const TLetterModel& k)
{
    auto s = [](const AnsiString& a) {
        return QString::fromLatin1(a.data(), qsizetype(a.size()));
    };
    return {
        {"Caption", s(k.Caption)},
        {"LetterValue", s(k.LetterValue)},
        {"ShiftCaption", s(k.ShiftCaption)},
        {"ShiftValue", s(k.ShiftValue)},
        {"ControlCaption", s(k.ControlCaption)},
        {"ControlValue", s(k.ControlValue)},
        {"AltLCaption", s(k.AltLCaption)},
        {"AltLValue", s(k.AltLValue)},
        {"AltRCaption", s(k.AltRCaption)},
        {"AltRValue", s(k.AltRValue)},
        {"ActionName", s(k.ActionName)},
        {"LetterFontName", s(k.LetterFontName)},
        {"LetterFontSize", QString::number(k.LetterFontSize)},
        {"LetterFontStyle", QString::number(k.LetterFontStyle)},
        {"LetterType", QString::number(k.LetterType)},
        {"WidthScale", QString::number(k.WidthScale)},
        {"LetterColor", QString::number(k.LetterColor)},
        {"Color", QString::number(k.Color)},
        {"InternalGlyphIndex", QString::number(k.InternalGlyphIndex)},
        {"InternalGlyphSize", QString::number(k.InternalGlyphSize)},
        {"VirtualKeyCode", QString::number(k.StoredVirtualKeyCode())},
    };
}

// A key whose every field holds a value of its own, so that any field a dialog touches shows.
inline void fillDistinct(TLetterModel& k, TKwLPImageType size = TKwLPIT_16)
{
    k.Caption = "cap";
    k.LetterValue = "val";
    k.ShiftCaption = "scap";
    k.ShiftValue = "sval";
    k.ControlCaption = "ccap";
    k.ControlValue = "cval";
    k.AltLCaption = "lcap";
    k.AltLValue = "lval";
    k.AltRCaption = "rcap";
    k.AltRValue = "rval";
    k.ActionName = "act";
    k.LetterFontName = "Font";
    k.LetterFontSize = 11;
    k.LetterFontStyle = 1;
    k.LetterType = ltToggle;
    k.WidthScale = 2;
    k.LetterColor = 0x123456;
    k.Color = 0x654321;
    k.InternalGlyphIndex = 3;
    k.InternalGlyphSize = size;
    k.SetVirtualKeyCode(77);
}

} // namespace KeyFields
