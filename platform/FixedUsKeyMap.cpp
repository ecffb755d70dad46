#include "platform/FixedUsKeyMap.h"

namespace {

constexpr std::uint8_t kPlain = 0;
constexpr std::uint8_t kShift = 1;

struct Punct
{
    char plain;
    char shifted;
    std::uint8_t vk;
};

// The US layout's punctuation keys with their OEM virtual keys.
constexpr Punct kPunctuation[] = {
    {';', ':', 0xBA},
    {'=', '+', 0xBB},
    {',', '<', 0xBC},
    {'-', '_', 0xBD},
    {'.', '>', 0xBE},
    {'/', '?', 0xBF},
    {'`', '~', 0xC0},
    {'[', '{', 0xDB},
    {'\\', '|', 0xDC},
    {']', '}', 0xDD},
    {'\'', '"', 0xDE},
};

constexpr char kShiftedDigits[] = ")!@#$%^&*(";

} // namespace

FixedUsKeyMap::FixedUsKeyMap()
{
    const auto put = [this](char character, std::uint8_t vk, std::uint8_t shiftState) {
        m_keys[static_cast<char32_t>(static_cast<unsigned char>(character))] = {vk, shiftState};
    };
    for (char c = 'a'; c <= 'z'; ++c) {
        const auto vk = static_cast<std::uint8_t>('A' + (c - 'a'));
        put(c, vk, kPlain);
        put(static_cast<char>(c - 'a' + 'A'), vk, kShift);
    }
    for (int d = 0; d <= 9; ++d) {
        put(static_cast<char>('0' + d), static_cast<std::uint8_t>('0' + d), kPlain);
        put(kShiftedDigits[d], static_cast<std::uint8_t>('0' + d), kShift);
    }
    for (const Punct& p : kPunctuation) {
        put(p.plain, p.vk, kPlain);
        put(p.shifted, p.vk, kShift);
    }
    put(' ', 0x20, kPlain);
    put('\t', 0x09, kPlain);
    put('\r', 0x0D, kPlain);
    put('\b', 0x08, kPlain);
    put('\x1b', 0x1B, kPlain);
}

std::optional<CharacterKey> FixedUsKeyMap::keyForCharacter(char32_t character) const
{
    const auto it = m_keys.find(character);
    if (it == m_keys.end())
        return std::nullopt;
    return it->second;
}

std::uint32_t FixedUsKeyMap::mapVirtualKey(std::uint32_t code, std::uint32_t mapType) const
{
    if (mapType != 0)
        return 0;
    // Set-1 scan codes of the modifier and keypad keys that the key delivery sends with their scan code.
    switch (code) {
    case 0x10: // Shift
    case 0xA0: // left Shift
        return 0x2A;
    case 0xA1: // right Shift
        return 0x36;
    case 0x11: // Control
    case 0xA2:
    case 0xA3:
        return 0x1D;
    case 0x12: // Alt
    case 0xA4:
    case 0xA5:
        return 0x38;
    case 0x60:
        return 0x52; // keypad 0
    case 0x61:
        return 0x4F;
    case 0x62:
        return 0x50;
    case 0x63:
        return 0x51;
    case 0x64:
        return 0x4B;
    case 0x65:
        return 0x4C;
    case 0x66:
        return 0x4D;
    case 0x67:
        return 0x47;
    case 0x68:
        return 0x48;
    case 0x69:
        return 0x49; // keypad 9
    default:
        return 0;
    }
}

const KeyMap& fixedUsKeyMap()
{
    static const FixedUsKeyMap us;
    return us;
}
