#include "platform/x11/KeyMapX11.h"

#include "persistence/Windows1252.h"
#include "platform/x11/X11Keyboard.h"
#include "platform/x11/X11Session.h"

KeyMapX11::KeyMapX11(std::shared_ptr<X11Keyboard> keyboard)
    : m_keyboard(std::move(keyboard))
{}

KeyMapX11::~KeyMapX11() = default;

std::int16_t KeyMapX11::vkKeyScan(unsigned char ansiChar) const
{
    std::lock_guard lock(m_keyboard->session().mutex());
    m_keyboard->update();
    const std::optional<X11Keyboard::CharacterKey> key = m_keyboard->keyForCharacter(windows1252ToUnicode(ansiChar));
    if (!key)
        return -1;
    return static_cast<std::int16_t>((key->shiftState << 8) | key->vk);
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
