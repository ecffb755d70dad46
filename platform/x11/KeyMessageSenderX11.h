#pragma once

#include "platform/KeyMessageSender.h"

#include <memory>

class X11Keyboard;

// Synthetic key events sent with XSendEvent to one window. The receiver sees the send_event flag set.
class KeyMessageSenderX11 : public KeyMessageSender
{
public:
    explicit KeyMessageSenderX11(std::shared_ptr<X11Keyboard> keyboard);
    ~KeyMessageSenderX11() override;

    PlatformResult postKeyDown(WindowHandle target, std::uint8_t vk, std::uint8_t shiftState) override;
    PlatformResult postKeyUp(WindowHandle target, std::uint8_t vk, std::uint8_t shiftState) override;
    PlatformResult postCharacter(WindowHandle target, char32_t character, std::uint8_t shiftState) override;
    int prepareCharacter(WindowHandle target, char32_t character) override;

private:
    PlatformResult postKey(WindowHandle target, std::uint32_t keycode, unsigned state, bool press);

    std::shared_ptr<X11Keyboard> m_keyboard;
};
