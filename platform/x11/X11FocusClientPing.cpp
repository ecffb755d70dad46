#include "platform/x11/X11FocusClientPing.h"

#include "platform/x11/X11Session.h"

#include <algorithm>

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

X11FocusClientPing::Client X11FocusClientPing::clientOf(std::uint64_t window)
{
    Display* display = m_session.display();
    if (window == 0) {
        Window focus = None;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        window = focus;
        // The focus follows the pointer: keys go to the window under it.
        if (focus == PointerRoot) {
            Window root = None, child = None;
            int rootX = 0, rootY = 0, x = 0, y = 0;
            unsigned int mask = 0;
            XQueryPointer(
                display, static_cast<Window>(m_session.rootWindow()), &root, &child, &rootX, &rootY, &x, &y, &mask);
            window = child;
        }
    }
    if (window == None || window == PointerRoot)
        return 0;
    const auto cached = m_clientOfWindow.find(window);
    if (cached != m_clientOfWindow.end())
        return cached->second;
    const Atom wmState = static_cast<Atom>(m_session.atom("WM_STATE"));
    const Window root = static_cast<Window>(m_session.rootWindow());
    // The focus window lies inside its program's top-level window, which the window manager has put
    // into a frame of its own: the first window up the tree with WM_STATE is the program's. Without a
    // window manager it is the child of the root.
    Client client = 0;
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
    if (client != 0 && !m_pings.knows(client) && !meet(client))
        client = 0;
    if (m_clientOfWindow.size() >= kCachedWindows)
        m_clientOfWindow.clear();
    m_clientOfWindow[window] = client;
    return client;
}

bool X11FocusClientPing::meet(Client client)
{
    // Its window is followed, so that a program that ends, or closes the window, ends its questions. A
    // window's number may be given again once it is destroyed: a DestroyNotify made before this request
    // was of an earlier window.
    const unsigned long since = NextRequest(m_session.display());
    const int error = m_session.trapErrors([&] {
        XSelectInput(m_session.display(), static_cast<Window>(client), StructureNotifyMask);
    });
    if (error != 0)
        return false;
    m_followedSince[client] = since;
    m_pings.meet(client, takesPing(client));
    return true;
}

bool X11FocusClientPing::takesPing(Client client)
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

void X11FocusClientPing::changed(Mark mark, Millis now)
{
    m_pings.changed(mark, now);
    if (const Client client = clientOf())
        ask(client, mark, now);
}

void X11FocusClientPing::ask(Client client, Mark mark, Millis now)
{
    if (client == 0 || !m_pings.answers(client))
        return;
    m_pings.ask(client, mark);
    sendDue(now);
}

void X11FocusClientPing::sendDue(Millis now)
{
    for (Client client : m_pings.due(now))
        sendPing(client, now);
    if (!m_pings.isWaiting())
        selectAnswers(false);
}

void X11FocusClientPing::sendPing(Client client, Millis now)
{
    selectAnswers(true);
    // A real server timestamp, as the standard has it, and never the same twice: answers are told by it.
    auto timestamp = static_cast<ClientPings::Timestamp>(m_session.serverTime());
    if (timestamp <= m_lastTimestamp)
        timestamp = m_lastTimestamp + 1;
    m_lastTimestamp = timestamp;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(client);
    event.xclient.message_type = static_cast<Atom>(m_session.atom("WM_PROTOCOLS"));
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(m_session.atom("_NET_WM_PING"));
    event.xclient.data.l[1] = static_cast<long>(timestamp);
    event.xclient.data.l[2] = static_cast<long>(client);
    const int error = m_session.trapErrors([&] {
        XSendEvent(m_session.display(), static_cast<Window>(client), False, NoEventMask, &event);
    });
    if (error != 0) {
        // The window is gone: nothing more will be read there.
        lost(client);
        return;
    }
    m_pings.sent(client, timestamp, now);
}

void X11FocusClientPing::handleEvent(const _XEvent& xevent, Millis)
{
    const XEvent& event = reinterpret_cast<const XEvent&>(xevent);
    if (event.type == DestroyNotify) {
        const auto followed = m_followedSince.find(event.xdestroywindow.window);
        if (followed != m_followedSince.end() && event.xdestroywindow.serial >= followed->second)
            lost(event.xdestroywindow.window);
        return;
    }
    if (event.type != ClientMessage || event.xclient.format != 32
        || event.xclient.message_type != static_cast<Atom>(m_session.atom("WM_PROTOCOLS"))
        || event.xclient.data.l[0] != static_cast<long>(m_session.atom("_NET_WM_PING")))
        return;
    // 32-bit items come as longs from Xlib; the timestamp is the low 32 bits.
    m_pings.answered(static_cast<ClientPings::Timestamp>(static_cast<unsigned long>(event.xclient.data.l[1])),
                     static_cast<Client>(static_cast<unsigned long>(event.xclient.data.l[2]) & 0xFFFFFFFFu));
}

void X11FocusClientPing::lost(Client client)
{
    m_pings.gone(client);
    m_followedSince.erase(client);
    std::erase_if(m_clientOfWindow, [client](const auto& entry) {
        return entry.second == client;
    });
    m_gone.push_back(client);
}

std::vector<X11FocusClientPing::Client> X11FocusClientPing::takeGone()
{
    return std::exchange(m_gone, {});
}
