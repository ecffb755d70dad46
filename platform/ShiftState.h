#pragma once

#include <cstdint>

// The shift-state byte of the Windows keyboard functions, shared by the key map (high byte of
// vkKeyScan), the key delivery, the key messages and the X11 code. The bits combine: Control and Alt
// together are AltGr, the state a character on an AltGr level needs; right Alt alone is AltGr too.
namespace ShiftState {

enum Value : std::uint8_t
{
    Plain = 0, // not "None": X11 defines that as a macro
    Shift = 1,
    Control = 2,
    Alt = 4,
    AltGr = Control | Alt,
    ShiftAltGr = Shift | AltGr,
    RightAlt = 8,
    // vkKeyScan's answer (with virtual key 255) for a character that has no key.
    NoKey = 0xFF,
};

} // namespace ShiftState
