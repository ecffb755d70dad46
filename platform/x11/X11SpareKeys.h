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

class QTimer;
class X11Session;
class X11SpareKeyRecord;
union _XEvent;

// The X side of a keyboard's spare keycodes: SpareKeyPool decides, this asks the server which keycodes
// are free, maps and restores them (within a server grab, so that two keyboards never take the same one
// and nobody's change made in between is undone), asks the program typed into whether it has handled
// the changes and keystrokes (X11FocusClientPing), keeps the spare-key record on the server up to date,
// gives back places no layout wants some time after their last use, and tells the log, once, when the
// keymap is short of keycodes.
// Callers hold the session's mutex.
class X11SpareKeys
{
public:
    // Where a character without a key is to be typed.
    struct SpareKey
    {
        std::uint32_t keycode = 0; // 0: none yet, or none at all when waitMs is 0 too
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

    // The key type spare keycodes get: its index in the keymap and its number of levels (FOUR_LEVEL
    // where the keymap has one that its level-3 shift key selects, else the canonical TWO_LEVEL).
    struct KeyType
    {
        int index = 1;
        int levels = 2;
    };
    using Symbols = std::array<std::uint32_t, SpareKeyPool::MaxLevels>;

    X11SpareKeys(X11Session& session, X11SpareKeyRecord& record);
    // Restores every spare keycode, once the program typed into has read what was typed on them (for a
    // second at most).
    ~X11SpareKeys();

    X11SpareKeys(const X11SpareKeys&) = delete;
    X11SpareKeys& operator=(const X11SpareKeys&) = delete;

    // After the keymap was read again: the keycodes without any symbol (highest first, the least likely
    // to be bound to anything later), the type for spare keys, and the symbols a keycode has on the
    // levels of its first group (forgets the spares that a new keymap took over).
    void keymapRead(std::vector<std::uint32_t> emptyKeycodes,
                    KeyType type,
                    const std::function<Symbols(std::uint32_t keycode)>& symbolsOf);

    // The spare keycode and level that type the character, mapped now when it was on none. Never waits:
    // the caller waits waitMs (the program typed into taking a new mapping, or every place waiting to be
    // read) and asks again.
    SpareKey spareKeyFor(char32_t character);
    // A keystroke on the spare key has reached the server (the connection was synced after it). window:
    // where it was posted; 0 for the window with the input focus.
    void typed(const SpareKey& key, std::uint64_t window = 0);
    // An event read from the connection (an answer to a ping).
    void handleEvent(const _XEvent& event);
    // The layout's characters that the keymap has no key for, most needed first (SpareKeyPool::reserve).
    // byLayout: a new layout's list rather than the same list after a keymap change; only the former is
    // logged, so that keyboards that follow each other's keymap changes do not repeat themselves.
    void reserve(const std::u32string& wanted, bool byLayout);
    // Places whose character no layout wants; those typed on a moment ago once their program has read
    // them.
    void restoreLoose();
    // Every place, the same way; the reservation ends.
    void restoreAll();

    bool isSpare(std::uint32_t keycode) const
    {
        return m_pool.isSpare(keycode);
    }

private:
    // Free keycodes, checked on the server; at most count of them. Call within a server grab.
    std::vector<std::uint32_t> freeKeycodes(std::size_t count);
    // Gives the keycodes their characters on their levels, or no symbol, in one request; leaves out a
    // keycode that no longer holds what we put there (or, for a new one, is no longer empty): another
    // program changed it. Call within a server grab. The keycodes left out.
    std::vector<std::uint32_t> changeMapping(const std::vector<SpareKeyPool::Mapping>& changes);
    // Carries out changes that empty places, and marks them.
    void restore(const std::vector<SpareKeyPool::Mapping>& changes);
    void restoreDue();
    void scheduleRestore();
    // The pool learns what the programs have handled by now.
    void takeConfirmations();
    int waitMs() const;
    // Publishes the spares, plus characters that a change under way may leave behind.
    void publish(const std::vector<SpareKeyPool::Mapping>& changing = {});
    void tellShortage(const std::u32string& wanted, const SpareKeyPool::Reservation& reservation);
    static SpareKeyPool::Millis now();

    X11Session& m_session;
    X11SpareKeyRecord& m_record;
    SpareKeyPool m_pool;
    X11FocusClientPing m_ping;
    KeyType m_type;
    std::vector<std::uint32_t> m_emptyKeycodes;
    // What we put on each keycode we hold, as the server has it.
    std::map<std::uint32_t, Symbols> m_onServer;
    std::unique_ptr<QTimer> m_restoreTimer;
    // The log was told that no keycode is free; told again only after a spare was found since.
    bool m_toldNoKeycode = false;
    QString m_toldShortage;
};
