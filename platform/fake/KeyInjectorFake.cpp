#include "platform/fake/KeyInjectorFake.h"

#include "platform/VirtualKeys.h"

#include <algorithm>

void KeyInjectorFake::sendKeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags, std::uintptr_t extraInfo)
{
    m_calls.push_back({Call::Kind::Key, vk, scan, flags, extraInfo, 0});
    if (!VirtualKey::isModifier(vk))
        return;
    const auto it = std::find(m_held.begin(), m_held.end(), vk);
    if (flags & KeyEventFlag::KeyUp) {
        if (it != m_held.end())
            m_held.erase(it);
    } else if (it == m_held.end()) {
        m_held.push_back(vk);
    }
}

int KeyInjectorFake::prepareCharacter(char32_t character)
{
    if (m_untypeable.find(character) != std::u32string::npos)
        return -1;
    // As a spare key: the settle time the first time, ready from then on.
    if (m_settleMilliseconds <= 0 || m_prepared.find(character) != std::u32string::npos)
        return 0;
    m_prepared.push_back(character);
    return m_settleMilliseconds;
}

PlatformResult KeyInjectorFake::typeCharacter(char32_t character)
{
    m_calls.push_back({Call::Kind::Character, 0, 0, 0, 0, character});
    return m_typeCharacterResult;
}

void KeyInjectorFake::reserveCharacters(const std::u32string& characters)
{
    m_reserved = characters;
}

std::vector<std::uint8_t> KeyInjectorFake::heldKeys() const
{
    return m_held;
}

void KeyInjectorFake::releaseHeldKeys()
{
    m_calls.push_back({Call::Kind::ReleaseHeld, 0, 0, 0, 0, 0});
    m_held.clear();
}

QStringList KeyInjectorFake::log() const
{
    QStringList lines;
    for (const Call& c : m_calls) {
        switch (c.kind) {
        case Call::Kind::Key: {
            QString line = QString::number(c.vk)
                           + ((c.flags & KeyEventFlag::KeyUp) ? QStringLiteral(" up") : QStringLiteral(" down"));
            if (c.scan != 0)
                line += QStringLiteral(" scan=%1").arg(c.scan);
            lines.append(line);
            break;
        }
        case Call::Kind::Character:
            lines.append(
                QStringLiteral("char U+")
                + QString::number(static_cast<quint32>(c.character), 16).toUpper().rightJustified(4, QLatin1Char('0')));
            break;
        case Call::Kind::ReleaseHeld:
            lines.append(QStringLiteral("release held"));
            break;
        }
    }
    return lines;
}
