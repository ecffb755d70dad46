#pragma once

#include "platform/KeyMap.h"

#include <memory>

class X11Keyboard;

// The character-to-key mapping of the live X keymap: the current group of the XKB keymap, reloaded
// whenever the server reports a change (setxkbmap, a layout switch).
class KeyMapX11 : public KeyMap
{
public:
    explicit KeyMapX11(std::shared_ptr<X11Keyboard> keyboard);
    ~KeyMapX11() override;

    // The key that types the character with the fewest modifiers. Shift state 1 for the Shift level, 6
    // for AltGr (level 3), 7 for Shift+AltGr; the virtual key comes from the key's unshifted symbol
    // (VirtualKeyTable).
    std::optional<CharacterKey> keyForCharacter(char32_t character) const override;

    // Map type 0: keycode - 8 of the key for the virtual key (the Linux input code, which equals the
    // Windows set-1 scan code for the main block). Other map types give 0.
    std::uint32_t mapVirtualKey(std::uint32_t code, std::uint32_t mapType) const override;

private:
    std::shared_ptr<X11Keyboard> m_keyboard;
};
