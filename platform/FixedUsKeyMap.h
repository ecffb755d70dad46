#pragma once

#include "platform/KeyMap.h"

#include <unordered_map>

// The US (QWERTY) layout as the Windows US keyboard maps it, fixed: what keys of a layout that was given
// no program's keymap compute their virtual key with (the editor's keys), so that those do not depend on
// the machine; and the keymap of the platform layer's fake set.
class FixedUsKeyMap : public KeyMap
{
public:
    FixedUsKeyMap();

    std::optional<CharacterKey> keyForCharacter(char32_t character) const override;
    std::uint32_t mapVirtualKey(std::uint32_t code, std::uint32_t mapType) const override;

private:
    std::unordered_map<char32_t, CharacterKey> m_keys;
};

// The one fixed US keymap, for keys that belong to no program's keymap.
const KeyMap& fixedUsKeyMap();
