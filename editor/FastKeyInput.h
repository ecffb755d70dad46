#pragma once

#include <string>

class TLetterModel;

namespace vexedit {

// Fast key input: typing a character on the active character key makes it that character's key.
// Characters are Windows-1252 bytes; only A-Z and a-z are ever case-mapped, so Ä is not accepted
// while ä is.
class FastKeyInput
{
public:
    // Starts with the 75 characters of the editor: a-z, 0-9 and 39 signs.
    FastKeyInput();

    void AddFastInputChar(char c);
    bool IsFastInputChar(char c) const;
    const std::string& FastInputChars() const
    {
        return m_chars;
    }

    // Writes the key for the character: captions and values of plain and Shift state, the Alt and
    // Control states emptied. False, key untouched, for a key that is no ltSimpleKey or a character
    // outside the set.
    bool Apply(TLetterModel& key, char c) const;

private:
    std::string m_chars;
};

} // namespace vexedit
