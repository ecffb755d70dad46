#pragma once

#include <cstdint>
#include <optional>

// The key that types a character: its Windows virtual key and the shift state (ShiftState: Shift, AltGr,
// Shift+AltGr) that selects the character's level on it.
struct CharacterKey
{
    std::uint8_t vk = 0;
    std::uint8_t shiftState = 0;

    friend bool operator==(const CharacterKey&, const CharacterKey&) = default;
};

// The character-to-key mapping of the keyboard layout in use, in the terms the layout library and the
// key delivery work with: Windows virtual-key codes and shift-state bytes. Characters are code points;
// a caller holding Windows-1252 bytes converts them first.
//
// There is no keymap of the session to reach from anywhere: a program hands its keymap to what needs
// it (the key delivery, the layout its keys are computed in).
class KeyMap
{
public:
    virtual ~KeyMap() = default;

    // The key that types the character with the fewest modifiers (plain and Shift levels before AltGr
    // levels); nullopt when the layout has no key for it.
    virtual std::optional<CharacterKey> keyForCharacter(char32_t character) const = 0;

    // Map type 0: the scan code of a virtual key (0 when it has none). Other map types give 0.
    virtual std::uint32_t mapVirtualKey(std::uint32_t code, std::uint32_t mapType) const = 0;
};
