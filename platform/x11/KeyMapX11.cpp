#include "platform/x11/KeyMapX11.h"

#include "platform/x11/X11Keyboard.h"
#include "platform/x11/X11Session.h"

KeyMapX11::KeyMapX11(std::shared_ptr<X11Keyboard> keyboard)
    : m_keyboard(std::move(keyboard))
{}

KeyMapX11::~KeyMapX11() = default;

std::optional<CharacterKey> KeyMapX11::keyForCharacter(char32_t character) const
{
    std::lock_guard lock(m_keyboard->session().mutex());
    m_keyboard->update();
    const std::optional<X11Keyboard::CharacterKeycode> key = m_keyboard->keyForCharacter(character);
    if (!key)
        return std::nullopt;
    return CharacterKey{key->vk, key->shiftState};
}

std::uint32_t KeyMapX11::mapVirtualKey(std::uint32_t code, std::uint32_t mapType) const
{
    if (mapType != 0 || code > 255)
        return 0;
    std::lock_guard lock(m_keyboard->session().mutex());
    m_keyboard->update();
    const std::uint32_t keycode = m_keyboard->keycodeForVirtualKey(static_cast<std::uint8_t>(code));
    return keycode >= 8 ? keycode - 8 : 0;
}
