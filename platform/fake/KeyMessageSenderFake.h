#pragma once

#include "platform/KeyMessageSender.h"

#include <QStringList>

#include <vector>

// Records every posted message in order.
class KeyMessageSenderFake : public KeyMessageSender
{
public:
    struct Message
    {
        enum class Kind
        {
            KeyDown,
            KeyUp,
            Character,
        };
        Kind kind = Kind::KeyDown;
        WindowHandle target = 0;
        std::uint8_t vk = 0;
        char32_t character = 0;
        std::uint8_t shiftState = 0;

        friend bool operator==(const Message&, const Message&) = default;
    };

    PlatformResult postKeyDown(WindowHandle target, std::uint8_t vk, std::uint8_t shiftState) override;
    PlatformResult postKeyUp(WindowHandle target, std::uint8_t vk, std::uint8_t shiftState) override;
    PlatformResult postCharacter(WindowHandle target, char32_t character, std::uint8_t shiftState) override;
    // Not recorded; no character needs a settle here.
    int prepareCharacter(WindowHandle, char32_t) override
    {
        return 0;
    }

    const std::vector<Message>& messages() const
    {
        return m_messages;
    }
    // "keydown 65 shift=1", "keyup 65 shift=1", "char U+0061 shift=0" (the target is left out).
    QStringList log() const;
    void clear()
    {
        m_messages.clear();
    }

private:
    std::vector<Message> m_messages;
};
