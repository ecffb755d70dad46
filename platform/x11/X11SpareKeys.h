#pragma once

#include "platform/SpareKeyPool.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTimer;
class X11Session;
class X11SpareKeyRecord;

// The X side of a keyboard's spare keycodes: SpareKeyPool decides, this asks the server which keycodes
// are free, maps and restores them (within a server grab, so that two keyboards never take the same
// one), keeps the spare-key record on the server up to date, gives back spares no layout wants some time
// after their last use, and tells the log, once, when the keymap is short of keycodes.
// Callers hold the session's mutex.
class X11SpareKeys
{
public:
    // Where a character without a key is to be typed.
    struct SpareKey
    {
        std::uint32_t keycode = 0; // 0: none yet, or none at all when waitMs is 0 too
        int waitMs = 0;            // milliseconds until it can be typed (ask again then)
        bool isNone() const
        {
            return keycode == 0 && waitMs == 0;
        }
    };

    X11SpareKeys(X11Session& session, X11SpareKeyRecord& record);
    // Restores every spare keycode.
    ~X11SpareKeys();

    X11SpareKeys(const X11SpareKeys&) = delete;
    X11SpareKeys& operator=(const X11SpareKeys&) = delete;

    // After the keymap was read again: the keycodes without any symbol (highest first, the least likely
    // to be bound to anything later), and whether a keycode still holds the keysym we mapped on it
    // (forgets those a new keymap took over).
    void keymapRead(std::vector<std::uint32_t> emptyKeycodes,
                    const std::function<bool(std::uint32_t keycode, std::uint32_t keysym)>& holds);

    // The spare keycode that types the character on both levels, mapped now when it was on none. Never
    // waits: the caller waits waitMs (clients loading a new mapping, or every spare used too recently to
    // be given to another character) and asks again.
    SpareKey spareKeyFor(char32_t character);
    // A keystroke on the spare keycode has reached the server (the connection was synced after it).
    void typed(std::uint32_t keycode);
    // The layout's characters that the keymap has no key for, most needed first (SpareKeyPool::reserve).
    // byLayout: a new layout's list rather than the same list after a keymap change; only the former is
    // logged, so that keyboards that follow each other's keymap changes do not repeat themselves.
    void reserve(const std::u32string& wanted, bool byLayout);
    // Spares whose character no layout wants.
    void restoreLoose();
    // Every spare; the reservation ends.
    void restoreAll();

    bool isSpare(std::uint32_t keycode) const
    {
        return m_pool.isSpare(keycode);
    }

private:
    // Free keycodes, checked on the server; at most count of them. Call within a server grab.
    std::vector<std::uint32_t> freeKeycodes(std::size_t count);
    // Maps each keycode to its character on both levels, or back to no symbol, in one request.
    void changeMapping(std::vector<SpareKeyPool::Mapping> changes);
    void restore(const std::vector<std::uint32_t>& keycodes);
    void restoreDue();
    void scheduleRestore();
    // Publishes the spares, plus keycodes and characters that a change under way may leave behind.
    void publish(const std::vector<SpareKeyPool::Mapping>& changing = {});
    void tellShortage(const std::u32string& wanted, const SpareKeyPool::Reservation& reservation);
    static SpareKeyPool::Millis now();

    X11Session& m_session;
    X11SpareKeyRecord& m_record;
    SpareKeyPool m_pool;
    std::vector<std::uint32_t> m_emptyKeycodes;
    std::unique_ptr<QTimer> m_restoreTimer;
    // The log was told that no keycode is free; told again only after a spare was found since.
    bool m_toldNoKeycode = false;
    QString m_toldShortage;
};
