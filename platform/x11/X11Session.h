#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

struct _XDisplay;
union _XEvent;

// One Xlib connection of the platform layer, shared by its X11 implementations. It is our own
// connection, separate from Qt's, so that reading key-map events here never steals Qt's events.
// Every X11 implementation holds mutex() while it talks to the display.
class X11Session
{
public:
    // nullptr when no display can be opened (no DISPLAY, server gone). May run on any thread.
    static std::shared_ptr<X11Session> open();
    // Puts the handler that records errors on our connections back in front: Qt's xcb platform sets
    // its own when it opens its display, which replaces ours if a session was opened before that.
    static void reclaimErrorHandler();
    ~X11Session();

    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    _XDisplay* display() const
    {
        return m_display;
    }
    std::recursive_mutex& mutex()
    {
        return m_mutex;
    }

    std::uint64_t rootWindow() const;
    std::uint64_t atom(const char* name);

    // The X server's current time, taken from a property change on a private window, for requests that
    // want a real timestamp (window managers refuse or reorder activations stamped CurrentTime).
    std::uint64_t serverTime();

    // Reads the events waiting on the connection without blocking; returns true when one of them says
    // the keyboard mapping changed since the last call, or the keyboard group is another than it was then. The other
    // events go to the event handler.
    bool takeKeyboardChange();
    void setEventHandler(std::function<void(const _XEvent& event)> handler)
    {
        m_eventHandler = std::move(handler);
    }
    // Whether events wait in Xlib's queue: a request that waited for its reply (a sync, a property read)
    // reads the events that came before it off the connection, where a watch on the socket no longer
    // sees them.
    bool hasQueuedEvents() const;

    // Adds (on) or takes away event types this connection selects on the root window; the others stay.
    void selectRootEvents(long mask, bool on);

    // A window of this connection's own that nobody else uses (unmapped, input-only).
    std::uint64_t ownWindow() const
    {
        return m_timeWindow;
    }

    // Runs an X request and reports the X error it caused, if any (BadWindow for a gone window).
    // The connection is synced before and after.
    template <typename F>
    int trapErrors(F&& request)
    {
        beginErrorTrap();
        request();
        return endErrorTrap();
    }

    // Property helpers; nullopt when the property is missing or has another type or format.
    std::optional<QByteArray> readProperty(std::uint64_t window, std::uint64_t property, std::uint64_t type);
    std::optional<std::uint64_t> readWindowProperty(std::uint64_t window, std::uint64_t property);
    std::optional<std::uint64_t> readCardinalProperty(std::uint64_t window, std::uint64_t property);

private:
    explicit X11Session(_XDisplay* display);
    void beginErrorTrap();
    int endErrorTrap();

    _XDisplay* m_display = nullptr;
    std::recursive_mutex m_mutex;
    QHash<QByteArray, std::uint64_t> m_atoms;
    std::uint64_t m_timeWindow = 0;
    int m_xkbEventBase = -1;
    bool m_keyboardChanged = false;
    // The keyboard group as the last StateNotify gave it, and as the last takeKeyboardChange() reported.
    int m_group = 0;
    int m_reportedGroup = 0;
    long m_rootEventMask = 0;
    std::function<void(const _XEvent& event)> m_eventHandler;
};
