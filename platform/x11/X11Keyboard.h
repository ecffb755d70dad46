#pragma once

#include "platform/KeyEventPlanner.h"
#include "platform/ShiftState.h"
#include "platform/x11/X11SpareKeys.h"

#include <QMetaObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class KeyboardWatcherProcess;
class PressedKeyRecord;
class QSocketNotifier;
class X11Session;
class X11SpareKeyRecord;

// The live keyboard mapping of the display, read through XKB and reloaded whenever the server says it
// changed (setxkbmap, a layout switch, a group change). Shared by the X11 key map, the injector and the
// key message sender. Holds the keyboard's spare keycodes (X11SpareKeys), on which characters without a
// key are typed, follows them through keymap changes, and on start restores those that a keyboard killed
// before it could restore them left behind.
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

    // The spare keycode, group and level to type a character without a key on into the program of the
    // window (0: the one with the input focus; X11SpareKeys::spareKeyFor): mapped now when it was on
    // none; never waits, the caller waits waitMs and asks again (sooner when a progress listener is told).
    X11SpareKeys::SpareKey spareKeyFor(char32_t character, std::uint64_t window = 0);
    // Makes a character ready to type: nothing for one the keymap has a key for; otherwise its spare
    // keycode, mapped now when it was on none. The milliseconds to wait before asking again (0: ready,
    // or it has a key; negative: it cannot be typed, which the log was told).
    int prepareCharacter(char32_t character, std::uint64_t window = 0);
    // A keystroke on a spare key has reached the server; window: where it was posted, 0 for the window
    // with the input focus.
    void spareKeyTyped(const X11SpareKeys::SpareKey& key, std::uint64_t window = 0);
    // The shift state (ShiftState) that selects a level of a spare key: Shift, AltGr, both or none.
    static std::uint8_t shiftStateOfLevel(int level);
    // Told, on the thread that reads the connection, whenever a program has confirmed what it read or has
    // gone: a character that waits for its spare key may be ready now. Listeners must not call back in.
    void addProgressListener(std::function<void()> listener);
    // Keeps the characters of the list (most needed first) that the keymap has no key for on spare
    // keycodes from now on, in place of the previous list (X11SpareKeys::reserve). Follows keymap changes:
    // a character that gains a key gives its spare back, one that loses its key gets one.
    void reserveCharacters(const std::u32string& characters);
    // The spares of characters no layout wants.
    void restoreLooseSpareKeys();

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

    void reload();
    // Puts the layout's characters that the keymap has no key for on spare keycodes.
    void applyReservation(bool byLayout);
    // Reads the events that wait in Xlib's queue, which the watch on the socket does not see.
    void takeQueuedEvents();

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
    // The characters of the loaded layout, most needed first.
    std::u32string m_layoutCharacters;
    std::unique_ptr<X11SpareKeys> m_spareKeys; // uses the record: goes before it
    std::vector<std::function<void()>> m_progressListeners;
    // Reads the connection's events as they come, so that a keymap change is followed at once (the
    // reserved characters mapped again) rather than at the next key, and the answers of programs to the
    // spare keys' pings are taken.
    std::unique_ptr<QSocketNotifier> m_changeWatch;
    QMetaObject::Connection m_queuedEventsWatch;
};
