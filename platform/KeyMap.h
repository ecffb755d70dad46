#pragma once

#include <cstdint>
#include <memory>

// The character-to-key mapping of the keyboard layout in use, in the terms the layout library and the
// key delivery work with: Windows virtual-key codes and shift-state bytes.
class KeyMap
{
public:
    virtual ~KeyMap() = default;

    // The key that types a Windows-1252 character: virtual key in the low byte, shift state in the high
    // byte (ShiftState: Shift, Control, Alt; AltGr = Control+Alt). -1 when the layout has no key for it.
    virtual std::int16_t vkKeyScan(unsigned char ansiChar) const = 0;

    // Map type 0: the scan code of a virtual key (0 when it has none). Other map types give 0.
    virtual std::uint32_t mapVirtualKey(std::uint32_t code, std::uint32_t mapType) const = 0;
};

// The keymap of the running session. Until a program installs one, a fixed US keymap answers, so that
// code and tests that run without a display compute the same virtual keys on every machine.
const KeyMap& currentKeyMap();
void installKeyMap(std::unique_ptr<KeyMap> keyMap);
