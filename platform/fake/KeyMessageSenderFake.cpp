/*
 * Appends each posted key-down, key-up or character message to an in-memory list and always
 * reports success. log() renders that list as text lines that tests can compare.
 */
#include "platform/fake/KeyMessageSenderFake.h"

PlatformResult KeyMessageSenderFake::postKeyDown(WindowHandle target, std::uint8_t vk, std::uint8_t shiftState)
{
    // Key messages keep character at 0 and character messages keep vk at 0, so the defaulted
    // equality compares only what was posted.
    m_messages.push_back({Message::Kind::KeyDown, target, vk, 0, shiftState});
    return PlatformResult::success();
}

PlatformResult KeyMessageSenderFake::postKeyUp(WindowHandle target, std::uint8_t vk, std::uint8_t shiftState)
{
    m_messages.push_back({Message::Kind::KeyUp, target, vk, 0, shiftState});
    return PlatformResult::success();
}

PlatformResult KeyMessageSenderFake::postCharacter(WindowHandle target, char32_t character, std::uint8_t shiftState)
{
    m_messages.push_back({Message::Kind::Character, target, 0, character, shiftState});
    return PlatformResult::success();
}

QStringList KeyMessageSenderFake::log() const
{
    QStringList lines;
    for (const Message& m : m_messages) {
        const QString shift = QStringLiteral(" shift=%1").arg(m.shiftState);
        switch (m.kind) {
        case Message::Kind::KeyDown:
            lines.append(QStringLiteral("keydown %1").arg(m.vk) + shift);
            break;
        case Message::Kind::KeyUp:
            lines.append(QStringLiteral("keyup %1").arg(m.vk) + shift);
            break;
        case Message::Kind::Character:
            // The code point is shown in uppercase hex padded to at least four digits. For
            // example, 'a' (0x61) becomes U+0061, while U+1F600 keeps its five digits.
            lines.append(
                QStringLiteral("char U+")
                + QString::number(static_cast<quint32>(m.character), 16).toUpper().rightJustified(4, QLatin1Char('0'))
                + shift);
            break;
        }
    }
    return lines;
}
