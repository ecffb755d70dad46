#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The spare keycodes of one keyboard and the characters on them: on which keycode and level a character
// the keymap has no key for is typed, which place another character gets when none is free, and which go
// back. It only decides: the keyboard asks the X server which keycodes are free, makes the changes, and
// says when they and the keystrokes on them have reached the server and when the programs have handled
// them. No X here, so that every decision can be checked without a display.
//
// A spare keycode has up to four levels (plain, Shift, AltGr, Shift+AltGr; two on a keymap without a
// level-3 shift key), each a place for one character: N free keycodes hold four times N characters.
//
// Two sorts of characters sit on spares. Wanted ones are the characters of the loaded layout that the
// keymap lacks (reserve(), most needed first): mapped together before they are typed, so that typing them
// changes no keymap (every change makes window managers grab their keys again), on as many keycodes as
// there are less some room for the others; a letter and its capital share a keycode as on a real key.
// Any other character, and a wanted one that found no room, gets a place when it is typed: a free one
// while there is one, otherwise the place least recently used, whatever it carries.
//
// What the programs have handled is told by marks: every change of the keymap and every keystroke on a
// spare gets the next mark (mapped(), typed()), and confirm() says that the program typed into has
// handled everything up to a mark. A character can be typed once the change that put it on its place is
// confirmed: a program reads a key with the keymap it holds when it reads the key. A place goes to
// another character only once its last keystroke is confirmed: programs built on Xlib take a keymap
// change as soon as they read its notice from the connection, also for key events they read before it
// and have not handled yet, so a keycode changed before that types the new character. Until then the
// character waits; only a keyboard without any place for a character refuses it. A place whose character
// no layout wants goes back RestoreAfter after its last use, once confirmed.
class SpareKeyPool
{
public:
    using Keycode = std::uint32_t;
    using Millis = std::int64_t;
    // Marks count what went to the server in its order; 0 is before anything.
    using Mark = std::uint64_t;

    static constexpr int MaxLevels = 4;
    // A place with a character no layout wants is kept this long after its last use, so that a character
    // typed again soon changes no keymap.
    static constexpr Millis RestoreAfter = 1500;
    // Keycodes a reservation leaves free for the characters typed that the layout does not name, and for
    // another keyboard on the same display: at most half of the keycodes there are, none of one or two.
    static constexpr std::size_t RoomForOthers = 4;

    // One level of a spare keycode; level 0 is the plain one, 1 Shift, 2 AltGr, 3 Shift+AltGr.
    struct Slot
    {
        Keycode keycode = 0;
        int level = 0;
        bool operator==(const Slot&) const = default;
    };

    // A keycode's characters on its levels; all of them 0: the keycode goes back to no symbol.
    struct Mapping
    {
        Keycode keycode = 0;
        std::array<char32_t, MaxLevels> characters{};
        bool isEmpty() const;
        bool operator==(const Mapping&) const = default;
    };

    // Where a character is to be typed.
    struct Placement
    {
        enum class Kind
        {
            // In slot: ready says whether the programs have its mapping yet (ask again when not).
            OnSpare,
            // Change the slot's keycode to change (its previous character was previous, 0 for a free
            // place), then tell mapped(); the character can be typed once that mark is confirmed.
            Map,
            // Every place is waiting for a confirmation: ask again after the next one.
            Wait,
            // No place and no free keycode: the character cannot be typed.
            NoKeycode,
        };
        Kind kind = Kind::NoKeycode;
        Slot slot;
        bool ready = false;
        char32_t previous = 0;
        Mapping change;
    };

    struct Reservation
    {
        // One change of the keymap: each keycode that changes, with all its levels.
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
    // (once confirmed); the missing ones, most needed first, go onto free levels of the spares and onto
    // the free keycodes (the caller asked the server), until the room left for other characters. A place
    // with a character no layout wanted is left alone.
    Reservation reserve(std::u32string wanted, const std::vector<Keycode>& freeKeycodes, Millis now);
    // How many wanted characters are on no spare: when none, reserve() needs no free keycodes.
    std::size_t missingCount(const std::u32string& wanted) const;

    bool holds(char32_t character) const;
    // Whether place() may take a free keycode for the character: it is on no spare, and no spare has a
    // free plain level (a keycode's plain level goes before a spare's Shift or AltGr level).
    bool needsFreeKeycode(char32_t character) const;
    // Where to type the character, counted as a use. freeKeycode: a keycode the server has free.
    Placement place(char32_t character, Millis now, std::optional<Keycode> freeKeycode = std::nullopt);
    // The changes of the last place(), reserve(), takeDue() or takeAll() are on the server: their mark.
    Mark mapped();
    // A keystroke on the slot has reached the server: its mark.
    Mark typed(Slot slot, Millis now);
    // The program typed into has handled everything up to the mark.
    void confirm(Mark mark);
    // It has taken every keymap change up to the mark, whether or not it has read the keystrokes before
    // them: a character is typed on its new place without waiting until the keystrokes on other places
    // are read (a place is changed only once its own last keystroke is).
    void confirmMappings(Mark mark);
    Mark confirmed() const
    {
        return m_confirmed;
    }
    // The last mark given.
    Mark lastMark() const
    {
        return m_mark;
    }
    // Whether some place waits for a mark to be confirmed (its mapping, or its last keystroke).
    bool awaitsConfirmation() const;

    // Places whose character no layout wants, unused for RestoreAfter and confirmed: emptied. The
    // keycodes that change, with their levels (all empty: back to no symbol).
    std::vector<Mapping> takeDue(Millis now);
    // When takeDue() will next give something if its places are confirmed by then; nullopt when never
    // without a use.
    std::optional<Millis> nextDue() const;
    // Every place, or those whose character no layout wants, emptied where confirmed; the others stay
    // and go once confirmed (takeDue()). Taking every place also ends the reservation.
    std::vector<Mapping> takeAll(bool wantedToo);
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
        Millis usedAt = 0;
        Mark mappedAt = 0;     // the change that put its character on
        Mark typedAt = 0;      // its last keystroke
        bool changing = false; // its change is not on the server yet
    };
    struct Spare
    {
        Keycode keycode = 0;
        std::array<Level, MaxLevels> levels{};
    };

    bool isWanted(char32_t character) const;
    bool isFree(const Level& level) const;
    bool isGivable(const Level& level) const;
    Level* find(char32_t character, Slot* slot = nullptr);
    const Level* find(char32_t character) const;
    Spare* spare(Keycode keycode);
    Mapping mappingOf(const Spare& spare) const;
    void use(Level& level, Millis now);
    // Empties the levels that take says, where confirmed; drops spares left empty. The keycodes that
    // change.
    template <typename Take>
    std::vector<Mapping> empty(Take take);

    int m_levels = 2;
    std::vector<Spare> m_spares;
    std::u32string m_wanted;
    std::uint64_t m_useCounter = 0;
    Mark mappingsConfirmed() const
    {
        return std::max(m_confirmed, m_mappingsConfirmed);
    }

    Mark m_mark = 0;
    Mark m_confirmed = 0;
    Mark m_mappingsConfirmed = 0;
};
