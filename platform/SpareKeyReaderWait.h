#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// Which of the programs that may still read keystrokes typed on an ended keyboard's spare keycodes have
// shown that they have read them, so that the watcher may restore those keycodes. It only decides: the
// watcher (X11SpareKeyReaderWait) tells it what the X server reports and sends the pings it asks for. No
// X here, so that every decision can be checked without a display.
//
// A program looks a keymap change up when it reads the change's notice, also for key events it read
// before it and has not handled yet: a keycode restored before the program has read the keystrokes typed
// on it makes them type nothing. A program has read them once it answers a _NET_WM_PING sent after the
// keyboard's end (it answers from its event loop, after the events that came before the ping), or once
// its window is destroyed. A program that does not answer pings (Tk, xterm: the keyboard says which)
// shows it only by the destruction of its window, however long that takes: no time limit, because a
// keycode restored too early loses characters.
//
// Our answers are told from those to the window manager's own pings by the window and the timestamp.
// A client that leaves out the window (zeroes the data after the timestamp) is matched by the timestamp
// alone, when exactly one window waited for was pinged with it. A window without an answer is pinged
// again, with a new timestamp, PingAgain after its last ping: an answer to any ping we sent counts.
class SpareKeyReaderWait
{
public:
    using Clock = std::chrono::steady_clock;
    using Window = std::uint64_t;
    using Timestamp = std::uint32_t;
    // A top-level window and whether it answers _NET_WM_PING; window 0 is left out.
    using Reader = std::pair<Window, bool>;

    static constexpr std::chrono::milliseconds PingAgain{3000};

    explicit SpareKeyReaderWait(const std::vector<Reader>& readers);

    // Whether every program has read what it may (no window left to wait for).
    bool isDone() const;
    // The windows still waited for.
    std::vector<Window> windows() const;

    // The window was destroyed, or was found gone: nothing more is read there.
    void windowGone(Window window);

    // The windows to ping now: those that answer pings and have no ping yet, or none for PingAgain.
    std::vector<Window> pingsDue(Clock::time_point now) const;
    // A ping with this timestamp went to the window.
    void pinged(Window window, Timestamp timestamp, Clock::time_point now);
    // A _NET_WM_PING answer came: window and timestamp as the answer names them (window 0 when the client
    // left it out). Returns whether it answered one of our pings; the window manager's do not count.
    bool answered(Window window, Timestamp timestamp);

    // How long until pingsDue() has a window; nullopt when no ping is ever due (only the destruction of
    // windows is waited for).
    std::optional<Clock::duration> untilNextPing(Clock::time_point now) const;

private:
    struct Pending
    {
        Window window = 0;
        bool answersPing = false;
        std::vector<Timestamp> sent;
        std::optional<Clock::time_point> lastPing;
    };

    std::vector<Pending> m_pending;
};
