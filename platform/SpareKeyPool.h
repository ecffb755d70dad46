#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The spare keycodes of one keyboard and the characters on them: on which keycode, group and level a
// character the keymap has no key for is typed, which place another character gets when none is free,
// and which go back. It only decides: the keyboard asks the X server which keycodes are free, makes the
// changes, and says when they and the keystrokes on them have reached the server and when the programs
// have handled them. No X here, so that every decision can be checked without a display.
//
// A spare keycode has up to four XKB groups of up to four levels each (plain, Shift, AltGr, Shift+AltGr;
// two levels on a keymap without a level-3 shift key): each level of each group is a place for one
// character, sixteen on a keycode. The X server writes the modifiers and the group into each key event
// when it makes it, whereas a program looks a keymap change up only when it gets round to it: characters
// on places that are mapped already need no keymap change between them, so they cannot be misread
// however far behind the program typed into is.
//
// Two sorts of characters sit on spares. Wanted ones are the characters of the loaded layout that the
// keymap lacks (reserve(), most needed first): mapped together before they are typed, so that typing them
// changes no keymap (every change makes window managers grab their keys again); a letter and its capital
// share a group of a keycode as on a real key. Any other character gets a free place when it is typed.
// Only when no place is free does a character take another's place (a turn), the one used least recently
// among those that may change.
//
// A place may change only once every program that a keystroke on it went to has handled that keystroke:
// programs take a keymap change as soon as they read its notice, also for key events they read before it
// and have not handled yet, so a place changed before that types the new character. Marks order what
// went to the server (mapped(), typed()); confirm() says that a program (a reader: its top-level window)
// has handled everything up to a mark. A program that cannot be asked never confirms: places typed into
// it do not change while it lives (readerGone() ends its claims). A character is typed on its place once
// the program it goes to has taken the change that put it there (confirmMappings()).
class SpareKeyPool
{
public:
    using Keycode = std::uint32_t;
    // Marks count what went to the server in its order; 0 is before anything.
    using Mark = std::uint64_t;
    // The program keystrokes went to: its top-level window. NoReader: no program (nothing to wait for).
    using Reader = std::uint64_t;
    static constexpr Reader NoReader = 0;

    static constexpr int MaxGroups = 4;
    static constexpr int MaxLevels = 4;
    // Keycodes a reservation leaves free for the characters typed that the layout does not name, and for
    // another keyboard on the same display: at most half of the keycodes there are, none of one or two.
    static constexpr std::size_t RoomForOthers = 4;

    // One place: a level of a group of a spare keycode; level 0 is the plain one, 1 Shift, 2 AltGr,
    // 3 Shift+AltGr.
    struct Slot
    {
        Keycode keycode = 0;
        int group = 0;
        int level = 0;
        bool operator==(const Slot&) const = default;
    };

    using Characters = std::array<std::array<char32_t, MaxLevels>, MaxGroups>;

    // A keycode's characters on its groups and levels; all of them 0: the keycode goes back to no symbol.
    struct Mapping
    {
        Keycode keycode = 0;
        Characters characters{};
        char32_t at(int group, int level) const;
        // The groups the keycode needs: up to the last one with a character.
        int groupCount() const;
        bool isEmpty() const
        {
            return groupCount() == 0;
        }
        bool operator==(const Mapping&) const = default;
    };

    // Where a character is to be typed.
    struct Placement
    {
        enum class Kind
        {
            // In slot: ready says whether the program typed into has its mapping yet (ask again when
            // not: awaited is the change it must take).
            OnSpare,
            // Change the slot's keycode to change (its previous character was previous, 0 for a free
            // place), then tell mapped(); the character can be typed once the program has taken it.
            Map,
            // Every place is held by keystrokes not read yet: waitingFor are the programs whose reading
            // would free one.
            Wait,
            // No place and no free keycode: the character cannot be typed.
            NoKeycode,
        };
        Kind kind = Kind::NoKeycode;
        Slot slot;
        bool ready = false;
        Mark awaited = 0;
        char32_t previous = 0;
        Mapping change;
        std::vector<Reader> waitingFor;
    };

    struct Reservation
    {
        // One change of the keymap: each keycode that changes, with all its groups and levels.
        std::vector<Mapping> changes;
        std::size_t wanted = 0;   // characters wanted
        std::size_t onSpares = 0; // of them on a spare now (or being mapped by changes)
        std::size_t places = 0;   // places there were for them and the others
    };

    explicit SpareKeyPool(int levels = 2);

    int levels() const
    {
        return m_levels;
    }
    // A keymap whose spare keycodes take another number of levels; takes effect while no spare is held.
    void setLevels(int levels);

    // The characters of the loaded layout that the keymap has no key for, most needed first, in place of
    // the previous list (the layout changed, or the keymap: a character that gained a key is no longer
    // wanted). A place whose character was wanted and no longer is goes back, or carries a missing one
    // (once read); the missing ones, most needed first, go onto free places of the spares and of the free
    // keycodes (the caller asked the server), the first group of every keycode before the next, until the
    // room left for other characters. A place with a character no layout wanted is left alone.
    Reservation reserve(std::u32string wanted, const std::vector<Keycode>& freeKeycodes);
    // How many wanted characters are on no spare: when none, reserve() needs no free keycodes.
    std::size_t missingCount(const std::u32string& wanted) const;

    bool holds(char32_t character) const;
    // Whether place() may take a free keycode for the character: it is on no spare, and no spare has a
    // free place in the first group (a new keycode's first group before a spare's other groups).
    bool needsFreeKeycode(char32_t character) const;
    // Where to type the character for the program target, counted as a use. freeKeycode: a keycode the
    // server has free.
    Placement place(char32_t character, Reader target, std::optional<Keycode> freeKeycode = std::nullopt);
    // The changes of the last place(), reserve() or takeAll() are on the server: their mark.
    Mark mapped();
    // A keystroke on the slot has reached the server, for the program reader: its mark.
    Mark typed(Slot slot, Reader reader);
    // The program has handled everything up to the mark: keystrokes and keymap changes.
    void confirm(Reader reader, Mark mark);
    // The program has taken every keymap change up to the mark, whether or not it has read the keystrokes
    // before them.
    void confirmMappings(Reader reader, Mark mark);
    // The program is gone: nothing of it holds a place any more. A new program given the same window later
    // starts with nothing confirmed.
    void readerGone(Reader reader);
    // The last mark given.
    Mark lastMark() const
    {
        return m_mark;
    }
    // The programs with keystrokes on places that they have not confirmed yet.
    std::vector<Reader> unreadBy() const;
    // Whether a place waits for a program: keystrokes not confirmed, or a place to go back once they are.
    bool awaitsConfirmation() const;

    // Every place, or those whose character no layout wants, emptied where no keystroke on it waits to be
    // read; the others go back once read (takeReturned()). Taking every place also ends the reservation.
    std::vector<Mapping> takeAll(bool wantedToo);
    // Places that takeAll() left because of keystrokes not read then and that may go now, emptied.
    std::vector<Mapping> takeReturned();
    // Forgets spares whose keycode the keymap took over (a new keymap, another program's change).
    void forget(const std::vector<Keycode>& keycodes);

    // Every spare with its characters, in the order they were taken.
    std::vector<Mapping> spares() const;
    bool isSpare(Keycode keycode) const;
    bool isEmpty() const
    {
        return m_spares.empty();
    }

private:
    struct Level
    {
        char32_t character = 0;
        std::uint64_t lastUse = 0; // order of use, for the least recently used
        Mark mappedAt = 0;         // the change that put its character on
        bool changing = false;     // its change is not on the server yet
        bool returning = false;    // to go back once its keystrokes are read
        // The last keystroke for each program that has not confirmed it yet.
        std::map<Reader, Mark> unread;
    };
    struct Spare
    {
        Keycode keycode = 0;
        std::array<std::array<Level, MaxLevels>, MaxGroups> groups{};
        Level& at(const Slot& slot)
        {
            return groups[static_cast<std::size_t>(slot.group)][static_cast<std::size_t>(slot.level)];
        }
    };

    bool isWanted(char32_t character) const;
    static bool isGivable(const Level& level);
    Level* find(char32_t character, Slot* slot = nullptr);
    const Level* find(char32_t character) const;
    Spare* spare(Keycode keycode);
    Mapping mappingOf(const Spare& spare) const;
    Mark mappingsTaken(Reader reader) const;
    void use(Level& level);
    void dropConfirmed();
    // Empties the levels that take says where they may change now, and marks the others to go back once
    // read; drops spares left empty. The keycodes that change.
    template <typename Take>
    std::vector<Mapping> empty(Take take);

    int m_levels = 2;
    std::vector<Spare> m_spares;
    std::u32string m_wanted;
    std::uint64_t m_useCounter = 0;
    Mark m_mark = 0;
    std::map<Reader, Mark> m_confirmed;
    std::map<Reader, Mark> m_mappingsConfirmed;
};
