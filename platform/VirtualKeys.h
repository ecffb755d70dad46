#pragma once

#include <cstdint>

// Windows virtual-key codes and key-event flags that the key delivery and the platform layer share.
// Layout files and plug-ins hold these numbers, so they keep their Windows values.
namespace VirtualKey {

constexpr std::uint8_t BackSpace = 8;
constexpr std::uint8_t Tab = 9;
constexpr std::uint8_t Return = 13;
constexpr std::uint8_t Shift = 16;
constexpr std::uint8_t Control = 17;
constexpr std::uint8_t Alt = 18;
constexpr std::uint8_t CapsLock = 20;
constexpr std::uint8_t Escape = 27;
constexpr std::uint8_t Space = 32;
constexpr std::uint8_t LeftWin = 91;
constexpr std::uint8_t RightWin = 92;
constexpr std::uint8_t Numpad0 = 96; // up to Numpad9 = 105
constexpr std::uint8_t LeftShift = 160;
constexpr std::uint8_t RightShift = 161;
constexpr std::uint8_t LeftControl = 162;
constexpr std::uint8_t RightControl = 163;
constexpr std::uint8_t LeftAlt = 164;
// On layouts with AltGr this key is AltGr; the X11 injector presses the keymap's level-3 shift key for it.
constexpr std::uint8_t RightAlt = 165;

// Keys that stay down until the caller releases them. Every other key is pressed and released at once by
// the X11 injector, because a key left down on X11 auto-repeats.
constexpr bool isModifier(std::uint8_t vk)
{
    return vk == Shift || vk == Control || vk == Alt || vk == LeftWin || vk == RightWin
           || (vk >= LeftShift && vk <= RightAlt);
}

} // namespace VirtualKey

// Flags of a key event, as keybd_event takes them.
namespace KeyEventFlag {
constexpr std::uint32_t KeyDown = 0;
constexpr std::uint32_t ExtendedKey = 1;
constexpr std::uint32_t KeyUp = 2;
// The scan code names the key (as keycode - 8 on X11); the virtual key is ignored.
constexpr std::uint32_t ScanCode = 8;
} // namespace KeyEventFlag
