#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

struct _XDisplay;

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
    // the keyboard mapping or the keyboard group changed since the last call.
    bool takeKeyboardChange();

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
};
