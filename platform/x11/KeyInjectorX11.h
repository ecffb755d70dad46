#pragma once

#include "platform/KeyEventPlanner.h"
#include "platform/KeyInjector.h"

#include <memory>

class X11Keyboard;

// Key events through the XTEST extension, under the rules of KeyInjector (see KeyEventPlanner).
class KeyInjectorX11 : public KeyInjector
{
public:
    explicit KeyInjectorX11(std::shared_ptr<X11Keyboard> keyboard);
    // Releases whatever is still held, so no modifier stays stuck after the program ends.
    ~KeyInjectorX11() override;

    void sendKeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags, std::uintptr_t extraInfo) override;
    PlatformResult typeCharacter(char32_t character) override;
    std::vector<std::uint8_t> heldKeys() const override;
    void releaseHeldKeys() override;

private:
    void perform(const std::vector<RealKeyAction>& actions);
    PlatformResult typeOnSpareKey(char32_t character);

    std::shared_ptr<X11Keyboard> m_keyboard;
    KeyEventPlanner m_planner;
    bool m_hasXTest = false;
};
