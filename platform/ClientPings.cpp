#include "platform/ClientPings.h"

#include <algorithm>

namespace {

// Pings kept for an answer: an answer to an older one still confirms what it asked.
constexpr std::size_t kPingsKept = 8;

} // namespace

bool ClientPings::knows(Client client) const
{
    return m_clients.count(client) != 0;
}

void ClientPings::meet(Client client, bool answers)
{
    if (client != 0)
        m_clients[client].answers = answers;
}

bool ClientPings::answers(Client client) const
{
    const auto it = m_clients.find(client);
    return it != m_clients.end() && it->second.answers;
}

void ClientPings::changed(Mark mark, Millis now)
{
    while (!m_changes.empty() && now >= m_changes.front().second + SettleWithoutAnswer) {
        m_settled = m_changes.front().first;
        m_changes.pop_front();
    }
    m_changes.emplace_back(mark, now);
}

void ClientPings::ask(Client client, Mark mark)
{
    const auto it = m_clients.find(client);
    if (it == m_clients.end() || !it->second.answers)
        return;
    it->second.wanted = std::max(it->second.wanted, mark);
}

std::vector<ClientPings::Client> ClientPings::due(Millis now) const
{
    std::vector<Client> due;
    for (const auto& [client, state] : m_clients) {
        if (!state.answers || state.wanted <= state.answered)
            continue;
        // The newest ping asks the most: asked again only when it does not cover what is wanted now, or
        // has waited too long for its answer.
        const Sent* newest = state.pings.empty() ? nullptr : &state.pings.back();
        if (!newest || newest->mark < state.wanted || now >= newest->at + AskAgainAfter)
            due.push_back(client);
    }
    return due;
}

void ClientPings::sent(Client client, Timestamp timestamp, Millis now)
{
    const auto it = m_clients.find(client);
    if (it == m_clients.end())
        return;
    ClientState& state = it->second;
    state.pings.push_back({timestamp, state.wanted, now});
    if (state.pings.size() > kPingsKept)
        state.pings.erase(state.pings.begin());
}

bool ClientPings::answered(Timestamp timestamp, Client window)
{
    for (auto& [client, state] : m_clients) {
        if (window != 0 && window != client)
            continue;
        const auto ping = std::find_if(state.pings.begin(), state.pings.end(), [timestamp](const Sent& s) {
            return s.timestamp == timestamp;
        });
        if (ping == state.pings.end())
            continue;
        state.answered = std::max(state.answered, ping->mark);
        // Pings sent before this one asked no more than it did: their answers tell nothing new.
        state.pings.erase(state.pings.begin(), ping + 1);
        return true;
    }
    return false;
}

void ClientPings::gone(Client client)
{
    m_clients.erase(client);
}

ClientPings::Mark ClientPings::handled(Client client) const
{
    const auto it = m_clients.find(client);
    return it == m_clients.end() ? 0 : it->second.answered;
}

ClientPings::Mark ClientPings::mappingsTaken(Client client, Millis now) const
{
    // Changes are made in the order of their marks.
    Mark settled = m_settled;
    for (const auto& [mark, at] : m_changes) {
        if (now < at + SettleWithoutAnswer)
            break;
        settled = mark;
    }
    return std::max(settled, handled(client));
}

std::optional<ClientPings::Millis> ClientPings::nextDeadline(Millis now) const
{
    std::optional<Millis> next;
    const auto consider = [&next, now](Millis at) {
        if (at > now)
            next = std::min(next.value_or(at), at);
    };
    for (const auto& [mark, at] : m_changes)
        consider(at + SettleWithoutAnswer);
    for (const auto& [client, state] : m_clients) {
        if (state.answers && state.wanted > state.answered && !state.pings.empty())
            consider(state.pings.back().at + AskAgainAfter);
    }
    return next;
}

bool ClientPings::isWaiting() const
{
    return std::any_of(m_clients.begin(), m_clients.end(), [](const auto& c) {
        return c.second.answers && c.second.wanted > c.second.answered;
    });
}

std::vector<ClientPings::Client> ClientPings::clients() const
{
    std::vector<Client> clients;
    for (const auto& [client, state] : m_clients)
        clients.push_back(client);
    return clients;
}
