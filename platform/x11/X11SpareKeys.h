#pragma once

#include "platform/SpareKeyPool.h"
#include "platform/x11/X11FocusClientPing.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class X11Session;
class X11SpareKeyRecord;
union _XEvent;

// The X side of a keyboard's spare keycodes: SpareKeyPool decides, this asks the server which keycodes
// are free, maps and restores them (within a server grab, so that two keyboards never take the same one
// and nobody's change made in between is undone), asks the programs typed into whether they have handled
// the changes and keystrokes (X11FocusClientPing), keeps the spare-key record on the server up to date,
// and tells the log, once, when the keymap is short of keycodes and when a character cannot be typed
// without the risk of another one arriving in its place.
// Callers hold the session's mutex.
class X11SpareKeys
{
public:
    // Where a character without a key is to be typed.
    struct SpareKey
    {
        std::uint32_t keycode = 0; // 0: none yet, or none at all when waitMs is 0 too
        int group = 0;             // the XKB group, chosen around the keystroke
        int level = 0;             // 0 plain, 1 Shift, 2 AltGr (level 3), 3 Shift+AltGr
        int waitMs = 0;            // milliseconds until it is worth asking again
        bool isNone() const
        {
            return keycode == 0 && waitMs == 0;
        }
        bool isReady() const
        {
            return keycode != 0 && waitMs == 0;
        }
    };

    // The key type spare keycodes get in each group: its index in the keymap and its number of levels
    // (FOUR_LEVEL where the keymap has one that its level-3 shift key selects, else the canonical
    // TWO_LEVEL).
    struct KeyType
    {
        int index = 1;
        int levels = 2;
    };
    // A keycode's keysyms on its groups and levels.
    using Symbols = std::array<std::array<std::uint32_t, SpareKeyPool::MaxLevels>, SpareKeyPool::MaxGroups>;

    // A character waits at most this long for a place (for a program to read what was typed on it
    // before); then it is not typed, and the log says so.
    static constexpr std::int64_t GiveUpAfterMs = 20000;

    X11SpareKeys(X11Session& session, X11SpareKeyRecord& record);
    // Restores every spare keycode whose keystrokes the programs have read (those that answer get a
    // second to do so). The others stay mapped and recorded, with the programs that may still read
    // them, for the keyboard's watcher to restore once they have.
    ~X11SpareKeys();

    X11SpareKeys(const X11SpareKeys&) = delete;
    X11SpareKeys& operator=(const X11SpareKeys&) = delete;

    // After the keymap was read again: the keycodes without any symbol (highest first, the least likely
    // to be bound to anything later), the type for spare keys, and the symbols a keycode has (forgets the
    // spares that a new keymap took over).
    void keymapRead(std::vector<std::uint32_t> emptyKeycodes,
                    KeyType type,
                    const std::function<Symbols(std::uint32_t keycode)>& symbolsOf);

    // The spare keycode, group and level that type the character into the program of the window (0: the
    // one with the input focus), mapped now when it was on none. Never waits: the caller waits waitMs (the
    // program taking a new mapping, or every place waiting to be read) and asks again, or sooner when the
    // progress handler is called.
    SpareKey spareKeyFor(char32_t character, std::uint64_t window = 0);
    // A keystroke on the spare key has reached the server (the connection was synced after it). window:
    // where it was posted; 0 for the window with the input focus.
    void typed(const SpareKey& key, std::uint64_t window = 0);
    // An event read from the connection (an answer to a ping, a program's window destroyed).
    void handleEvent(const _XEvent& event);
    // The layout's characters that the keymap has no key for, most needed first (SpareKeyPool::reserve).
    // byLayout: a new layout's list rather than the same list after a keymap change; only the former is
    // logged, so that keyboards that follow each other's keymap changes do not repeat themselves.
    void reserve(const std::u32string& wanted, bool byLayout);
    // Places whose character no layout wants go back, each once the programs have read its keystrokes.
    void restoreLoose();
    // Called (on the thread of the call that learnt it) whenever a program has confirmed something or
    // gone: a character that waits may be ready now.
    void setProgressHandler(std::function<void()> handler)
    {
        m_progress = std::move(handler);
    }

    bool isSpare(std::uint32_t keycode) const
    {
        return m_pool.isSpare(keycode);
    }

private:
    // Free keycodes, checked on the server; at most count of them. Call within a server grab.
    std::vector<std::uint32_t> freeKeycodes(std::size_t count);
    // Gives the keycodes their characters on their groups and levels, or no symbol, in one request;
    // leaves out a keycode that no longer holds what we put there (or, for a new one, is no longer
    // empty): another program changed it. Call within a server grab. The keycodes left out.
    std::vector<std::uint32_t> changeMapping(const std::vector<SpareKeyPool::Mapping>& changes);
    // Carries out changes that empty places, and marks them.
    void restore(const std::vector<SpareKeyPool::Mapping>& changes);
    // The pool learns what the programs have handled by now; places waiting to go back go.
    void takeConfirmations();
    // Tells the pool what the program has handled and taken.
    void confirmFor(SpareKeyPool::Reader reader);
    int waitMs() const;
    SpareKey waiting(char32_t character, SpareKey key);
    SpareKey refuse(char32_t character, const QString& why);
    // Publishes the spares, plus characters that a change under way may leave behind.
    void publish(const std::vector<SpareKeyPool::Mapping>& changing = {});
    void tellShortage(const std::u32string& wanted, const SpareKeyPool::Reservation& reservation);
    static std::int64_t now();

    X11Session& m_session;
    X11SpareKeyRecord& m_record;
    SpareKeyPool m_pool;
    X11FocusClientPing m_ping;
    KeyType m_type;
    std::vector<std::uint32_t> m_emptyKeycodes;
    // What we put on each keycode we hold, as the server has it.
    std::map<std::uint32_t, Symbols> m_onServer;
    // Characters waiting for a place, since when.
    std::map<char32_t, std::int64_t> m_waitingSince;
    std::vector<std::pair<std::uint64_t, bool>> m_publishedReaders;
    std::function<void()> m_progress;
    // The log was told that no keycode is free; told again only after a spare was found since.
    bool m_toldNoKeycode = false;
    QString m_toldShortage;
};
