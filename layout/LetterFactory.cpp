/*
 * Builds new key models with common defaults and the factory's current font. SetFont captures a
 * QFont as an ANSI family name, a point size and a style bit set. newKey and ApplyFont stamp these
 * onto every key, so SetFont has to come before the Create calls for keys to carry that font. Each
 * Create method starts from newKey, sets the key type, and then fills captions, values, a
 * virtual-key code or a glyph index.
 */
#include "layout/LetterFactory.h"

#include "persistence/AsciiCase.h"
#include "persistence/Windows1252.h"

#include <QFont>

void LetterFactory::SetFont(const QFont& font)
{
    // QFont::pointSize() returns -1 for a font sized in pixels, and that value is stored
    // unchanged.
    FontName = unicodeToAnsi(font.family());
    FontSize = font.pointSize();
    // Cleared first so that styles from an earlier font do not linger. A bold italic font ends as
    // fontStyleBit(fsBold) | fontStyleBit(fsItalic).
    FontStyle = 0;
    if (font.bold())
        FontStyle |= fontStyleBit(fsBold);
    if (font.italic())
        FontStyle |= fontStyleBit(fsItalic);
    if (font.underline())
        FontStyle |= fontStyleBit(fsUnderline);
    if (font.strikeOut())
        FontStyle |= fontStyleBit(fsStrikeOut);
}

void LetterFactory::ApplyFont(TLetterModel& key) const
{
    key.LetterFontName = FontName;
    key.LetterFontSize = FontSize;
    key.LetterFontStyle = FontStyle;
}

// Common base of all created keys: black text, button-face colour, owning line model Lines
// (possibly null), and the factory's font.
std::unique_ptr<TLetterModel> LetterFactory::newKey() const
{
    auto key = std::make_unique<TLetterModel>();
    key->LetterColor = clBlack;
    key->Color = clBtnFace;
    key->Lines = Lines;
    ApplyFont(*key);
    return key;
}

std::unique_ptr<TLetterModel> LetterFactory::CreateLetter(const AnsiString& letter,
                                                          const AnsiString& shiftLetter,
                                                          const AnsiString& altRLetter,
                                                          const AnsiString& altLLetter) const
{
    auto key = newKey();
    key->LetterType = ltSimpleKey;
    // With AutoUpperCaption, "a" is shown as "A" while LetterValue stays "a".
    const AnsiString caption = AutoUpperCaption ? upperAscii(letter) : letter;
    key->Caption = caption;
    key->LetterValue = letter;
    key->ShiftCaption = shiftLetter;
    key->ShiftValue = shiftLetter;
    if (!altLLetter.empty() && AutoFill) {
        key->AltLCaption = altLLetter;
        key->AltLValue = altLLetter;
    } else if (AutoFill) {
        key->AltLCaption = caption;
        key->AltLValue = letter;
    }
    // An explicit AltGr letter always wins. Otherwise AutoFill copies the plain caption and value,
    // and without AutoFill the AltR fields keep newKey's defaults. Example: letter "a", AltR "",
    // AutoFill on gives AltRCaption = caption and AltRValue "a".
    if (!altRLetter.empty()) {
        key->AltRCaption = altRLetter;
        key->AltRValue = altRLetter;
    } else if (AutoFill) {
        key->AltRCaption = caption;
        key->AltRValue = letter;
    }
    if (AutoFill) {
        key->ControlCaption = caption;
        key->ControlValue = letter;
    }
    return key;
}

std::unique_ptr<TLetterModel>
LetterFactory::CreateCaptionLetter(const AnsiString& caption, const AnsiString& value, TLetterType letterType) const
{
    auto key = newKey();
    key->LetterType = letterType;
    // Chained assignment gives all five states the same caption, and the next line does the same
    // for the values.
    key->Caption = key->ShiftCaption = key->AltLCaption = key->AltRCaption = key->ControlCaption = caption;
    key->LetterValue = key->ShiftValue = key->AltLValue = key->AltRValue = key->ControlValue = value;
    return key;
}

std::unique_ptr<TLetterModel> LetterFactory::CreateKeyCodeLetter(const AnsiString& caption, int virtualKeyCode) const
{
    auto key = newKey();
    key->LetterType = ltKeyCodeOnly;
    key->Caption = key->ShiftCaption = key->AltLCaption = key->AltRCaption = caption;
    // Only the low eight bits are kept, so 321 would become 65.
    key->SetVirtualKeyCode(static_cast<std::uint8_t>(virtualKeyCode));
    return key;
}

std::unique_ptr<TLetterModel> LetterFactory::CreateGlyphKeyCodeLetter(int virtualKeyCode, int glyphIndex) const
{
    auto key = newKey();
    key->LetterType = ltKeyCodeOnly;
    key->SetVirtualKeyCode(static_cast<std::uint8_t>(virtualKeyCode));
    // No caption is set, so the key shows only its built-in picture.
    key->InternalGlyphIndex = glyphIndex;
    return key;
}
