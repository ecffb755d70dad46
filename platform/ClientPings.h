#pragma once

#include "platform/SpareKeyPool.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

// Which programs have handled what the keyboard sent them: the decisions of X11FocusClientPing, without X,
// so that every case can be checked without a display.
//
// A program is asked with a _NET_WM_PING (as the window manager standard has it: a server timestamp, the
// program's top-level window, the rest 0) sent after what it is to confirm; programs answer from their
// event loop in turn with the events before the ping, so the answer says that they have handled those.
// Answers come back to the root window, where the window manager's own answers to its own pings arrive
// too: ours are told by timestamp and window (only by timestamp when a program zeroed the window, as the
// standard allows of older ones). A ping without an answer is sent again now and then, with a new
// timestamp; nothing counts as handled without an answer: a program that is behind is waited for however
// long it takes, and one that is gone (its window destroyed) ends its questions.
//
// Only programs that list _NET_WM_PING can be asked (some take any other protocol message for a request to
// close). Programs that cannot be asked never confirm a keystroke. Every program takes a keymap change
// when it reads or handles its notice, which comes before the key events that follow the change, however
// far behind the program is: a change counts as taken SettleWithoutAnswer after it was made (or once
// answered), so that a new place is typed on without waiting for a busy program to catch up.
class ClientPings
{
public:
    using Mark = SpareKeyPool::Mark;
    using Millis = std::int64_t;
    // A program: its top-level window.
    using Client = SpareKeyPool::Reader;
    using Timestamp = std::uint32_t;

    static constexpr Millis SettleWithoutAnswer = 25;
    // A ping without an answer goes out again after this long (the first may have been lost).
    static constexpr Millis AskAgainAfter = 3000;

    struct Ping
    {
        Client client = 0;
        Timestamp timestamp = 0;
    };

    // Whether the client was seen before (and told whether it answers).
    bool knows(Client client) const;
    // A client seen for the first time: whether it lists _NET_WM_PING.
    void meet(Client client, bool answers);
    bool answers(Client client) const;

    // A keymap change reached the server: its mark.
    void changed(Mark mark, Millis now);
    // The client is to confirm everything up to the mark (a keystroke it got, or a change it must take
    // before a keystroke). Nothing for a client that cannot be asked.
    void ask(Client client, Mark mark);
    // The clients to ping now: a question not asked yet, or a ping left without an answer AskAgainAfter.
    std::vector<Client> due(Millis now) const;
    // A ping went out to the client with this timestamp: it asks everything asked of it up to now.
    void sent(Client client, Timestamp timestamp, Millis now);
    // An answer to a ping arrived (window 0: the program zeroed it). Whether it answered one of ours.
    bool answered(Timestamp timestamp, Client window);
    // The client's window was destroyed: nothing more will be read there.
    void gone(Client client);

    // Everything up to this mark the client has handled (0 when nothing is confirmed).
    Mark handled(Client client) const;
    // The keymap changes up to this mark the client has taken (has before the key events that follow).
    Mark mappingsTaken(Client client, Millis now) const;
    // When, after now, mappingsTaken() or due() next change by time alone; nullopt when nothing waits
    // for time.
    std::optional<Millis> nextDeadline(Millis now) const;
    // Whether some question waits for an answer.
    bool isWaiting() const;
    // Every client known, for the caller that follows their windows.
    std::vector<Client> clients() const;

private:
    struct Sent
    {
        Timestamp timestamp = 0;
        Mark mark = 0;
        Millis at = 0;
    };
    struct ClientState
    {
        bool answers = false;
        Mark wanted = 0;   // the highest mark asked
        Mark answered = 0; // the highest mark an answer confirmed
        std::vector<Sent> pings;
    };

    std::map<Client, ClientState> m_clients;
    // Keymap changes the clients that cannot be asked may not have taken yet.
    std::deque<std::pair<Mark, Millis>> m_changes;
    Mark m_settled = 0;
};
