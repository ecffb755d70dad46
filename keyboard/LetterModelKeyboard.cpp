/*
 * Reads keys for the keyboard: the value a key sends under the active modifiers, a standalone copy
 * of a key for a queued click, and the byte codes held as hex digit pairs in the ActionName of an
 * ltMultipleKeyCodes key.
 */
#include "keyboard/LetterModelKeyboard.h"

#include "layout/TLetterModel.h"
#include "layout/TLetterPanel.h"
#include "persistence/HexText.h"

AnsiString ValueForModifiers(const TLetterModel& key, const ModifierModes& modes)
{
    AnsiString value = key.LetterValue;
    // For example, with Shift and AltR on, ShiftValue "A" and AltRValue empty, the result is "A";
    // if AltRValue were "x", the result would be "x".
    auto take = [&value](bool on, const AnsiString& candidate) {
        if (on && !candidate.empty())
            value = candidate;
    };
    take(modes.Shift, key.ShiftValue);
    take(modes.Control, key.ControlValue);
    take(modes.AltL, key.AltLValue);
    take(modes.AltR, key.AltRValue);
    return value;
}

AnsiString ValueForModifiers(const TLetterModel& key, const TLetterPanel& panel)
{
    return ValueForModifiers(key, ModesOfPanel(panel));
}

ModifierModes ModesOfPanel(const TLetterPanel& panel)
{
    // The braces fill ModifierModes's members in their declaration order.
    return {panel.Shift(), panel.AltL(), panel.AltR(), panel.Control()};
}

std::unique_ptr<TLetterModel> CopyKeyForDelivery(const TLetterModel& key)
{
    // Fields not copied below, such as the picture and the layout link, keep their defaults in the
    // new model.
    auto copy = std::make_unique<TLetterModel>();
    copy->Caption = key.Caption;
    copy->LetterValue = key.LetterValue;
    copy->ShiftCaption = key.ShiftCaption;
    copy->ShiftValue = key.ShiftValue;
    copy->ControlCaption = key.ControlCaption;
    copy->ControlValue = key.ControlValue;
    copy->AltLCaption = key.AltLCaption;
    copy->AltLValue = key.AltLValue;
    copy->AltRCaption = key.AltRCaption;
    copy->AltRValue = key.AltRValue;
    copy->ActionName = key.ActionName;
    copy->LetterFontName = key.LetterFontName;
    copy->LetterFontSize = key.LetterFontSize;
    copy->LetterFontStyle = key.LetterFontStyle;
    copy->LetterType = key.LetterType;
    copy->WidthScale = key.WidthScale;
    copy->LetterColor = key.LetterColor;
    copy->Color = key.Color;
    copy->InternalGlyphIndex = key.InternalGlyphIndex;
    copy->InternalGlyphSize = key.InternalGlyphSize;
    // Copies the stored virtual key code as it is.
    copy->SetVirtualKeyCode(key.StoredVirtualKeyCode());
    return copy;
}

int KeyCodeCount(const TLetterModel& key)
{
    if (key.LetterType != ltMultipleKeyCodes || key.ActionName.empty())
        return 0;
    // For example, ActionName "1B41" gives 2 codes; an odd length such as "1B4" gives 1, and its
    // last digit is never read.
    return static_cast<int>(key.ActionName.size() / 2);
}

std::uint8_t KeyCodeAt(const TLetterModel& key, int index)
{
    if (index < 0 || index >= KeyCodeCount(key))
        return 0;
    QByteArray code;
    // Index 1 of "1B41" takes the substring "41", which decodes to the byte 0x41.
    if (!HexToBytes(std::string_view(key.ActionName).substr(static_cast<std::size_t>(index) * 2, 2), code))
        return 0;
    return static_cast<std::uint8_t>(code[0]);
}
