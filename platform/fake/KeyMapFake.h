#pragma once

#include "platform/KeyMap.h"

#include <unordered_map>

// The fixed US keymap with single characters changed by the test, to model other layouts (a character
// on an AltGr level, a character no key types).
class KeyMapFake : public KeyMap
{
public:
    std::optional<CharacterKey> keyForCharacter(char32_t character) const override;
    std::uint32_t mapVirtualKey(std::uint32_t code, std::uint32_t mapType) const override;

    // Puts the character on that key, or (nullopt) takes it out of the layout.
    void setKey(char32_t character, std::optional<CharacterKey> key);

private:
    std::unordered_map<char32_t, std::optional<CharacterKey>> m_changed;
};
