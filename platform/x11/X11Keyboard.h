#pragma once

#include "platform/KeyEventPlanner.h"
#include "platform/ShiftState.h"

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class KeyboardWatcherProcess;
class PressedKeyRecord;
class QSocketNotifier;
class QTimer;
class X11Session;
class X11SpareKeyRecord;

// The live keyboard mapping of the display, read through XKB and reloaded whenever the server says it
// changed (setxkbmap, a layout switch, a group change). Shared by the X11 key map, the injector and the
// key message sender. Also manages the spare keycodes on which characters without a key are typed, and
// on start restores those that a keyboard killed before it could restore them left behind.
//
// Spare keys are of two sorts. Reserved ones carry the characters of the loaded layout that the keymap
// lacks: mapped together, before they are typed, and kept while the layout is loaded, so that typing
// changes no keymap (every change makes window managers grab their keys again, and some hold the
// pointer meanwhile). Loose ones carry any other character, mapped when it is typed, at most four,
// reused least recently used first and restored some time after their last use. Every spare keycode
// is listed in the spare-key record on the server while it holds one of our symbols.
// Callers hold the session's mutex and call update() before a series of queries.
class X11Keyboard : public KeyboardLookup
{
public:
    struct CharacterKeycode
    {
        std::uint32_t keycode = 0;
        std::uint8_t vk = 0;
        std::uint8_t shiftState = ShiftState::Plain; // Shift, AltGr or ShiftAltGr
        unsigned modifierMask = 0;                   // the X modifier state that selects the level
    };

    explicit X11Keyboard(std::shared_ptr<X11Session> session);
    ~X11Keyboard() override;

    X11Session& session() const
    {
        return *m_session;
    }

    // Reloads the mapping when the server reported a change since the last call.
    void update();

    std::uint32_t keycodeForVirtualKey(std::uint8_t vk) const override;
    bool hasAltGrCharacter(std::uint32_t keycode, bool shifted) const override;

    std::optional<CharacterKeycode> keyForCharacter(char32_t character) const;
    std::uint8_t virtualKeyForKeycode(std::uint32_t keycode) const;
    // The X modifier state for a shift-state byte (ShiftState), including the current keyboard group.
    unsigned modifierMaskForShiftState(std::uint8_t shiftState) const;

    // A spare keycode that types the character on both of its levels; 0 when the keymap has no free
    // keycode. Never waits: a newly mapped key must not be typed before spareSettleRemaining() says the
    // clients had time to load the new mapping. A loose key is restored some time after its last use
    // (or by restoreLooseSpareKeys()).
    std::uint32_t spareKeyFor(char32_t character);
    // Milliseconds until clients have loaded the mapping of that spare key; 0 for any other keycode.
    int spareSettleRemaining(std::uint32_t keycode) const;
    // Keeps the characters of the list that the keymap has no key for on reserved spare keys from now on,
    // in place of the previous list: what is missing is mapped at once, in one batch, and what is no
    // longer wanted restored. Follows keymap changes: a character that gains a key gives its spare key
    // back, one that loses its key gets one. Leaves at least four free keycodes for loose spares; a
    // character beyond that is mapped when it is typed, as a loose one.
    void reserveCharacters(const std::u32string& characters);
    void restoreLooseSpareKeys();
    // Every spare key, reserved ones included; the reservation ends.
    void restoreSpareKeys();

    // Where the injector records the keycodes it holds down, for the watcher; nullptr when the system
    // gave no shared memory.
    PressedKeyRecord* pressedKeys() const
    {
        return m_pressedKeys.get();
    }
    // Starts the watcher program (the first of candidates that exists), which releases the recorded keys
    // and restores the spare keys should this keyboard's connection close without their being undone.
    // False with the reason when it did not start; a watcher started before keeps running.
    bool startWatcher(const QStringList& candidates, QString* error);

private:
    struct Level
    {
        std::uint32_t keysym = 0;
        char32_t character = 0;
        int shiftState = -1; // -1: reached only through modifiers the key delivery does not use
        unsigned modifierMask = 0;
    };
    struct Key
    {
        std::vector<Level> levels;
        std::uint8_t vk = 0;
        std::string name;
        bool empty = true; // no symbol in any group: usable as a spare
    };
    struct Spare
    {
        std::uint32_t keycode = 0;
        char32_t character = 0;
        std::uint64_t lastUse = 0;
        QDeadlineTimer settled;
        bool reserved = false;
    };
    using Mapping = std::pair<std::uint32_t, char32_t>; // keycode and its character, 0 for none

    void reload();
    bool isSpareInUse(std::uint32_t keycode) const;
    // Empty keycodes, highest first (the least likely to be bound to anything later), checked on the
    // server; at most count of them. Call within a server grab.
    std::vector<std::uint32_t> freeKeycodes(std::size_t count);
    // Maps each keycode to its character on both levels, or back to no symbol, in one request.
    void changeMapping(std::vector<Mapping> changes);
    // Maps the reserved characters that are missing and restores reserved keys no longer wanted.
    void applyReservation();
    void restoreSpares(bool reservedToo);
    void scheduleRestore();
    // Publishes the spare keys, plus keycodes and symbols that a change under way may leave behind.
    void publishSpares(const std::vector<Mapping>& changing = {});

    std::shared_ptr<X11Session> m_session;
    std::unique_ptr<X11SpareKeyRecord> m_spareRecord;
    std::unique_ptr<PressedKeyRecord> m_pressedKeys;
    std::unique_ptr<KeyboardWatcherProcess> m_watcher;
    std::vector<Key> m_keys; // indexed by keycode
    std::array<std::uint32_t, 256> m_keycodeForVk{};
    std::unordered_map<char32_t, CharacterKeycode> m_characters;
    unsigned m_level3Mask = 0;
    unsigned m_altMask = 0;
    unsigned m_groupState = 0;
    std::vector<Spare> m_spares;
    std::u32string m_reserved;
    std::uint64_t m_useCounter = 0;
    std::unique_ptr<QTimer> m_restoreTimer;
    // Reads the connection's events as they come, so that a keymap change is followed at once (the
    // reserved characters mapped again) rather than at the next key.
    std::unique_ptr<QSocketNotifier> m_changeWatch;
};
