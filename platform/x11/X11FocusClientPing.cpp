#include "platform/x11/X11FocusClientPing.h"

#include "platform/x11/X11Session.h"

#include <algorithm>
#include <memory>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Windows looked up in the cache before it is emptied: focus windows come and go with the programs.
constexpr std::size_t kCachedWindows = 64;

} // namespace

X11FocusClientPing::X11FocusClientPing(X11Session& session)
    : m_session(session)
{}

X11FocusClientPing::~X11FocusClientPing()
{
    selectAnswers(false);
}

void X11FocusClientPing::selectAnswers(bool on)
{
    // Programs send their answer to the root window, to those who select SubstructureNotify there as the
    // window manager standard asks (GTK), or StructureNotify (Qt); the window manager gets it through its
    // SubstructureRedirect. Selected only while an answer is due, since SubstructureNotify brings every
    // top-level window's moves and changes as well.
    if (on != m_selected) {
        m_selected = on;
        m_session.selectRootEvents(SubstructureNotifyMask | StructureNotifyMask, on);
    }
}

std::uint64_t X11FocusClientPing::clientOf(std::uint64_t window)
{
    if (window == None || window == PointerRoot)
        return 0;
    const auto cached = m_clientOfWindow.find(window);
    if (cached != m_clientOfWindow.end())
        return cached->second;
    Display* display = m_session.display();
    const Atom wmState = static_cast<Atom>(m_session.atom("WM_STATE"));
    const Window root = static_cast<Window>(m_session.rootWindow());
    // The focus window lies inside its program's top-level window, which the window manager has put
    // into a frame of its own: the first window up the tree with WM_STATE is the program's. Without a
    // window manager it is the child of the root.
    std::uint64_t client = 0;
    Window current = static_cast<Window>(window);
    for (int depth = 0; depth < 32 && current != None && current != root; ++depth) {
        if (m_session.readProperty(current, wmState, wmState)) {
            client = current;
            break;
        }
        Window rootReturn = None, parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        Status status = 0;
        m_session.trapErrors([&] {
            status = XQueryTree(display, current, &rootReturn, &parent, &children, &count);
        });
        if (children)
            XFree(children);
        if (!status)
            break;
        if (parent == root) {
            client = current;
            break;
        }
        current = parent;
    }
    if (m_clientOfWindow.size() >= kCachedWindows)
        m_clientOfWindow.clear();
    m_clientOfWindow[window] = client;
    return client;
}

void X11FocusClientPing::ask(Mark mark, Kind kind, Millis now, std::uint64_t window, int presses)
{
    if (window == 0) {
        Window focus = None;
        int revert = 0;
        XGetInputFocus(m_session.display(), &focus, &revert);
        window = focus;
    }
    Asked asked{mark, kind, now, clientOf(window)};
    if (m_clients.size() >= kCachedWindows) {
        std::erase_if(m_clients, [this](const auto& c) {
            return c.second.inFlight == 0 && std::none_of(m_asked.begin(), m_asked.end(), [&c](const Asked& a) {
                       return a.client == c.first;
                   });
        });
    }
    if (asked.client != 0 && !m_clients.count(asked.client))
        m_clients[asked.client].answers = takesPing(asked.client);
    const bool asks = asked.client != 0 && m_clients[asked.client].answers;
    if (!asks && kind == Kind::Keystroke) {
        Millis& readUntil = asked.client == 0 ? m_noWindowReadUntil : m_clients[asked.client].readUntil;
        readUntil = std::max(readUntil, now) + ReadWithoutAnswer * std::max(presses, 1);
        asked.readBy = readUntil;
    }
    m_asked.push_back(asked);
    if (!asks)
        return;
    Client& client = m_clients[asked.client];
    client.wanted = std::max(client.wanted, mark);
    if (client.inFlight == 0)
        sendPing(asked.client, mark, now);
}

bool X11FocusClientPing::takesPing(std::uint64_t client)
{
    const std::optional<QByteArray> protocols = m_session.readProperty(client, m_session.atom("WM_PROTOCOLS"), XA_ATOM);
    if (!protocols)
        return false;
    // 32-bit items come as longs from Xlib.
    const auto* atoms = reinterpret_cast<const long*>(protocols->constData());
    const std::size_t count = static_cast<std::size_t>(protocols->size()) / sizeof(long);
    const long ping = static_cast<long>(m_session.atom("_NET_WM_PING"));
    return std::find(atoms, atoms + count, ping) != atoms + count;
}

void X11FocusClientPing::sendPing(std::uint64_t client, Mark mark, Millis now)
{
    selectAnswers(true);
    Display* display = m_session.display();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(client);
    event.xclient.message_type = static_cast<Atom>(m_session.atom("WM_PROTOCOLS"));
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(m_session.atom("_NET_WM_PING"));
    // Answers come back as they went out, with the window set to the root: the mark in the timestamp's
    // place, and our own window to tell our pings from the window manager's.
    event.xclient.data.l[1] = static_cast<long>(mark);
    event.xclient.data.l[2] = static_cast<long>(client);
    event.xclient.data.l[3] = static_cast<long>(m_session.ownWindow());
    const int error = m_session.trapErrors([&] {
        XSendEvent(display, static_cast<Window>(client), False, NoEventMask, &event);
    });
    Client& c = m_clients[client];
    if (error != 0) {
        // The window is gone: nothing more will be read there.
        c.answers = false;
        c.answered = c.wanted;
        c.inFlight = 0;
        m_clientOfWindow.clear();
        return;
    }
    c.inFlight = mark;
    c.sentAt = now;
}

void X11FocusClientPing::handleEvent(const _XEvent& xevent, Millis now)
{
    const XEvent& event = reinterpret_cast<const XEvent&>(xevent);
    if (event.type != ClientMessage || event.xclient.format != 32
        || event.xclient.message_type != static_cast<Atom>(m_session.atom("WM_PROTOCOLS"))
        || event.xclient.data.l[0] != static_cast<long>(m_session.atom("_NET_WM_PING"))
        || event.xclient.data.l[3] != static_cast<long>(m_session.ownWindow()))
        return;
    const auto client = static_cast<std::uint64_t>(static_cast<unsigned long>(event.xclient.data.l[2]));
    const auto it = m_clients.find(client);
    if (it == m_clients.end())
        return;
    Client& c = it->second;
    const auto mark = static_cast<Mark>(static_cast<unsigned long>(event.xclient.data.l[1]));
    c.answered = std::max(c.answered, mark);
    if (c.inFlight != 0 && mark >= c.inFlight) {
        c.inFlight = 0;
        if (c.wanted > c.answered)
            sendPing(client, c.wanted, now);
    }
}

std::optional<X11FocusClientPing::Millis> X11FocusClientPing::deadlineOf(const Asked& asked) const
{
    const auto it = asked.client == 0 ? m_clients.end() : m_clients.find(asked.client);
    if (it != m_clients.end() && it->second.answers)
        return asked.at + AnswerWithin;
    return asked.kind == Kind::KeymapChange ? asked.at + SettleWithoutAnswer : asked.readBy;
}

bool X11FocusClientPing::isHandled(const Asked& asked, Millis now) const
{
    if (asked.client != 0) {
        const auto it = m_clients.find(asked.client);
        if (it != m_clients.end() && it->second.answered >= asked.mark)
            return true;
    }
    const std::optional<Millis> deadline = deadlineOf(asked);
    return deadline && now >= *deadline;
}

void X11FocusClientPing::expirePings(Millis now)
{
    for (auto& [window, c] : m_clients) {
        if (c.inFlight != 0 && now >= c.sentAt + AnswerWithin)
            c.inFlight = 0;
    }
}

X11FocusClientPing::Mark X11FocusClientPing::confirmedUpTo(Millis now, Mark upTo, std::optional<Kind> only)
{
    expirePings(now);
    std::erase_if(m_asked, [this, now](const Asked& asked) {
        return isHandled(asked, now);
    });
    const bool pinging = std::any_of(m_clients.begin(), m_clients.end(), [](const auto& c) {
        return c.second.inFlight != 0;
    });
    if (m_asked.empty() && !pinging)
        selectAnswers(false);
    std::optional<Mark> lowest;
    for (const Asked& asked : m_asked) {
        if (!only || asked.kind == *only)
            lowest = std::min(lowest.value_or(asked.mark), asked.mark);
    }
    if (!lowest)
        return upTo;
    return *lowest > 0 ? *lowest - 1 : 0;
}

std::optional<X11FocusClientPing::Millis> X11FocusClientPing::nextDeadline() const
{
    std::optional<Millis> next;
    for (const Asked& asked : m_asked) {
        if (const std::optional<Millis> deadline = deadlineOf(asked))
            next = std::min(next.value_or(*deadline), *deadline);
    }
    return next;
}
