#include "platform/fake/KeyMapFake.h"

namespace {

constexpr std::int16_t kShift = 0x100;

struct Punct
{
    char plain;
    char shifted;
    std::int16_t vk;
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

KeyMapFake::KeyMapFake()
{
    m_scan.fill(-1);
    for (char c = 'a'; c <= 'z'; ++c) {
        const std::int16_t vk = static_cast<std::int16_t>('A' + (c - 'a'));
        m_scan[static_cast<unsigned char>(c)] = vk;
        m_scan[static_cast<unsigned char>(c - 'a' + 'A')] = static_cast<std::int16_t>(vk | kShift);
    }
    for (int d = 0; d <= 9; ++d) {
        m_scan[static_cast<unsigned char>('0' + d)] = static_cast<std::int16_t>('0' + d);
        m_scan[static_cast<unsigned char>(kShiftedDigits[d])] = static_cast<std::int16_t>(('0' + d) | kShift);
    }
    for (const Punct& p : kPunctuation) {
        m_scan[static_cast<unsigned char>(p.plain)] = p.vk;
        m_scan[static_cast<unsigned char>(p.shifted)] = static_cast<std::int16_t>(p.vk | kShift);
    }
    m_scan[' '] = 0x20;
    m_scan['\t'] = 0x09;
    m_scan['\r'] = 0x0D;
    m_scan['\b'] = 0x08;
    m_scan[0x1B] = 0x1B;
}

std::int16_t KeyMapFake::vkKeyScan(unsigned char ansiChar) const
{
    return m_scan[ansiChar];
}

std::uint32_t KeyMapFake::mapVirtualKey(std::uint32_t code, std::uint32_t mapType) const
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

void KeyMapFake::setMapping(unsigned char ansiChar, std::int16_t vkAndShift)
{
    m_scan[ansiChar] = vkAndShift;
}
