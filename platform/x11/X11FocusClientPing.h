#pragma once

#include "platform/ClientPings.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

class X11Session;
union _XEvent;

// The X side of ClientPings: finds the program behind a window (its top-level window, the first one up
// with WM_STATE), whether it lists _NET_WM_PING, sends the pings, reads their answers on the root window,
// and follows each program's window so that a program that is gone ends its questions.
// Callers hold the session's mutex.
class X11FocusClientPing
{
public:
    using Mark = ClientPings::Mark;
    using Millis = ClientPings::Millis;
    using Client = ClientPings::Client;

    explicit X11FocusClientPing(X11Session& session);
    ~X11FocusClientPing();

    X11FocusClientPing(const X11FocusClientPing&) = delete;
    X11FocusClientPing& operator=(const X11FocusClientPing&) = delete;

    // The program behind the window; the one with the input focus for 0. 0 when there is none (the focus
    // follows the pointer, or a window without a program).
    Client clientOf(std::uint64_t window = 0);
    bool answers(Client client) const
    {
        return m_pings.answers(client);
    }

    // A keymap change reached the server; the program with the focus is asked to take it at once.
    void changed(Mark mark, Millis now);
    // The program is to confirm everything up to the mark; a ping goes out when it can be asked.
    void ask(Client client, Mark mark, Millis now);
    // An event read from the connection: an answer to one of our pings, or a program's window destroyed.
    void handleEvent(const _XEvent& event, Millis now);
    // Sends the pings that are due (again).
    void sendDue(Millis now);

    Mark handled(Client client) const
    {
        return m_pings.handled(client);
    }
    Mark mappingsTaken(Client client, Millis now) const
    {
        return m_pings.mappingsTaken(client, now);
    }
    std::optional<Millis> nextDeadline(Millis now) const
    {
        return m_pings.nextDeadline(now);
    }
    bool isWaiting() const
    {
        return m_pings.isWaiting();
    }
    // The programs whose windows were destroyed since the last call.
    std::vector<Client> takeGone();

private:
    // Meets the client: whether it answers pings; follows its window. False when the window is gone.
    bool meet(Client client);
    bool takesPing(Client client);
    void sendPing(Client client, Millis now);
    void selectAnswers(bool on);
    void lost(Client client);

    X11Session& m_session;
    ClientPings m_pings;
    std::unordered_map<std::uint64_t, Client> m_clientOfWindow;
    // The programs' windows followed for their end, each with the first request after which its
    // DestroyNotify counts.
    std::unordered_map<Client, unsigned long> m_followedSince;
    std::vector<Client> m_gone;
    ClientPings::Timestamp m_lastTimestamp = 0;
    bool m_selected = false;
};
