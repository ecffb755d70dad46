#include "platform/SpareKeyPool.h"

#include <QChar>

#include <algorithm>

namespace {

// The other case of a letter (its capital, or its small letter), 0 when it has none.
char32_t casePartner(char32_t c)
{
    const char32_t lower = QChar::toLower(c);
    if (lower != c)
        return lower;
    const char32_t upper = QChar::toUpper(c);
    return upper != c ? upper : 0;
}

bool isSmallLetter(char32_t c)
{
    return QChar::toUpper(c) != c;
}

} // namespace

bool SpareKeyPool::Mapping::isEmpty() const
{
    return std::all_of(characters.begin(), characters.end(), [](char32_t c) {
        return c == 0;
    });
}

SpareKeyPool::SpareKeyPool(int levels)
    : m_levels(std::clamp(levels, 1, MaxLevels))
{}

void SpareKeyPool::setLevels(int levels)
{
    if (m_spares.empty())
        m_levels = std::clamp(levels, 1, MaxLevels);
}

SpareKeyPool::Reservation
SpareKeyPool::reserve(std::u32string wanted, const std::vector<Keycode>& freeKeycodes, Millis now)
{
    const std::u32string before = std::move(m_wanted);
    m_wanted.clear();
    for (char32_t c : wanted) {
        if (c != 0 && m_wanted.find(c) == std::u32string::npos)
            m_wanted.push_back(c);
    }

    // A place whose character the layout no longer wants goes back, or carries a missing character, once
    // its last keystroke is confirmed; an unconfirmed one stays for now and goes back as other places do.
    std::vector<Keycode> touched;
    const auto touch = [&touched](Keycode keycode) {
        if (std::find(touched.begin(), touched.end(), keycode) == touched.end())
            touched.push_back(keycode);
    };
    for (Spare& s : m_spares) {
        for (int l = 0; l < m_levels; ++l) {
            Level& level = s.levels[static_cast<std::size_t>(l)];
            if (level.character != 0 && !isWanted(level.character)
                && before.find(level.character) != std::u32string::npos && isGivable(level)) {
                level.character = 0;
                level.changing = true;
                touch(s.keycode);
            }
        }
    }

    std::u32string missing;
    std::size_t onWanted = 0;
    for (char32_t c : m_wanted) {
        if (find(c))
            ++onWanted;
        else
            missing.push_back(c);
    }

    // The free places, cheapest first: the plain and Shift levels of every keycode before the AltGr ones;
    // on each, the spares before the free keycodes. The two levels of a pair lie side by side.
    // Some keycodes stay free for the characters typed that the layout does not name, and for other
    // programs (another keyboard): the layout takes its places on the others.
    std::vector<Keycode> newKeycodes;
    for (Keycode kc : freeKeycodes) {
        if (!isSpare(kc) && std::find(newKeycodes.begin(), newKeycodes.end(), kc) == newKeycodes.end())
            newKeycodes.push_back(kc);
    }
    const std::size_t keycodes = m_spares.size() + newKeycodes.size();
    // With one or two keycodes the layout takes them all: room for others would cost it half its places,
    // and every keymap change while the user clicks may cost clicks (platform/README.md).
    const std::size_t room = keycodes <= 2 ? 0 : std::min(RoomForOthers, keycodes / 2);
    const std::size_t places = keycodes * static_cast<std::size_t>(m_levels);
    newKeycodes.resize(
        std::min(newKeycodes.size(), keycodes - room > m_spares.size() ? keycodes - room - m_spares.size() : 0));

    // The free places, cheapest first: the plain and Shift levels of every keycode before the AltGr ones;
    // on each, the spares before the free keycodes. The two levels of a pair lie side by side.
    std::vector<Slot> openSlots;
    for (int pair = 0; pair < m_levels; pair += 2) {
        for (const Spare& s : m_spares) {
            for (int l = pair; l < std::min(pair + 2, m_levels); ++l) {
                if (isFree(s.levels[static_cast<std::size_t>(l)]))
                    openSlots.push_back({s.keycode, l});
            }
        }
        for (Keycode kc : newKeycodes) {
            for (int l = pair; l < std::min(pair + 2, m_levels); ++l)
                openSlots.push_back({kc, l});
        }
    }
    // The most needed of the missing ones; arranged so that a letter and its capital share a keycode.
    const std::u32string chosen = missing.substr(0, std::min(missing.size(), openSlots.size()));

    std::vector<bool> taken(openSlots.size(), false);
    const auto assign = [&](std::size_t i, char32_t c) {
        taken[i] = true;
        Spare* s = spare(openSlots[i].keycode);
        if (!s) {
            m_spares.push_back(Spare{openSlots[i].keycode, {}});
            s = &m_spares.back();
        }
        Level& level = s->levels[static_cast<std::size_t>(openSlots[i].level)];
        level = Level{};
        level.character = c;
        level.changing = true;
        touch(s->keycode);
    };
    for (char32_t c : chosen) {
        if (find(c))
            continue;
        const char32_t partner = casePartner(c);
        if (partner != 0 && chosen.find(partner) != std::u32string::npos && !find(partner)) {
            bool paired = false;
            for (std::size_t i = 0; i + 1 < openSlots.size() && !paired; ++i) {
                if (openSlots[i].level % 2 == 0 && !taken[i] && !taken[i + 1]
                    && openSlots[i + 1].keycode == openSlots[i].keycode
                    && openSlots[i + 1].level == openSlots[i].level + 1) {
                    assign(i, isSmallLetter(c) ? c : partner);
                    assign(i + 1, isSmallLetter(c) ? partner : c);
                    paired = true;
                }
            }
            if (paired)
                continue;
        }
        const auto it = std::find(taken.begin(), taken.end(), false);
        if (it == taken.end())
            break;
        assign(static_cast<std::size_t>(it - taken.begin()), c);
    }
    // The most needed is the most recently used of them: when places run short, the others are given to
    // another character first.
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
        if (Level* level = find(*it))
            use(*level, now);
    }

    Reservation reservation;
    for (Keycode kc : touched) {
        if (const Spare* s = spare(kc))
            reservation.changes.push_back(mappingOf(*s));
    }
    std::erase_if(m_spares, [this](const Spare& s) {
        return mappingOf(s).isEmpty();
    });
    reservation.wanted = m_wanted.size();
    reservation.onSpares = onWanted + chosen.size();
    reservation.places = places;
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

bool SpareKeyPool::needsFreeKeycode(char32_t character) const
{
    if (holds(character))
        return false;
    // A character typed on a plain level needs no modifier around it: a free keycode's plain level
    // before a spare's other levels.
    return std::none_of(m_spares.begin(), m_spares.end(), [this](const Spare& s) {
        return isFree(s.levels[0]);
    });
}

SpareKeyPool::Placement SpareKeyPool::place(char32_t character, Millis now, std::optional<Keycode> freeKeycode)
{
    Placement placement;
    if (Level* level = find(character, &placement.slot)) {
        use(*level, now);
        placement.kind = Placement::Kind::OnSpare;
        placement.ready = !level->changing && level->mappedAt <= mappingsConfirmed();
        return placement;
    }

    // A free place: the lowest level, on a spare before a free keycode.
    std::optional<Slot> free;
    for (const Spare& s : m_spares) {
        for (int l = 0; l < m_levels; ++l) {
            if (isFree(s.levels[static_cast<std::size_t>(l)]) && (!free || l < free->level))
                free = Slot{s.keycode, l};
        }
    }
    if (freeKeycode && !isSpare(*freeKeycode) && (!free || free->level > 0)) {
        m_spares.push_back(Spare{*freeKeycode, {}});
        free = Slot{*freeKeycode, 0};
    }

    // Otherwise the place least recently used whose last keystroke the program has handled.
    Spare* given = nullptr;
    if (free) {
        given = spare(free->keycode);
        placement.slot = *free;
    } else {
        const Level* oldest = nullptr;
        for (Spare& s : m_spares) {
            for (int l = 0; l < m_levels; ++l) {
                const Level& level = s.levels[static_cast<std::size_t>(l)];
                if (isGivable(level) && (!oldest || level.lastUse < oldest->lastUse)) {
                    oldest = &level;
                    given = &s;
                    placement.slot = {s.keycode, l};
                }
            }
        }
    }
    if (!given) {
        placement.kind = m_spares.empty() ? Placement::Kind::NoKeycode : Placement::Kind::Wait;
        return placement;
    }
    Level& level = given->levels[static_cast<std::size_t>(placement.slot.level)];
    placement.kind = Placement::Kind::Map;
    placement.previous = level.character;
    level = Level{};
    level.character = character;
    level.changing = true;
    use(level, now);
    placement.change = mappingOf(*given);
    return placement;
}

SpareKeyPool::Mark SpareKeyPool::mapped()
{
    ++m_mark;
    for (Spare& s : m_spares) {
        for (Level& level : s.levels) {
            if (level.changing) {
                level.changing = false;
                level.mappedAt = m_mark;
            }
        }
    }
    return m_mark;
}

SpareKeyPool::Mark SpareKeyPool::typed(Slot slot, Millis now)
{
    ++m_mark;
    if (Spare* s = spare(slot.keycode); s && slot.level >= 0 && slot.level < m_levels) {
        Level& level = s->levels[static_cast<std::size_t>(slot.level)];
        level.typedAt = m_mark;
        level.usedAt = now;
    }
    return m_mark;
}

void SpareKeyPool::confirm(Mark mark)
{
    m_confirmed = std::max(m_confirmed, std::min(mark, m_mark));
}

void SpareKeyPool::confirmMappings(Mark mark)
{
    m_mappingsConfirmed = std::max(m_mappingsConfirmed, std::min(mark, m_mark));
}

bool SpareKeyPool::awaitsConfirmation() const
{
    return std::any_of(m_spares.begin(), m_spares.end(), [this](const Spare& s) {
        return std::any_of(s.levels.begin(), s.levels.end(), [this](const Level& level) {
            return level.character != 0 && (level.mappedAt > mappingsConfirmed() || level.typedAt > m_confirmed);
        });
    });
}

template <typename Take>
std::vector<SpareKeyPool::Mapping> SpareKeyPool::empty(Take take)
{
    std::vector<Mapping> changes;
    for (Spare& s : m_spares) {
        bool changed = false;
        for (int l = 0; l < m_levels; ++l) {
            Level& level = s.levels[static_cast<std::size_t>(l)];
            if (level.character != 0 && isGivable(level) && take(level)) {
                level.character = 0;
                level.changing = true;
                changed = true;
            }
        }
        if (changed)
            changes.push_back(mappingOf(s));
    }
    std::erase_if(m_spares, [this](const Spare& s) {
        return mappingOf(s).isEmpty();
    });
    return changes;
}

std::vector<SpareKeyPool::Mapping> SpareKeyPool::takeDue(Millis now)
{
    return empty([this, now](const Level& level) {
        return !isWanted(level.character) && level.usedAt + RestoreAfter <= now;
    });
}

std::optional<SpareKeyPool::Millis> SpareKeyPool::nextDue() const
{
    std::optional<Millis> next;
    for (const Spare& s : m_spares) {
        for (const Level& level : s.levels) {
            if (level.character == 0 || isWanted(level.character))
                continue;
            next = std::min(next.value_or(level.usedAt + RestoreAfter), level.usedAt + RestoreAfter);
        }
    }
    return next;
}

std::vector<SpareKeyPool::Mapping> SpareKeyPool::takeAll(bool wantedToo)
{
    if (wantedToo)
        m_wanted.clear();
    return empty([this, wantedToo](const Level& level) {
        return wantedToo || !isWanted(level.character);
    });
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
        mappings.push_back(mappingOf(s));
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

bool SpareKeyPool::isFree(const Level& level) const
{
    return level.character == 0;
}

bool SpareKeyPool::isGivable(const Level& level) const
{
    return level.character != 0 && !level.changing && level.typedAt <= m_confirmed;
}

SpareKeyPool::Level* SpareKeyPool::find(char32_t character, Slot* slot)
{
    if (character == 0)
        return nullptr;
    for (Spare& s : m_spares) {
        for (int l = 0; l < m_levels; ++l) {
            if (s.levels[static_cast<std::size_t>(l)].character == character) {
                if (slot)
                    *slot = {s.keycode, l};
                return &s.levels[static_cast<std::size_t>(l)];
            }
        }
    }
    return nullptr;
}

const SpareKeyPool::Level* SpareKeyPool::find(char32_t character) const
{
    return const_cast<SpareKeyPool*>(this)->find(character);
}

SpareKeyPool::Spare* SpareKeyPool::spare(Keycode keycode)
{
    const auto it = std::find_if(m_spares.begin(), m_spares.end(), [keycode](const Spare& s) {
        return s.keycode == keycode;
    });
    return it == m_spares.end() ? nullptr : &*it;
}

SpareKeyPool::Mapping SpareKeyPool::mappingOf(const Spare& spare) const
{
    Mapping mapping;
    mapping.keycode = spare.keycode;
    for (int l = 0; l < m_levels; ++l)
        mapping.characters[static_cast<std::size_t>(l)] = spare.levels[static_cast<std::size_t>(l)].character;
    return mapping;
}

void SpareKeyPool::use(Level& level, Millis now)
{
    level.lastUse = ++m_useCounter;
    level.usedAt = now;
}
