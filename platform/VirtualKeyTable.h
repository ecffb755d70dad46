#pragma once

#include <cstdint>
#include <string_view>

// The translation between Windows virtual keys and X keysyms. Windows gives a key its virtual key by
// what the layout puts on it: letters and digits by their character, punctuation keys by the OEM codes
// that the Windows US and German layouts use (US ';' and German 'ü' both 0xBA). Keys whose unshifted
// symbol this table does not know (accented letters, other scripts) get the virtual key of the US key at
// the same position, which is what Windows does for most other layouts.
namespace VirtualKeyTable {

// The virtual key of a key whose unshifted (level-1) symbol is keysym; 0 when the table has none.
std::uint8_t virtualKeyForKeysym(std::uint32_t keysym);

// The virtual key of the US key at the XKB key position keyName ("AE01", "AC10", "LSGT"); 0 when
// the position holds no character key.
std::uint8_t virtualKeyForKeyPosition(std::string_view keyName);

// The keysym this table gives the virtual key (the first of several, e.g. Shift_L for 16), 0 when none.
std::uint32_t keysymForVirtualKey(std::uint8_t vk);

// The digit of a keypad digit keysym (KP_0 .. KP_9), else -1. A keypad key carrying one is a numpad virtual key
// (96 + digit), as on Windows with Num Lock on.
int keypadDigit(std::uint32_t keysym);

} // namespace VirtualKeyTable
