#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The spare keycodes of one keyboard and the characters on them: which keycode a character the keymap
// has no key for is typed on, which spare another character gets when no keycode is free, and which go
// back. It only decides: the keyboard asks the X server which keycodes are free, makes the changes, and
// says when they and the keystrokes on them have reached the server. No X here, so that every decision
// can be checked without a display. Times are milliseconds of a monotonic clock, handed in.
//
// Two sorts of characters sit on spares. Wanted ones are the characters of the loaded layout that the
// keymap lacks (reserve(), most needed first): mapped together before they are typed, so that typing
// them changes no keymap (every change makes window managers grab their keys again), as many as there
// are keycodes less some room for the others. Any other character, and a wanted one that found no room,
// gets a spare when it is typed: a free keycode while there is one, otherwise the spare least recently
// used, whatever it carries. A spare is given to another character only once its last keystroke is
// ReuseAfter old; until then the character waits. Only a keyboard without any spare and without a free
// keycode has no place for a character. A spare whose character no layout wants goes back RestoreAfter
// after its last use.
class SpareKeyPool
{
public:
    using Keycode = std::uint32_t;
    using Millis = std::int64_t;

    // Clients load a changed keymap when they read its notice; a key typed on a remapped keycode before
    // they did is read with the old mapping (an empty key or the previous character).
    static constexpr Millis Settle = 25;
    // A client reads a key event with the keymap it has when it reads the event, and many fetch the
    // whole keymap afresh when they read a change notice: a keycode remapped before a client has read the
    // keystrokes typed on it may be read as its next character. The server has every keystroke before we
    // are told of it (the connection is synced after the release); clients get this long to read it, a
    // client on a busy machine a good deal longer than it takes one on an idle machine.
    static constexpr Millis ReuseAfter = 500;
    // A spare with a character no layout wants is kept this long after its last use, so that a character
    // typed again soon changes no keymap.
    static constexpr Millis RestoreAfter = 1500;
    // Keycodes a reservation leaves for the characters typed that the layout does not name (at most half
    // of the keycodes there are).
    static constexpr std::size_t RoomForOthers = 4;

    // A keycode and the character to put on it; 0 puts it back to no symbol.
    struct Mapping
    {
        Keycode keycode = 0;
        char32_t character = 0;
        bool operator==(const Mapping&) const = default;
    };

    // Where a character is to be typed.
    struct Placement
    {
        enum class Kind
        {
            // On keycode, from the time at on (the clients may still be loading its mapping).
            OnSpare,
            // Map the character on keycode (replacing previous, 0 when the keycode was free), then tell
            // mapped(); it can be typed Settle later.
            Map,
            // Every spare was used too recently: ask again at the time at.
            Wait,
            // No spare and no free keycode: the character cannot be typed.
            NoKeycode,
        };
        Kind kind = Kind::NoKeycode;
        Keycode keycode = 0;
        char32_t previous = 0;
        Millis at = 0;
    };

    struct Reservation
    {
        // One change of the keymap: missing wanted characters onto keycodes, and keycodes whose
        // character is no longer wanted back to no symbol.
        std::vector<Mapping> changes;
        std::size_t wanted = 0;   // characters wanted
        std::size_t onSpares = 0; // of them on a spare now (or being mapped by changes)
        std::size_t keycodes = 0; // spares and free keycodes there were for them and the others
    };

    // The characters of the loaded layout that the keymap has no key for, most needed first, in place of
    // the previous list (the layout changed, or the keymap: a character that gained a key is no longer
    // wanted). A spare whose character was wanted and no longer is goes back, or carries a missing one;
    // the missing ones, in their order, go onto those and onto the free keycodes (the caller asked the
    // server), until the room left for other characters. A spare with a character no layout wanted is
    // left alone.
    Reservation reserve(std::u32string wanted, const std::vector<Keycode>& freeKeycodes, Millis now);
    // How many wanted characters are on no spare: when none, reserve() needs no free keycodes.
    std::size_t missingCount(const std::u32string& wanted) const;

    bool holds(char32_t character) const;
    // Where to type the character, counted as a use. freeKeycode: a keycode the server has free, asked
    // for only when the character is on no spare (holds()).
    Placement place(char32_t character, Millis now, std::optional<Keycode> freeKeycode = std::nullopt);
    // The changes of the last place() or reserve() are on the server since now.
    void mapped(Millis now);
    // A keystroke on the keycode has reached the server (pressed, released, and the connection synced).
    void typed(Keycode keycode, Millis now);

    // Spares whose character no layout wants, unused for RestoreAfter: taken out, to be put back to no
    // symbol.
    std::vector<Keycode> takeDue(Millis now);
    // When takeDue() will next give something; nullopt when never without a use.
    std::optional<Millis> nextDue() const;
    // Every spare, or those whose character no layout wants, taken out. Taking every spare also ends
    // the reservation.
    std::vector<Keycode> takeAll(bool wantedToo);
    // Forgets spares whose keycode the keymap took over (a new keymap, another program's change).
    void forget(const std::vector<Keycode>& keycodes);

    // Every spare with its character, in the order they were taken.
    std::vector<Mapping> spares() const;
    bool isSpare(Keycode keycode) const;
    bool isEmpty() const
    {
        return m_spares.empty();
    }

private:
    struct Spare
    {
        Keycode keycode = 0;
        char32_t character = 0;
        std::uint64_t lastUse = 0; // order of use, for the least recently used
        Millis usedAt = 0;
        Millis typeableFrom = 0;
        Millis reusableFrom = 0;
        bool changing = false; // its mapping is not on the server yet
    };

    bool isWanted(char32_t character) const;
    Spare* find(char32_t character);
    const Spare* find(char32_t character) const;
    void use(Spare& spare, Millis now);

    std::vector<Spare> m_spares;
    std::u32string m_wanted;
    std::uint64_t m_useCounter = 0;
};
