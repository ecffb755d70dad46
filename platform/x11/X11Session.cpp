/*
 * Owns one Xlib connection, separate from Qt's, and sends its protocol errors to a per-display
 * record instead of Xlib's default handler. The constructor selects XKB keymap and group events
 * and creates a hidden window for reading server timestamps. takeKeyboardChange drains the
 * connection, folds keymap changes and lasting group changes into one result, and passes every
 * other event to the installed handler. Errors are caught by syncing around requests and then
 * taking the recorded code, and property reads build on that.
 */
#include "platform/x11/X11Session.h"

#include "platform/PlatformLog.h"

#include <QLoggingCategory>

#include <algorithm>
#include <vector>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Xlib has one error handler per process, and its default one exits the program. Errors on our own
// connections are recorded here; errors on any other connection (Qt's Xlib display) go on to the
// handler that was installed before.
std::mutex g_errorMutex;
// Connections whose errors are recorded; errors on any other display are forwarded.
std::vector<Display*> g_ourDisplays;
// The last error code for each connection, set to 0 once takeError reads it.
std::vector<std::pair<Display*, int>> g_lastErrors;
XErrorHandler g_previousHandler = nullptr;

// Keeps only the newest code per connection, so two failed requests between traps report the
// second. With no earlier handler, errors on other displays are dropped.
int recordError(Display* display, XErrorEvent* event)
{
    {
        std::lock_guard lock(g_errorMutex);
        if (std::find(g_ourDisplays.begin(), g_ourDisplays.end(), display) != g_ourDisplays.end()) {
            for (auto& e : g_lastErrors) {
                if (e.first == display) {
                    e.second = event->error_code;
                    return 0;
                }
            }
            g_lastErrors.emplace_back(display, event->error_code);
            return 0;
        }
    }
    return g_previousHandler ? g_previousHandler(display, event) : 0;
}

void registerDisplay(Display* display)
{
    std::lock_guard lock(g_errorMutex);
    static std::once_flag installed;
    // The process-wide handler is installed on the first registration only, and the handler it
    // replaces is kept for chaining.
    std::call_once(installed, [] {
        g_previousHandler = XSetErrorHandler(recordError);
    });
    g_ourDisplays.push_back(display);
}

void unregisterDisplay(Display* display)
{
    std::lock_guard lock(g_errorMutex);
    // Forgets the connection together with any error still pending on it.
    g_ourDisplays.erase(std::remove(g_ourDisplays.begin(), g_ourDisplays.end(), display), g_ourDisplays.end());
    g_lastErrors.erase(std::remove_if(g_lastErrors.begin(),
                                      g_lastErrors.end(),
                                      [display](const auto& e) {
                                          return e.first == display;
                                      }),
                       g_lastErrors.end());
}

int takeError(Display* display)
{
    std::lock_guard lock(g_errorMutex);
    for (auto& e : g_lastErrors) {
        if (e.first == display) {
            const int code = e.second;
            // Reading clears the code, so each error is reported once.
            e.second = 0;
            return code;
        }
    }
    return 0;
}

Bool isPropertyNotifyOn(Display*, XEvent* event, XPointer window)
{
    // The window to match arrives through XCheckIfEvent's opaque argument.
    return event->type == PropertyNotify && event->xproperty.window == *reinterpret_cast<Window*>(window);
}

} // namespace

std::shared_ptr<X11Session> X11Session::open()
{
    // Xlib needs this before any other Xlib call when connections are used from several threads.
    XInitThreads();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        qCWarning(lcPlatform) << "cannot open the X display" << qgetenv("DISPLAY");
        return nullptr;
    }
    return std::shared_ptr<X11Session>(new X11Session(display));
}

void X11Session::reclaimErrorHandler()
{
    // Puts recordError back on top when something replaced it, and keeps the replacer for
    // forwarding. An unchanged handler is not stored, because recordError would then forward to
    // itself.
    const XErrorHandler previous = XSetErrorHandler(recordError);
    std::lock_guard lock(g_errorMutex);
    if (previous != recordError)
        g_previousHandler = previous;
}

X11Session::X11Session(_XDisplay* display)
    : m_display(display)
{
    registerDisplay(m_display);

    int opcode = 0, errorBase = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (XkbQueryExtension(m_display, &opcode, &m_xkbEventBase, &errorBase, &major, &minor)) {
        // Keymap replacements and map changes arrive as XKB events. Of the state events, only
        // group changes are selected.
        XkbSelectEvents(m_display,
                        XkbUseCoreKbd,
                        XkbNewKeyboardNotifyMask | XkbMapNotifyMask,
                        XkbNewKeyboardNotifyMask | XkbMapNotifyMask);
        XkbSelectEventDetails(m_display, XkbUseCoreKbd, XkbStateNotify, XkbGroupStateMask, XkbGroupStateMask);
        XkbStateRec state{};
        // Seeding both values with the current group keeps the first takeKeyboardChange from
        // reporting a change.
        if (XkbGetState(m_display, XkbUseCoreKbd, &state) == Success)
            m_group = m_reportedGroup = state.group;
    } else {
        // -1 disables the XKB branch in takeKeyboardChange. Core MappingNotify events still count.
        m_xkbEventBase = -1;
        qCWarning(lcPlatform) << "the X server has no XKB extension; key mapping falls back to the core keymap";
    }

    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    // A 1×1 input-only window placed off screen that listens for property changes; serverTime
    // writes to it.
    m_timeWindow = XCreateWindow(m_display,
                                 DefaultRootWindow(m_display),
                                 -10,
                                 -10,
                                 1,
                                 1,
                                 0,
                                 0,
                                 InputOnly,
                                 CopyFromParent,
                                 CWEventMask,
                                 &attributes);
    XFlush(m_display);
}

X11Session::~X11Session()
{
    // The window goes while the connection is still open, and the display is unregistered only
    // after it closes.
    if (m_timeWindow)
        XDestroyWindow(m_display, m_timeWindow);
    XCloseDisplay(m_display);
    unregisterDisplay(m_display);
}

std::uint64_t X11Session::rootWindow() const
{
    return DefaultRootWindow(m_display);
}

std::uint64_t X11Session::atom(const char* name)
{
    // Atoms are cached per session, so each name costs one round trip.
    const QByteArray key(name);
    const auto it = m_atoms.constFind(key);
    if (it != m_atoms.constEnd())
        return *it;
    const Atom a = XInternAtom(m_display, name, False);
    m_atoms.insert(key, a);
    return a;
}

std::uint64_t X11Session::serverTime()
{
    const Atom property = atom("_ORVEX_TIMESTAMP");
    unsigned char nothing = 0;
    // Appending zero bytes leaves the property unchanged but still makes the server send a
    // PropertyNotify carrying its time.
    XChangeProperty(m_display, m_timeWindow, property, XA_STRING, 8, PropModeAppend, &nothing, 0);
    XSync(m_display, False);
    // The server queues the PropertyNotify before it answers the sync, so it is here now.
    XEvent event;
    Window window = m_timeWindow;
    if (XCheckIfEvent(m_display, &event, isPropertyNotifyOn, reinterpret_cast<XPointer>(&window)))
        return event.xproperty.time;
    return CurrentTime;
}

bool X11Session::takeKeyboardChange()
{
    // XPending flushes and reads whatever the socket holds, so this loop empties the connection.
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            m_keyboardChanged = true;
        } else if (m_xkbEventBase >= 0 && event.type == m_xkbEventBase) {
            // The keyboard types characters of spare keys with a group of their own, locked around the
            // keystroke and unlocked after it: only a group that stays counts as a change.
            const auto& xkbEvent = reinterpret_cast<const XkbEvent&>(event);
            if (xkbEvent.any.xkb_type == XkbStateNotify)
                m_group = xkbEvent.state.group;
            else
                m_keyboardChanged = true;
        } else if (m_eventHandler) {
            m_eventHandler(event);
        }
    }
    // A change is reported once. For example, with group 0 reported, locking 1 and then 0 before
    // this call gives no change.
    const bool changed = m_keyboardChanged || m_group != m_reportedGroup;
    m_keyboardChanged = false;
    m_reportedGroup = m_group;
    return changed;
}

bool X11Session::hasQueuedEvents() const
{
    return XEventsQueued(m_display, QueuedAlready) > 0;
}

void X11Session::selectRootEvents(long mask, bool on)
{
    // on sets the bits of mask and off clears them. The request is sent only when the result
    // differs from the tracked mask.
    const long selected = on ? (m_rootEventMask | mask) : (m_rootEventMask & ~mask);
    if (selected == m_rootEventMask)
        return;
    m_rootEventMask = selected;
    XSelectInput(m_display, DefaultRootWindow(m_display), m_rootEventMask);
}

void X11Session::beginErrorTrap()
{
    // Collects errors from earlier requests and discards them, so they are not blamed on the
    // trapped ones.
    XSync(m_display, False);
    takeError(m_display);
}

int X11Session::endErrorTrap()
{
    XSync(m_display, False);
    // Returns the newest code, or 0 when none arrived.
    return takeError(m_display);
}

std::optional<QByteArray> X11Session::readProperty(std::uint64_t window, std::uint64_t property, std::uint64_t type)
{
    Atom actualType = 0;
    int actualFormat = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    int status = Success;
    const int error = trapErrors([&] {
        // Reads at most 65536 32-bit units from offset 0 without deleting the property.
        status = XGetWindowProperty(
            m_display, window, property, 0, 65536, False, type, &actualType, &actualFormat, &count, &remaining, &data);
    });
    // Frees the reply on every path; a null pointer calls no deleter.
    std::unique_ptr<unsigned char, int (*)(void*)> owned(data, XFree);
    if (error != 0 || status != Success || actualType != type || !data)
        return std::nullopt;
    if (actualFormat == 8)
        return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
    // Xlib hands 32-bit items as longs.
    if (actualFormat == 32)
        return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count * sizeof(long)));
    return std::nullopt;
}

std::optional<std::uint64_t> X11Session::readWindowProperty(std::uint64_t window, std::uint64_t property)
{
    const std::optional<QByteArray> data = readProperty(window, property, XA_WINDOW);
    // Needs at least one whole item, and only the first item is returned.
    if (!data || data->size() < static_cast<qsizetype>(sizeof(long)))
        return std::nullopt;
    return static_cast<std::uint64_t>(*reinterpret_cast<const unsigned long*>(data->constData()));
}

std::optional<std::uint64_t> X11Session::readCardinalProperty(std::uint64_t window, std::uint64_t property)
{
    const std::optional<QByteArray> data = readProperty(window, property, XA_CARDINAL);
    if (!data || data->size() < static_cast<qsizetype>(sizeof(long)))
        return std::nullopt;
    return static_cast<std::uint64_t>(*reinterpret_cast<const unsigned long*>(data->constData()));
}
