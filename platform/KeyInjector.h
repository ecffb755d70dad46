#pragma once

#include "platform/PlatformResult.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Synthesised system keyboard input: the keyboard's stand-in for keybd_event. Events go to whatever
// window has the input focus, exactly as if typed on the hardware keyboard.
//
// Contract of every implementation:
// - Modifier keys (VirtualKey::isModifier) stay down until the caller sends their key-up, or until
//   releaseHeldKeys(). Every other key-down types one keystroke (down and up); its key-up is accepted
//   and does nothing. On X11 a key left down would auto-repeat.
// - The left Alt key (164, and 18) is held only logically: the real key is pressed just before the next
//   non-modifier key and released right after it. A real Alt held while the user clicks the keyboard
//   makes window managers start a window move instead of a click. heldKeys() still lists it.
// - The right Alt key (165) is AltGr: the keymap's level-3 shift key.
// - Control with left Alt held behave as AltGr for a key that has an AltGr character, as on Windows.
// - Left Alt held while keypad digits (96-105) are sent enters a character by its code when Alt is
//   released ("0" first: Windows-1252 code; otherwise ASCII codes 32-126), as Windows does. It is typed
//   like typeCharacter: events after it may be held back until its spare key has settled.
// - No call sleeps or blocks for longer than a round trip to the display.
// Calls may come from any thread, one at a time (the caller serialises them).
class KeyInjector
{
public:
    virtual ~KeyInjector() = default;

    // One key event: flags KeyEventFlag::KeyDown (0) or KeyEventFlag::KeyUp (2); with
    // KeyEventFlag::ScanCode the scan code selects the key. extraInfo is accepted and ignored.
    // A virtual key that the keymap has no key for is dropped (and logged).
    virtual void sendKeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags, std::uintptr_t extraInfo) = 0;

    // Makes typeCharacter(character) ready without waiting: for a character the keymap has no key for,
    // the X11 implementation puts it on a place of a spare key. Answers the milliseconds after which the
    // caller should ask again, while the program typed into takes the new mapping or every place waits
    // until a program has read what was typed there; 0 when the keymap has a key for the character or
    // its spare key is ready: typeCharacter then types at once; negative when it cannot be typed (no
    // keycode, or no place that may change: the log says why): the caller types nothing.
    virtual int prepareCharacter(char32_t character) = 0;

    // Types one character. A character the keymap has a key for is typed on that key with the modifiers
    // held now: the caller holds those its level needs (KeyMap::keyForCharacter); left Alt goes down
    // around it as around any key. Any other character is typed on the spare key prepared for it
    // (prepared now when it was not), with the Shift and AltGr its level there needs, whatever modifiers
    // the caller holds. Never waits: when its spare key is not ready yet, this and every later event are
    // held back in order until it is (isHoldingBack()). Fails for 0, surrogates, code points above
    // U+10FFFF, and a character without a key when the keymap has no free keycode at all (which the log
    // is told once).
    virtual PlatformResult typeCharacter(char32_t character) = 0;

    // Keeps the characters of the list that the keymap has no key for ready to type from now on, in
    // place of the previous list: the characters of the loaded layout. The X11 implementation maps them
    // on spare keys at once, together, and keeps them mapped (following keymap changes) until the next
    // call or its end, so that typing them changes no keymap. The list is in the order of need: when the
    // keymap has fewer free keycodes than the list has characters, the first are mapped, the others when
    // they are typed, on a free keycode or on the spare key used least recently. Never waits.
    virtual void reserveCharacters(const std::u32string& characters) = 0;

    // The virtual keys held down at the moment, in the order they were pressed.
    virtual std::vector<std::uint8_t> heldKeys() const = 0;

    // Releases every key held down on the display (the program calls this on exit, on SIGTERM and when
    // the keyboard is hidden) and restores the spare keys of single characters once the program typed
    // into has read them. Those of reserved characters stay until reserveCharacters changes the list or
    // the injector ends. Events still held back are dropped, and the log says how many characters were.
    virtual void releaseHeldKeys() = 0;

    // Whether events wait for a spare key to be ready (they go out in order once it is): the caller that
    // must know that everything it sent has gone out asks until this is false.
    virtual bool isHoldingBack() const = 0;

    // Called on the thread the injector was made on, from its event loop, whenever a character that
    // waits (prepareCharacter() answered a wait, or events are held back) may be ready sooner than the
    // wait said: a program has read what it was typed, or has gone. The default never calls it.
    virtual void setProgressHandler(std::function<void()> handler)
    {
        (void)handler;
    }
};
