/*
 * Answers each character from the test's changes first and falls back to the fixed US map;
 * virtual-key mapping always uses the US map.
 */
#include "platform/fake/KeyMapFake.h"

#include "platform/FixedUsKeyMap.h"

std::optional<CharacterKey> KeyMapFake::keyForCharacter(char32_t character) const
{
    // A stored nullopt is found here as well and returned, so a character the test removed does
    // not fall back to its US key.
    const auto it = m_changed.find(character);
    if (it != m_changed.end())
        return it->second;
    return fixedUsKeyMap().keyForCharacter(character);
}

std::uint32_t KeyMapFake::mapVirtualKey(std::uint32_t code, std::uint32_t mapType) const
{
    return fixedUsKeyMap().mapVirtualKey(code, mapType);
}

void KeyMapFake::setKey(char32_t character, std::optional<CharacterKey> key)
{
    m_changed[character] = key;
}
