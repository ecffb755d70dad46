#pragma once

#include <cstdint>

class KeyInjector;
class KeyMap;
class PlugInHookPoints;

// The one way out for synthesised key events: each passes the plug-in filter of virtual keys on its
// way to the injector, so that a plug-in sees and may replace the virtual key of every event.
class KeyEvents
{
public:
    KeyEvents(KeyInjector& injector, const KeyMap& keyMap, PlugInHookPoints& hooks);

    void send(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags, std::uintptr_t extraInfo);
    // A key-down or key-up; modifiers and keypad digits carry the scan code the keymap gives them.
    void down(std::uint8_t vk);
    void up(std::uint8_t vk);
    // A character on the key the keymap has for it (vk), handed to the injector as the character. The
    // filter sees the key's virtual key: a plug-in that replaces it has its key pressed instead.
    void typeCharacterOnKey(char32_t character, std::uint8_t vk);

    KeyInjector& injector() const
    {
        return m_injector;
    }

private:
    void event(std::uint8_t vk, bool down);

    KeyInjector& m_injector;
    const KeyMap& m_keyMap;
    PlugInHookPoints& m_hooks;
};
