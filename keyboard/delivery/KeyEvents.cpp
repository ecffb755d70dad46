/*
 * Sends synthesised key events to the injector, each virtual key passing the plug-in filter first.
 * Key-downs and key-ups carry the keymap's scan code for modifiers and keypad digits, and a typed
 * character goes to the injector as a character unless the filter replaces its key.
 */
#include "keyboard/delivery/KeyEvents.h"

#include "platform/KeyInjector.h"
#include "platform/KeyMap.h"
#include "platform/VirtualKeys.h"
#include "plugins/PlugInHookPoints.h"

namespace {

bool isKeypadDigit(std::uint8_t vk)
{
    // Takes the ten keypad digits as consecutive virtual keys from Numpad0.
    return vk >= VirtualKey::Numpad0 && vk <= VirtualKey::Numpad0 + 9;
}

} // namespace

KeyEvents::KeyEvents(KeyInjector& injector, const KeyMap& keyMap, PlugInHookPoints& hooks)
    : m_injector(injector)
    , m_keyMap(keyMap)
    , m_hooks(hooks)
{}

void KeyEvents::send(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags, std::uintptr_t extraInfo)
{
    m_injector.sendKeyEvent(m_hooks.FilterVirtualKey(vk), scan, flags, extraInfo);
}

void KeyEvents::event(std::uint8_t vk, bool down)
{
    // Every other key goes out with scan code 0.
    const std::uint8_t scan =
        VirtualKey::isModifier(vk) || isKeypadDigit(vk) ? static_cast<std::uint8_t>(m_keyMap.mapVirtualKey(vk, 0)) : 0;
    send(vk, scan, down ? KeyEventFlag::KeyDown : KeyEventFlag::KeyUp, 0);
}

void KeyEvents::down(std::uint8_t vk)
{
    event(vk, true);
}

void KeyEvents::up(std::uint8_t vk)
{
    event(vk, false);
}

void KeyEvents::typeCharacterOnKey(char32_t character, std::uint8_t vk)
{
    const std::uint8_t filtered = m_hooks.FilterVirtualKey(vk);
    // A plug-in replaced the key: only a key-down of the replacement goes out, and the character
    // is not typed.
    if (filtered != vk) {
        m_injector.sendKeyEvent(filtered, 0, KeyEventFlag::KeyDown, 0);
        return;
    }
    m_injector.typeCharacter(character);
}
