#pragma once

#include "platform/PlatformResult.h"
#include "platform/ShiftState.h"
#include "platform/WindowHandle.h"

#include <cstdint>

// Key messages posted straight to one window, bypassing the keyboard focus: the stand-in for posting
// WM_KEYDOWN, WM_KEYUP and WM_CHAR. On X11 these are synthetic key events (XSendEvent); some programs
// ignore synthetic input (xterm by default), and the result does not say whether the target used it.
class KeyMessageSender
{
public:
    virtual ~KeyMessageSender() = default;

    // A key press of the virtual key with the modifiers of the shift-state byte (ShiftState: exactly
    // AltGr, or RightAlt, selects the AltGr level). Nothing is sent for a key the keymap lacks.
    virtual PlatformResult postKeyDown(WindowHandle target, std::uint8_t vk, std::uint8_t shiftState) = 0;
    virtual PlatformResult postKeyUp(WindowHandle target, std::uint8_t vk, std::uint8_t shiftState) = 0;

    // One typed character (press and release). The key and its modifiers come from the keymap, because
    // the receiver derives the character from them; shiftState is passed for the record only. Control
    // characters 8, 9, 13 and 27 become BackSpace, Tab, Return and Escape. A character without a key is
    // sent on the spare key prepareCharacter() made ready; it fails, sending nothing, while that key is
    // not ready (the receiver would read the key as it was before).
    virtual PlatformResult postCharacter(WindowHandle target, char32_t character, std::uint8_t shiftState) = 0;

    // Maps the spare key for a character without a key that is to be posted to the target, without
    // waiting. Answers the milliseconds the caller should wait before asking again, while the receiver
    // loads the new mapping or every spare key waits for a program to read what was typed on it (0 when
    // the character has a key or its spare key is ready; negative when it cannot be sent).
    virtual int prepareCharacter(WindowHandle target, char32_t character) = 0;
};
