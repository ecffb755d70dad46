#pragma once

#include "platform/KeyMap.h"

#include <array>

// A fixed keymap: the US (QWERTY) layout as the Windows US keyboard maps it. Tests may change single
// characters to model other layouts.
class KeyMapFake : public KeyMap
{
public:
    KeyMapFake();

    std::int16_t vkKeyScan(unsigned char ansiChar) const override;
    std::uint32_t mapVirtualKey(std::uint32_t code, std::uint32_t mapType) const override;

    // vkAndShift as vkKeyScan returns it; -1 removes the character from the layout.
    void setMapping(unsigned char ansiChar, std::int16_t vkAndShift);

private:
    std::array<std::int16_t, 256> m_scan{};
};
