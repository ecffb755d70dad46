#pragma once

#include "platform/SpareKeyPool.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <unordered_map>

class X11Session;
union _XEvent;

// Asks the program that key events went to whether it has handled them, so that a spare keycode is
// changed only once that program has read the keystrokes typed on it with the mapping they were typed
// with, and typed on only once it has the new mapping. The question is a _NET_WM_PING to the program's
// top-level window: programs answer it from their event loop, in turn with the events that came before
// it, so the answer says that they have handled those. Only programs that list _NET_WM_PING in their
// WM_PROTOCOLS are asked (Qt, GTK, browsers and office programs do): some others take any WM_PROTOCOLS
// message for a request to close (xterm does). What went to a program that is not asked, or to no window
// (no input focus), counts as handled SettleWithoutAnswer after a keymap change, and its keystrokes as
// read one after the other, ReadWithoutAnswer for each key press they took (a program busy after every
// key falls behind by as much with each); a program that is asked but hangs gets AnswerWithin.
//
// Marks are those of SpareKeyPool, asked in rising order; confirmedUpTo() gives the highest mark up to
// which everything asked is handled. Callers hold the session's mutex.
class X11FocusClientPing
{
public:
    using Mark = SpareKeyPool::Mark;
    using Millis = SpareKeyPool::Millis;

    enum class Kind
    {
        KeymapChange,
        Keystroke,
    };

    // Programs read a keymap change's notice before the key events that follow it; this is for those that
    // load the new keymap apart from their events.
    static constexpr Millis SettleWithoutAnswer = 25;
    // A program busy for a moment after each key press (up to this long) still reads every key with the
    // keymap it was typed with.
    static constexpr Millis ReadWithoutAnswer = 700;
    static constexpr Millis AnswerWithin = 3000;

    explicit X11FocusClientPing(X11Session& session);
    ~X11FocusClientPing();

    X11FocusClientPing(const X11FocusClientPing&) = delete;
    X11FocusClientPing& operator=(const X11FocusClientPing&) = delete;

    // Everything up to the mark has reached the server: to be confirmed by the program it went to. window:
    // the window that key events were posted to; 0 for the window with the input focus (XTEST). presses:
    // the key presses a keystroke took, its modifiers' among them.
    void ask(Mark mark, Kind kind, Millis now, std::uint64_t window = 0, int presses = 1);
    // An event read from the connection: an answer to one of our pings is taken.
    void handleEvent(const _XEvent& event, Millis now);
    // The highest mark up to which everything asked (of one kind) is handled; upTo when nothing waits.
    Mark confirmedUpTo(Millis now, Mark upTo, std::optional<Kind> only = std::nullopt);
    // When confirmedUpTo() may next move on by time alone; nullopt when nothing waits.
    std::optional<Millis> nextDeadline() const;
    bool isWaiting() const
    {
        return !m_asked.empty();
    }

private:
    struct Client
    {
        bool answers = false; // it lists _NET_WM_PING
        Mark inFlight = 0;    // the mark of the ping that waits for its answer, 0 when none
        Millis sentAt = 0;    // when it went out
        Mark wanted = 0;      // the highest mark asked of this client
        Mark answered = 0;    // the highest mark it answered
        Millis readUntil = 0; // not asked: when it has read the keystrokes sent so far, at the latest
    };
    struct Asked
    {
        Mark mark = 0;
        Kind kind = Kind::Keystroke;
        Millis at = 0;
        std::uint64_t client = 0; // 0: no window to ask
        Millis readBy = 0;        // a keystroke to a program not asked: when it counts as read
    };

    // The top-level client window (the one with WM_STATE) of a window, 0 when none.
    std::uint64_t clientOf(std::uint64_t window);
    void sendPing(std::uint64_t client, Mark mark, Millis now);
    bool isHandled(const Asked& asked, Millis now) const;
    // Pings whose answer is overdue are given up.
    void expirePings(Millis now);
    // Whether the window lists _NET_WM_PING in its WM_PROTOCOLS.
    bool takesPing(std::uint64_t client);
    std::optional<Millis> deadlineOf(const Asked& asked) const;
    void selectAnswers(bool on);

    X11Session& m_session;
    std::deque<Asked> m_asked;
    std::unordered_map<std::uint64_t, Client> m_clients;
    std::unordered_map<std::uint64_t, std::uint64_t> m_clientOfWindow;
    Millis m_noWindowReadUntil = 0; // the same for keystrokes that went to no window
    bool m_selected = false;
};
