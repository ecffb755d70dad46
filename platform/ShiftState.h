#pragma once

#include <cstdint>

// The shift-state byte of the Windows keyboard functions, shared by the key map (a character's key),
// the key delivery, the key messages and the X11 code. The bits combine: Control and Alt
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
    // A character that has no key (with virtual key 255), as VkKeyScan answers and plug-ins see it.
    NoKey = 0xFF,
};

} // namespace ShiftState
