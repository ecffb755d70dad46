#include "platform/SpareKeyPool.h"

#include <QChar>

#include <algorithm>
#include <limits>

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

template <typename Map>
SpareKeyPool::Mark markOf(const Map& marks, SpareKeyPool::Reader reader)
{
    const auto it = marks.find(reader);
    return it == marks.end() ? 0 : it->second;
}

} // namespace

char32_t SpareKeyPool::Mapping::at(int group, int level) const
{
    if (group < 0 || group >= MaxGroups || level < 0 || level >= MaxLevels)
        return 0;
    return characters[static_cast<std::size_t>(group)][static_cast<std::size_t>(level)];
}

int SpareKeyPool::Mapping::groupCount() const
{
    for (int g = MaxGroups; g > 0; --g) {
        const auto& levels = characters[static_cast<std::size_t>(g - 1)];
        if (std::any_of(levels.begin(), levels.end(), [](char32_t c) {
                return c != 0;
            }))
            return g;
    }
    return 0;
}

SpareKeyPool::SpareKeyPool(int levels)
    : m_levels(std::clamp(levels, 1, MaxLevels))
{}

void SpareKeyPool::setLevels(int levels)
{
    if (m_spares.empty())
        m_levels = std::clamp(levels, 1, MaxLevels);
}

SpareKeyPool::Reservation SpareKeyPool::reserve(std::u32string wanted, const std::vector<Keycode>& freeKeycodes)
{
    const std::u32string before = std::move(m_wanted);
    m_wanted.clear();
    for (char32_t c : wanted) {
        if (c != 0 && m_wanted.find(c) == std::u32string::npos)
            m_wanted.push_back(c);
    }

    // A place whose character the layout no longer wants goes back, or carries a missing character, once
    // its keystrokes are read; until then it stays and goes back as other places do.
    std::vector<Keycode> touched;
    const auto touch = [&touched](Keycode keycode) {
        if (std::find(touched.begin(), touched.end(), keycode) == touched.end())
            touched.push_back(keycode);
    };
    for (Spare& s : m_spares) {
        for (auto& group : s.groups) {
            for (int l = 0; l < m_levels; ++l) {
                Level& level = group[static_cast<std::size_t>(l)];
                if (level.character == 0)
                    continue;
                if (isWanted(level.character)) {
                    level.returning = false;
                } else if (before.find(level.character) != std::u32string::npos) {
                    if (isGivable(level)) {
                        level = Level{};
                        level.changing = true;
                        touch(s.keycode);
                    } else {
                        level.returning = true;
                    }
                }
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

    // Some keycodes stay free for the characters typed that the layout does not name, and for other
    // programs (another keyboard): the layout takes its places on the others.
    std::vector<Keycode> newKeycodes;
    for (Keycode kc : freeKeycodes) {
        if (!isSpare(kc) && std::find(newKeycodes.begin(), newKeycodes.end(), kc) == newKeycodes.end())
            newKeycodes.push_back(kc);
    }
    const std::size_t keycodes = m_spares.size() + newKeycodes.size();
    // With one or two keycodes the layout takes them all: room for others would cost it half its places.
    const std::size_t room = keycodes <= 2 ? 0 : std::min(RoomForOthers, keycodes / 2);
    const std::size_t places = keycodes * static_cast<std::size_t>(m_levels * MaxGroups);
    newKeycodes.resize(
        std::min(newKeycodes.size(), keycodes - room > m_spares.size() ? keycodes - room - m_spares.size() : 0));

    // The free places, cheapest first: the first group of every keycode before the next group, so that a
    // group is chosen around a keystroke only where the keycodes run short; in a group the plain and
    // Shift levels of every keycode before the AltGr ones; on each, the spares before the free keycodes.
    // The two levels of a pair lie side by side.
    std::vector<Slot> openSlots;
    for (int g = 0; g < MaxGroups; ++g) {
        for (int pair = 0; pair < m_levels; pair += 2) {
            const int pairEnd = std::min(pair + 2, m_levels);
            for (Spare& s : m_spares) {
                for (int l = pair; l < pairEnd; ++l) {
                    if (s.at({s.keycode, g, l}).character == 0)
                        openSlots.push_back({s.keycode, g, l});
                }
            }
            for (Keycode kc : newKeycodes) {
                for (int l = pair; l < pairEnd; ++l)
                    openSlots.push_back({kc, g, l});
            }
        }
    }
    // The most needed of the missing ones; arranged so that a letter and its capital share a group.
    const std::u32string chosen = missing.substr(0, std::min(missing.size(), openSlots.size()));

    std::vector<bool> taken(openSlots.size(), false);
    const auto assign = [&](std::size_t i, char32_t c) {
        taken[i] = true;
        Spare* s = spare(openSlots[i].keycode);
        if (!s) {
            m_spares.push_back(Spare{openSlots[i].keycode, {}});
            s = &m_spares.back();
        }
        Level& level = s->at(openSlots[i]);
        level = Level{};
        level.character = c;
        level.changing = true;
        touch(s->keycode);
    };
    const auto pairs = [&openSlots](std::size_t i) {
        return openSlots[i].level % 2 == 0 && openSlots[i + 1].keycode == openSlots[i].keycode
               && openSlots[i + 1].group == openSlots[i].group && openSlots[i + 1].level == openSlots[i].level + 1;
    };
    for (char32_t c : chosen) {
        if (find(c))
            continue;
        const char32_t partner = casePartner(c);
        if (partner != 0 && chosen.find(partner) != std::u32string::npos && !find(partner)) {
            bool paired = false;
            for (std::size_t i = 0; i + 1 < openSlots.size() && !paired; ++i) {
                if (!taken[i] && !taken[i + 1] && pairs(i)) {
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
    for (auto it = m_wanted.rbegin(); it != m_wanted.rend(); ++it) {
        if (Level* level = find(*it))
            use(*level);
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
    // A character typed on the plain level of the first group needs no modifier and no group around it.
    return std::none_of(m_spares.begin(), m_spares.end(), [](const Spare& s) {
        return s.groups[0][0].character == 0;
    });
}

SpareKeyPool::Placement SpareKeyPool::place(char32_t character, Reader target, std::optional<Keycode> freeKeycode)
{
    Placement placement;
    if (Level* level = find(character, &placement.slot)) {
        use(*level);
        level->returning = false;
        placement.kind = Placement::Kind::OnSpare;
        placement.awaited = level->mappedAt;
        placement.ready = !level->changing && level->mappedAt <= mappingsTaken(target);
        return placement;
    }

    // A free place: the first group before the others, in a group the lowest level; a free keycode's
    // plain level before a spare's other levels and groups.
    std::optional<Slot> free;
    for (Spare& s : m_spares) {
        for (int g = 0; g < MaxGroups; ++g) {
            for (int l = 0; l < m_levels; ++l) {
                const bool cheaper = !free || g < free->group || (g == free->group && l < free->level);
                if (cheaper && s.at({s.keycode, g, l}).character == 0)
                    free = Slot{s.keycode, g, l};
            }
        }
    }
    if (freeKeycode && !isSpare(*freeKeycode) && (!free || free->group > 0 || free->level > 0)) {
        m_spares.push_back(Spare{*freeKeycode, {}});
        free = Slot{*freeKeycode, 0, 0};
    }

    // Otherwise the place least recently used whose keystrokes every program has read.
    Spare* given = nullptr;
    if (free) {
        given = spare(free->keycode);
        placement.slot = *free;
    } else {
        const Level* oldest = nullptr;
        for (Spare& s : m_spares) {
            for (int g = 0; g < MaxGroups; ++g) {
                for (int l = 0; l < m_levels; ++l) {
                    const Level& level = s.at({s.keycode, g, l});
                    if (isGivable(level) && (!oldest || level.lastUse < oldest->lastUse)) {
                        oldest = &level;
                        given = &s;
                        placement.slot = {s.keycode, g, l};
                    }
                }
            }
        }
    }
    if (!given) {
        if (m_spares.empty()) {
            placement.kind = Placement::Kind::NoKeycode;
            return placement;
        }
        placement.kind = Placement::Kind::Wait;
        placement.waitingFor = unreadBy();
        return placement;
    }
    Level& level = given->at(placement.slot);
    placement.kind = Placement::Kind::Map;
    placement.previous = level.character;
    level = Level{};
    level.character = character;
    level.changing = true;
    use(level);
    placement.change = mappingOf(*given);
    return placement;
}

SpareKeyPool::Mark SpareKeyPool::mapped()
{
    ++m_mark;
    for (Spare& s : m_spares) {
        for (auto& group : s.groups) {
            for (Level& level : group) {
                if (level.changing) {
                    level.changing = false;
                    level.mappedAt = m_mark;
                }
            }
        }
    }
    return m_mark;
}

SpareKeyPool::Mark SpareKeyPool::typed(Slot slot, Reader reader)
{
    ++m_mark;
    Spare* s = spare(slot.keycode);
    if (s && reader != NoReader && slot.group >= 0 && slot.group < MaxGroups && slot.level >= 0
        && slot.level < m_levels)
        s->at(slot).unread[reader] = m_mark;
    return m_mark;
}

void SpareKeyPool::confirm(Reader reader, Mark mark)
{
    if (reader == NoReader)
        return;
    Mark& confirmed = m_confirmed[reader];
    confirmed = std::max(confirmed, std::min(mark, m_mark));
    dropConfirmed();
}

void SpareKeyPool::confirmMappings(Reader reader, Mark mark)
{
    if (reader == NoReader)
        return;
    Mark& confirmed = m_mappingsConfirmed[reader];
    confirmed = std::max(confirmed, std::min(mark, m_mark));
}

void SpareKeyPool::readerGone(Reader reader)
{
    for (Spare& s : m_spares) {
        for (auto& group : s.groups) {
            for (Level& level : group)
                level.unread.erase(reader);
        }
    }
    m_confirmed.erase(reader);
    m_mappingsConfirmed.erase(reader);
}

void SpareKeyPool::dropConfirmed()
{
    for (Spare& s : m_spares) {
        for (auto& group : s.groups) {
            for (Level& level : group) {
                std::erase_if(level.unread, [this](const auto& keystroke) {
                    return keystroke.second <= markOf(m_confirmed, keystroke.first);
                });
            }
        }
    }
}

SpareKeyPool::Mark SpareKeyPool::mappingsTaken(Reader reader) const
{
    if (reader == NoReader)
        return std::numeric_limits<Mark>::max();
    return std::max(markOf(m_confirmed, reader), markOf(m_mappingsConfirmed, reader));
}

std::vector<SpareKeyPool::Reader> SpareKeyPool::unreadBy() const
{
    std::vector<Reader> readers;
    for (const Spare& s : m_spares) {
        for (const auto& group : s.groups) {
            for (const Level& level : group) {
                for (const auto& [reader, mark] : level.unread) {
                    if (std::find(readers.begin(), readers.end(), reader) == readers.end())
                        readers.push_back(reader);
                }
            }
        }
    }
    return readers;
}

bool SpareKeyPool::awaitsConfirmation() const
{
    return std::any_of(m_spares.begin(), m_spares.end(), [](const Spare& s) {
        return std::any_of(s.groups.begin(), s.groups.end(), [](const auto& group) {
            return std::any_of(group.begin(), group.end(), [](const Level& level) {
                return !level.unread.empty() || level.returning;
            });
        });
    });
}

template <typename Take>
std::vector<SpareKeyPool::Mapping> SpareKeyPool::empty(Take take)
{
    std::vector<Mapping> changes;
    for (Spare& s : m_spares) {
        bool changed = false;
        for (auto& group : s.groups) {
            for (int l = 0; l < m_levels; ++l) {
                Level& level = group[static_cast<std::size_t>(l)];
                if (level.character == 0 || !take(level))
                    continue;
                if (isGivable(level)) {
                    level = Level{};
                    level.changing = true;
                    changed = true;
                } else {
                    level.returning = true;
                }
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

std::vector<SpareKeyPool::Mapping> SpareKeyPool::takeAll(bool wantedToo)
{
    if (wantedToo)
        m_wanted.clear();
    return empty([this, wantedToo](const Level& level) {
        return wantedToo || !isWanted(level.character);
    });
}

std::vector<SpareKeyPool::Mapping> SpareKeyPool::takeReturned()
{
    return empty([](const Level& level) {
        return level.returning;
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

bool SpareKeyPool::isGivable(const Level& level)
{
    return level.character != 0 && !level.changing && level.unread.empty();
}

SpareKeyPool::Level* SpareKeyPool::find(char32_t character, Slot* slot)
{
    if (character == 0)
        return nullptr;
    for (Spare& s : m_spares) {
        for (int g = 0; g < MaxGroups; ++g) {
            for (int l = 0; l < m_levels; ++l) {
                Level& level = s.at({s.keycode, g, l});
                if (level.character == character) {
                    if (slot)
                        *slot = {s.keycode, g, l};
                    return &level;
                }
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
    for (int g = 0; g < MaxGroups; ++g) {
        for (int l = 0; l < m_levels; ++l)
            mapping.characters[static_cast<std::size_t>(g)][static_cast<std::size_t>(l)] =
                spare.groups[static_cast<std::size_t>(g)][static_cast<std::size_t>(l)].character;
    }
    return mapping;
}

void SpareKeyPool::use(Level& level)
{
    level.lastUse = ++m_useCounter;
}
