#pragma once

#include "platform/KeyMap.h"

#include <unordered_map>

// A fixed keymap: the US (QWERTY) layout as the Windows US keyboard maps it. It is also what keys of a
// layout that was given no keymap compute their virtual key with (the editor's keys), so that those do
// not depend on the machine. Tests may change single characters to model other layouts.
class KeyMapFake : public KeyMap
{
public:
    KeyMapFake();

    std::optional<CharacterKey> keyForCharacter(char32_t character) const override;
    std::uint32_t mapVirtualKey(std::uint32_t code, std::uint32_t mapType) const override;

    // Puts the character on that key, or (nullopt) takes it out of the layout.
    void setKey(char32_t character, std::optional<CharacterKey> key);

private:
    std::unordered_map<char32_t, CharacterKey> m_keys;
};

// The fixed US keymap, for keys that belong to no program's keymap.
const KeyMap& fixedUsKeyMap();
