/*
 * Waits on a plain Xlib connection until SpareKeyReaderWait counts every listed window as done,
 * whether by its ping answers or by the window being destroyed. run() selects events first.
 * watchReaders() then drops windows already gone and checks WM_PROTOCOLS. The loop then cycles: it
 * drains Xlib's queue into handle(), sends due pings each stamped by serverTime(), and sleeps in
 * poll() on the socket. serverTime() relies on the PropertyChangeMask that run() selects on
 * m_ownWindow.
 */
#include "platform/x11/X11SpareKeyReaderWait.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Turns the time left until the next ping into poll()'s milliseconds. No ping pending gives -1, an
// endless wait. A duration is rounded up, so 0.3 ms becomes 1 rather than 0, which would return at
// once and spin.
int pollTimeout(const std::optional<SpareKeyReaderWait::Clock::duration>& left)
{
    if (!left)
        return -1;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*left).count());
}

} // namespace

X11SpareKeyReaderWait::X11SpareKeyReaderWait(Display* display,
                                             unsigned long ownWindow,
                                             const std::vector<SpareKeyReaderWait::Reader>& readers)
    : m_display(display)
    , m_ownWindow(ownWindow)
    , m_protocols(XInternAtom(display, "WM_PROTOCOLS", False))
    , m_ping(XInternAtom(display, "_NET_WM_PING", False))
    , m_readers(readers)
{}

void X11SpareKeyReaderWait::run()
{
    // Selected before the first ping, so that no answer can come unseen.
    XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask | StructureNotifyMask);
    XSelectInput(m_display, m_ownWindow, PropertyChangeMask);
    SpareKeyReaderWait wait(watchReaders());
    while (!wait.isDone()) {
        // Drains what Xlib already holds first, since poll() only sees bytes still on the socket.
        while (!wait.isDone() && XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            handle(event, wait);
        }
        if (wait.isDone())
            break;
        const SpareKeyReaderWait::Clock::time_point now = SpareKeyReaderWait::Clock::now();
        const std::vector<SpareKeyReaderWait::Window> due = wait.pingsDue(now);
        for (const SpareKeyReaderWait::Window window : due) {
            // Each due window gets a fresh server timestamp of its own, while the time recorded
            // for all of them is the now taken before the pings.
            const unsigned long timestamp = serverTime();
            ping(static_cast<unsigned long>(window), timestamp);
            wait.pinged(window, static_cast<SpareKeyReaderWait::Timestamp>(timestamp), now);
        }
        // Getting a timestamp reads the events before it into Xlib's queue, where poll() does not see them.
        if (!due.empty() || XPending(m_display) > 0)
            continue;
        pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
        // EINTR just goes round again; any other poll() failure ends the wait.
        if (::poll(&connection, 1, pollTimeout(wait.untilNextPing(now))) < 0 && errno != EINTR)
            break;
    }
    // The sync makes sure the deselection has reached the server before run() returns.
    XSelectInput(m_display, DefaultRootWindow(m_display), NoEventMask);
    XSync(m_display, False);
}

std::vector<SpareKeyReaderWait::Reader> X11SpareKeyReaderWait::watchReaders()
{
    std::vector<SpareKeyReaderWait::Reader> watched;
    for (const auto& [window, answersPing] : m_readers) {
        // Window 0 is skipped: it is neither watched nor returned.
        if (window == 0)
            continue;
        const auto w = static_cast<Window>(window);
        XSelectInput(m_display, w, StructureNotifyMask);
        // A round trip after the selection: fails for a window that was gone before we watched it; one
        // destroyed after it sends us its DestroyNotify.
        XWindowAttributes attributes;
        if (XGetWindowAttributes(m_display, w, &attributes) != 0)
            watched.emplace_back(window, answersPing && listsPing(w));
    }
    return watched;
}

bool X11SpareKeyReaderWait::listsPing(unsigned long window)
{
    Atom* protocols = nullptr;
    int count = 0;
    if (!XGetWMProtocols(m_display, window, &protocols, &count))
        return false;
    // Frees the list Xlib allocated with XFree on every return from here.
    const std::unique_ptr<Atom, int (*)(void*)> owned(protocols, XFree);
    return std::find(protocols, protocols + count, m_ping) != protocols + count;
}

unsigned long X11SpareKeyReaderWait::serverTime()
{
    const Atom property = XInternAtom(m_display, "_ORVEX_TIMESTAMP", False);
    unsigned char nothing = 0;
    // Appending zero bytes leaves the property as it is but still makes the server send a
    // PropertyNotify carrying its time. XWindowEvent blocks until that event arrives and removes
    // only it, leaving other events queued.
    XChangeProperty(m_display, m_ownWindow, property, XA_STRING, 8, PropModeAppend, &nothing, 0);
    XEvent event;
    XWindowEvent(m_display, m_ownWindow, PropertyChangeMask, &event);
    return event.xproperty.time;
}

void X11SpareKeyReaderWait::ping(unsigned long window, unsigned long timestamp)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = m_protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(m_ping);
    event.xclient.data.l[1] = static_cast<long>(timestamp);
    // The window in l[2] lets the answer, which comes back to the root, name the window it is for.
    event.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(m_display, window, False, NoEventMask, &event);
    // Flushed at once, since the loop may next sleep in poll() with the request still in Xlib's
    // buffer.
    XFlush(m_display);
}

void X11SpareKeyReaderWait::handle(const XEvent& event, SpareKeyReaderWait& wait)
{
    if (event.type == DestroyNotify) {
        wait.windowGone(event.xdestroywindow.window);
    } else if (event.type == ClientMessage && event.xclient.message_type == m_protocols && event.xclient.format == 32
               && static_cast<Atom>(event.xclient.data.l[0]) == m_ping) {
        // 32-bit items come as longs from Xlib, sign-extended by some clients.
        wait.answered(static_cast<unsigned long>(event.xclient.data.l[2]) & 0xffffffffUL,
                      static_cast<SpareKeyReaderWait::Timestamp>(event.xclient.data.l[1]));
    }
}
