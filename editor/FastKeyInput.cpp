/*
 * Keeps the accepted characters as a string filled by the constructor and checks a typed byte
 * against it, ignoring ASCII case. Apply rewrites a simple key from one character, and both the
 * key's type and the set decide whether anything changes.
 */
#include "editor/FastKeyInput.h"

#include "layout/TLetterModel.h"

namespace vexedit {

namespace {

// Only A-Z are shifted, so every other byte, those above 127 included, comes back unchanged
// whatever the locale.
char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char asciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

FastKeyInput::FastKeyInput()
{
    for (char c = 'a'; c <= 'z'; ++c)
        AddFastInputChar(c);
    for (char c = '0'; c <= '9'; ++c)
        AddFastInputChar(c);
    static constexpr unsigned char signs[] = {0x3C, 0x3E, 0x7C, 0x5F, 0x2D, 0x2C, 0x3B, 0x2E, 0x3A, 0x40,
                                              0x5E, 0xB0, 0x23, 0x27, 0x2A, 0x2B, 0x7E, 0x21, 0x22, 0xA7,
                                              0x24, 0x25, 0x26, 0x2F, 0x28, 0x29, 0x3D, 0x3F, 0xB2, 0xB3,
                                              0x7B, 0x5B, 0x5D, 0x7D, 0x5C, 0xE4, 0xF6, 0xFC, 0x80};
    for (unsigned char sign : signs)
        AddFastInputChar(static_cast<char>(sign));
}

// Appends without checking for duplicates; a repeated character changes no answer of
// IsFastInputChar.
void FastKeyInput::AddFastInputChar(char c)
{
    m_chars.push_back(c);
}

bool FastKeyInput::IsFastInputChar(char c) const
{
    // Both sides are lowered, so a typed 'Q' matches the member 'q'.
    const char typed = asciiLower(c);
    for (char member : m_chars) {
        if (asciiLower(member) == typed)
            return true;
    }
    return false;
}

bool FastKeyInput::Apply(TLetterModel& key, char c) const
{
    if (key.LetterType != ltSimpleKey || !IsFastInputChar(c))
        return false;
    // For example, 'q' or 'Q' gives the caption, Shift caption and Shift value "Q" and the plain
    // value "q"; a digit gives the same character in all four.
    const AnsiString upper(1, asciiUpper(c));
    const AnsiString lower(1, asciiLower(c));
    key.Caption = upper;
    key.LetterValue = lower;
    key.ShiftCaption = upper;
    key.ShiftValue = upper;
    key.AltLCaption.clear();
    key.AltLValue.clear();
    key.AltRCaption.clear();
    key.AltRValue.clear();
    key.ControlCaption.clear();
    key.ControlValue.clear();
    return true;
}

} // namespace vexedit
