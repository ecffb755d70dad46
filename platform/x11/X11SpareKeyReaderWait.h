#pragma once

#include "platform/SpareKeyReaderWait.h"

#include <vector>

struct _XDisplay;

// The watcher's wait, on its own connection, until the programs that may still read keystrokes typed on
// its ended keyboard's spare keycodes have read them (SpareKeyReaderWait decides). Plain Xlib, no Qt.
//
// It selects StructureNotify on every listed window (one already gone counts as done) and pings those
// that answer _NET_WM_PING as the EWMH says: a ClientMessage to the window, WM_PROTOCOLS, l[0]
// _NET_WM_PING, l[1] a real server timestamp (from a PropertyNotify on the caller's window), l[2] the
// window. Answers come to the root window, as the standard says to whoever selects SubstructureNotify
// there, from Qt to StructureNotify: both are selected. A window the keyboard says answers pings but
// whose WM_PROTOCOLS does not list _NET_WM_PING is not pinged (xterm takes any WM_PROTOCOLS message for
// a request to close), only waited for to be destroyed.
//
// It sleeps in poll() on the connection, woken by the server's events or when a ping is due again.
class X11SpareKeyReaderWait
{
public:
    // ownWindow: a window of this connection's own, used for nothing else. The connection's X error
    // handler must return (KeyboardEndWatch's does): requests on a window gone meanwhile fail.
    X11SpareKeyReaderWait(_XDisplay* display,
                          unsigned long ownWindow,
                          const std::vector<SpareKeyReaderWait::Reader>& readers);

    // Returns once every program has read what it may. Waits without a time limit: a window that never
    // answers and is never destroyed (an xterm left open) keeps it waiting. The connection closing ends
    // the program through the caller's I/O error handler.
    void run();

private:
    // Watches the listed windows; returns those that are still there, each with whether it is pinged.
    std::vector<SpareKeyReaderWait::Reader> watchReaders();
    bool listsPing(unsigned long window);
    unsigned long serverTime();
    void ping(unsigned long window, unsigned long timestamp);
    void handle(const union _XEvent& event, SpareKeyReaderWait& wait);

    _XDisplay* m_display;
    unsigned long m_ownWindow;
    unsigned long m_protocols;
    unsigned long m_ping;
    std::vector<SpareKeyReaderWait::Reader> m_readers;
};
