#pragma once

#include "platform/KeyInjector.h"

#include <QStringList>

// Records every call in order, so that tests compare exact event sequences. Held keys follow the
// KeyInjector contract: modifiers stay held until their key-up, other keys are not held.
class KeyInjectorFake : public KeyInjector
{
public:
    struct Call
    {
        enum class Kind
        {
            Key,
            Character,
            ReleaseHeld,
        };
        Kind kind = Kind::Key;
        std::uint8_t vk = 0;
        std::uint8_t scan = 0;
        std::uint32_t flags = 0;
        std::uintptr_t extraInfo = 0;
        char32_t character = 0;

        friend bool operator==(const Call&, const Call&) = default;
    };

    void sendKeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags, std::uintptr_t extraInfo) override;
    // Not recorded: it sends nothing. Answers the settle time set with setSettleMilliseconds the first
    // time a character is prepared, 0 (ready) from then on, as for a spare key the X11 injector maps;
    // -1 for a character set with setUntypeable.
    int prepareCharacter(char32_t character) override;
    PlatformResult typeCharacter(char32_t character) override;
    // Not recorded in calls(): kept for reservedCharacters().
    void reserveCharacters(const std::u32string& characters) override;
    std::vector<std::uint8_t> heldKeys() const override;
    void releaseHeldKeys() override;
    bool isHoldingBack() const override
    {
        return m_holdingBack;
    }
    // What isHoldingBack answers from now on, as the X11 injector does while a spare key is not ready.
    void setHoldingBack(bool holding)
    {
        m_holdingBack = holding;
    }

    const std::vector<Call>& calls() const
    {
        return m_calls;
    }
    // The calls as short lines: "16 down", "65 up", "164 down scan=56", "char U+20AC", "release held".
    QStringList log() const;
    void clear()
    {
        m_calls.clear();
    }
    // What typeCharacter answers from now on.
    void setTypeCharacterResult(const PlatformResult& result)
    {
        m_typeCharacterResult = result;
    }

    // The list of the last reserveCharacters call.
    const std::u32string& reservedCharacters() const
    {
        return m_reserved;
    }

    // What prepareCharacter answers from now on for a character prepared the first time, as the X11
    // injector does for a newly mapped spare key.
    void setSettleMilliseconds(int milliseconds)
    {
        m_settleMilliseconds = milliseconds;
        m_prepared.clear();
    }

    // What prepareCharacter answers for it from now on: it cannot be typed (no place may change).
    void setUntypeable(char32_t character)
    {
        m_untypeable.push_back(character);
    }

private:
    std::vector<Call> m_calls;
    std::u32string m_untypeable;
    int m_settleMilliseconds = 0;
    std::u32string m_prepared;
    bool m_holdingBack = false;
    std::vector<std::uint8_t> m_held;
    PlatformResult m_typeCharacterResult;
    std::u32string m_reserved;
};
