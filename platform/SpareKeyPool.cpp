#include "platform/SpareKeyPool.h"

#include <algorithm>
#include <functional>

SpareKeyPool::Reservation
SpareKeyPool::reserve(std::u32string wanted, const std::vector<Keycode>& freeKeycodes, Millis now)
{
    const std::u32string before = std::move(m_wanted);
    m_wanted.clear();
    for (char32_t c : wanted) {
        if (c != 0 && m_wanted.find(c) == std::u32string::npos)
            m_wanted.push_back(c);
    }

    // A spare whose character the layout no longer wants goes back, or carries a missing character, once
    // its last keystroke is old enough; a recent one stays for now and goes back as other spares do.
    std::vector<Keycode> keycodes;
    std::erase_if(m_spares, [&](const Spare& s) {
        const bool given = !isWanted(s.character) && before.find(s.character) != std::u32string::npos && !s.changing
                           && s.reusableFrom <= now;
        if (given)
            keycodes.push_back(s.keycode);
        return given;
    });
    // Highest first, as free keycodes are taken.
    std::sort(keycodes.begin(), keycodes.end(), std::greater<>());
    const std::size_t givenBack = keycodes.size();

    std::u32string missing;
    for (char32_t c : m_wanted) {
        if (!find(c))
            missing.push_back(c);
    }
    const std::size_t onWanted =
        static_cast<std::size_t>(std::count_if(m_spares.begin(), m_spares.end(), [this](const Spare& s) {
            return isWanted(s.character);
        }));
    const std::size_t available = m_spares.size() + keycodes.size() + freeKeycodes.size();
    const std::size_t room = std::min(RoomForOthers, available / 2);
    std::size_t count = available > room + onWanted ? available - room - onWanted : 0;
    keycodes.insert(keycodes.end(), freeKeycodes.begin(), freeKeycodes.end());
    count = std::min({count, missing.size(), keycodes.size()});

    Reservation reservation;
    // The most needed is the most recently used of them: when keycodes run short, the others are given
    // to another character first.
    for (std::size_t i = count; i-- > 0;) {
        Spare spare;
        spare.keycode = keycodes[i];
        spare.character = missing[i];
        spare.changing = true;
        use(spare, now);
        spare.reusableFrom = 0; // nothing typed on it yet
        m_spares.push_back(spare);
    }
    for (std::size_t i = 0; i < count; ++i)
        reservation.changes.push_back({keycodes[i], missing[i]});
    for (std::size_t i = count; i < givenBack; ++i)
        reservation.changes.push_back({keycodes[i], 0});
    reservation.wanted = m_wanted.size();
    reservation.onSpares = onWanted + count;
    reservation.keycodes = available;
    return reservation;
}

std::size_t SpareKeyPool::missingCount(const std::u32string& wanted) const
{
    std::u32string missing;
    for (char32_t c : wanted) {
        if (c != 0 && !find(c) && missing.find(c) == std::u32string::npos)
            missing.push_back(c);
    }
    return missing.size();
}

bool SpareKeyPool::holds(char32_t character) const
{
    return find(character) != nullptr;
}

SpareKeyPool::Placement SpareKeyPool::place(char32_t character, Millis now, std::optional<Keycode> freeKeycode)
{
    if (Spare* spare = find(character)) {
        use(*spare, now);
        return {Placement::Kind::OnSpare, spare->keycode, 0, spare->typeableFrom};
    }
    if (freeKeycode && !isSpare(*freeKeycode)) {
        Spare spare;
        spare.keycode = *freeKeycode;
        spare.character = character;
        spare.changing = true;
        use(spare, now);
        m_spares.push_back(spare);
        return {Placement::Kind::Map, spare.keycode, 0, 0};
    }
    Spare* oldest = nullptr;
    std::optional<Millis> soonest;
    for (Spare& s : m_spares) {
        if (s.changing)
            continue;
        if (s.reusableFrom > now) {
            soonest = std::min(soonest.value_or(s.reusableFrom), s.reusableFrom);
            continue;
        }
        if (!oldest || s.lastUse < oldest->lastUse)
            oldest = &s;
    }
    if (oldest) {
        const char32_t previous = oldest->character;
        oldest->character = character;
        oldest->changing = true;
        use(*oldest, now);
        return {Placement::Kind::Map, oldest->keycode, previous, 0};
    }
    if (soonest)
        return {Placement::Kind::Wait, 0, 0, *soonest};
    if (!m_spares.empty())
        return {Placement::Kind::Wait, 0, 0, now + Settle};
    return {Placement::Kind::NoKeycode, 0, 0, 0};
}

void SpareKeyPool::mapped(Millis now)
{
    for (Spare& s : m_spares) {
        if (s.changing) {
            s.changing = false;
            s.typeableFrom = now + Settle;
        }
    }
}

void SpareKeyPool::typed(Keycode keycode, Millis now)
{
    for (Spare& s : m_spares) {
        if (s.keycode == keycode) {
            s.usedAt = now;
            s.reusableFrom = now + ReuseAfter;
        }
    }
}

std::vector<SpareKeyPool::Keycode> SpareKeyPool::takeDue(Millis now)
{
    std::vector<Keycode> due;
    std::erase_if(m_spares, [&](const Spare& s) {
        const bool isDue =
            !isWanted(s.character) && !s.changing && s.usedAt + RestoreAfter <= now && s.reusableFrom <= now;
        if (isDue)
            due.push_back(s.keycode);
        return isDue;
    });
    return due;
}

std::optional<SpareKeyPool::Millis> SpareKeyPool::nextDue() const
{
    std::optional<Millis> next;
    for (const Spare& s : m_spares) {
        if (isWanted(s.character))
            continue;
        const Millis due = std::max(s.usedAt + RestoreAfter, s.reusableFrom);
        next = std::min(next.value_or(due), due);
    }
    return next;
}

std::vector<SpareKeyPool::Keycode> SpareKeyPool::takeAll(bool wantedToo)
{
    if (wantedToo)
        m_wanted.clear();
    std::vector<Keycode> taken;
    std::erase_if(m_spares, [&](const Spare& s) {
        const bool take = wantedToo || !isWanted(s.character);
        if (take)
            taken.push_back(s.keycode);
        return take;
    });
    return taken;
}

void SpareKeyPool::forget(const std::vector<Keycode>& keycodes)
{
    std::erase_if(m_spares, [&keycodes](const Spare& s) {
        return std::find(keycodes.begin(), keycodes.end(), s.keycode) != keycodes.end();
    });
}

std::vector<SpareKeyPool::Mapping> SpareKeyPool::spares() const
{
    std::vector<Mapping> mappings;
    for (const Spare& s : m_spares)
        mappings.push_back({s.keycode, s.character});
    return mappings;
}

bool SpareKeyPool::isSpare(Keycode keycode) const
{
    return std::any_of(m_spares.begin(), m_spares.end(), [keycode](const Spare& s) {
        return s.keycode == keycode;
    });
}

bool SpareKeyPool::isWanted(char32_t character) const
{
    return m_wanted.find(character) != std::u32string::npos;
}

SpareKeyPool::Spare* SpareKeyPool::find(char32_t character)
{
    const auto it = std::find_if(m_spares.begin(), m_spares.end(), [character](const Spare& s) {
        return s.character == character;
    });
    return it == m_spares.end() ? nullptr : &*it;
}

const SpareKeyPool::Spare* SpareKeyPool::find(char32_t character) const
{
    return const_cast<SpareKeyPool*>(this)->find(character);
}

void SpareKeyPool::use(Spare& spare, Millis now)
{
    spare.lastUse = ++m_useCounter;
    spare.usedAt = now;
    // A keystroke follows: the spare stays its character's at least until then.
    spare.reusableFrom = std::max(spare.reusableFrom, now + ReuseAfter);
}
