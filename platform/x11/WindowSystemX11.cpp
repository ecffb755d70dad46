/*
 * Answers the platform's window questions from the shared X11Session's Xlib connection. Where a
 * window manager's EWMH check window still exists, it reads the root window's EWMH properties for
 * the active window and the stacking order; otherwise it uses the core input focus and the root's
 * children. Public methods take the session mutex around their requests, and the private helpers
 * run inside that lock. Failing requests go through trapErrors, so a window that vanished turns
 * into an empty or false answer instead of an error.
 */
#include "platform/x11/WindowSystemX11.h"

#include "platform/PlatformLog.h"
#include "platform/x11/WindowSystemWatchX11.h"
#include "platform/x11/X11Session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <utility>

namespace {

// Focus values that name no window: the pointer's window decides, or nothing has the focus.
bool isRealFocus(Window window)
{
    return window != None && window != PointerRoot;
}

// Whether a property of 32-bit items (atoms, windows) holds the value.
bool holds(const std::optional<QByteArray>& items, std::uint64_t value)
{
    if (!items)
        return false;
    // Xlib stores 32-bit items as unsigned longs, so the item count is the byte size over
    // sizeof(unsigned long): 16 bytes on a 64-bit build are 2 items.
    const auto* first = reinterpret_cast<const unsigned long*>(items->constData());
    const auto* last = first + items->size() / qsizetype(sizeof(unsigned long));
    return std::find(first, last, value) != last;
}

} // namespace

WindowSystemX11::WindowSystemX11(std::shared_ptr<X11Session> session)
    : m_session(std::move(session))
{}

WindowSystemX11::~WindowSystemX11() = default;

std::uint64_t WindowSystemX11::changeCount()
{
    // Only the first call tries to open the watch; a failed open is not tried again.
    if (!std::exchange(m_watchOpened, true)) {
        QByteArray displayName;
        {
            // The display name is read under the lock so that the watch connects to the same
            // display as the session.
            std::lock_guard lock(m_session->mutex());
            displayName = DisplayString(m_session->display());
        }
        m_watch = WindowSystemWatchX11::open(displayName);
    }
    // Without a watch every call returns a new count, so each timer tick looks like a change and
    // the caller asks the server each time.
    return m_watch ? m_watch->changes() : ++m_unwatchedChanges;
}

bool WindowSystemX11::hasEwmhWindowManager()
{
    const std::optional<std::uint64_t> check =
        m_session->readWindowProperty(m_session->rootWindow(), m_session->atom("_NET_SUPPORTING_WM_CHECK"));
    // A window manager that died leaves the property behind; its check window is gone then.
    return check && *check != 0 && isWindow(*check);
}

WindowHandle WindowSystemX11::foregroundWindow()
{
    std::lock_guard lock(m_session->mutex());
    // If _NET_ACTIVE_WINDOW cannot be read, this falls through to the core input focus.
    if (hasEwmhWindowManager()) {
        const std::optional<std::uint64_t> active =
            m_session->readWindowProperty(m_session->rootWindow(), m_session->atom("_NET_ACTIVE_WINDOW"));
        if (active)
            return *active;
    }
    Window focus = None;
    int revert = 0;
    XGetInputFocus(m_session->display(), &focus, &revert);
    // The focus may sit on a child control, so it is walked up to the window below the root.
    return isRealFocus(focus) ? topLevelOf(focus) : 0;
}

WindowHandle WindowSystemX11::focusWindow()
{
    std::lock_guard lock(m_session->mutex());
    Window focus = None;
    int revert = 0;
    XGetInputFocus(m_session->display(), &focus, &revert);
    // Unlike foregroundWindow, this returns the focus window itself, which may be a child of a
    // top-level window.
    return isRealFocus(focus) ? focus : 0;
}

bool WindowSystemX11::isWindow(WindowHandle window)
{
    if (window == 0)
        return false;
    std::lock_guard lock(m_session->mutex());
    XWindowAttributes attributes;
    Status status = 0;
    // An error such as BadWindow for a destroyed window comes back as a nonzero code here instead
    // of reaching the default handler.
    const int error = m_session->trapErrors([&] {
        status = XGetWindowAttributes(m_session->display(), window, &attributes);
    });
    return error == 0 && status != 0;
}

bool WindowSystemX11::isManaged(WindowHandle window)
{
    if (window == 0)
        return false;
    std::lock_guard lock(m_session->mutex());
    const std::uint64_t wmState = m_session->atom("WM_STATE");
    // Its first field is the state: 0 withdrawn, 1 normal, 3 iconic.
    const std::optional<QByteArray> state = m_session->readProperty(window, wmState, wmState);
    // Xlib hands 32-bit items as longs.
    return state && state->size() >= static_cast<qsizetype>(sizeof(long))
           && *reinterpret_cast<const long*>(state->constData()) != 0;
}

PlatformResult WindowSystemX11::activateWindow(WindowHandle window)
{
    std::lock_guard lock(m_session->mutex());
    // The window is checked first, so a gone window gives a message instead of a client message or
    // focus request that does nothing.
    if (!isWindow(window))
        return PlatformResult::failed(QStringLiteral("window 0x%1 does not exist").arg(window, 0, 16));
    Display* display = m_session->display();
    const Time time = m_session->serverTime();
    if (hasEwmhWindowManager()) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.display = display;
        event.xclient.window = window;
        event.xclient.message_type = m_session->atom("_NET_ACTIVE_WINDOW");
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // source indication: a pager, which window managers obey
        // A server timestamp lets the window manager order this request against the user's own
        // input.
        event.xclient.data.l[1] = static_cast<long>(time);
        event.xclient.data.l[2] = 0;
        // EWMH requests go to the root with these masks, so the window manager receives them
        // through its SubstructureRedirect.
        XSendEvent(display, m_session->rootWindow(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(display);
        return PlatformResult::success();
    }
    // With no window manager, the top-level window is raised and the focus is set directly;
    // RevertToParent sends the focus up the tree if the window is unmapped later.
    const int error = m_session->trapErrors([&] {
        XRaiseWindow(display, topLevelOf(window));
        XSetInputFocus(display, window, RevertToParent, time);
    });
    if (error != 0)
        return PlatformResult::failed(
            QStringLiteral("X error %1 while focusing window 0x%2").arg(error).arg(window, 0, 16));
    return PlatformResult::success();
}

WindowHandle WindowSystemX11::parentOf(WindowHandle window)
{
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    Status status = 0;
    const int error = m_session->trapErrors([&] {
        status = XQueryTree(m_session->display(), window, &root, &parent, &children, &count);
    });
    if (children)
        XFree(children);
    // A failed query yields 0, which the callers treat as the end of the walk.
    return (error == 0 && status != 0) ? parent : 0;
}

WindowHandle WindowSystemX11::topLevelOf(WindowHandle window)
{
    const WindowHandle root = m_session->rootWindow();
    WindowHandle current = window;
    // The walk stops at the window whose parent is the root. For a control C inside P, where P's
    // parent is the root, this returns P. If a query fails it returns the window reached so far,
    // and after 64 levels it returns the original window.
    for (int depth = 0; depth < 64 && current != 0; ++depth) {
        const WindowHandle parent = parentOf(current);
        if (parent == 0 || parent == root)
            return current;
        current = parent;
    }
    return window;
}

WindowInfo WindowSystemX11::windowInfo(WindowHandle window)
{
    WindowInfo info;
    if (window == 0)
        return info;
    std::lock_guard lock(m_session->mutex());
    const WindowHandle root = m_session->rootWindow();
    const std::uint64_t pidAtom = m_session->atom("_NET_WM_PID");
    const std::uint64_t nameAtom = m_session->atom("_NET_WM_NAME");
    const std::uint64_t utf8Atom = m_session->atom("UTF8_STRING");
    // A focus window may be a child of the program's top-level window, which carries the properties.
    for (WindowHandle w = window; w != 0 && w != root; w = parentOf(w)) {
        if (info.processId == 0) {
            if (const std::optional<std::uint64_t> pid = m_session->readCardinalProperty(w, pidAtom))
                info.processId = static_cast<qint64>(*pid);
        }
        if (info.title.isEmpty()) {
            if (const std::optional<QByteArray> name = m_session->readProperty(w, nameAtom, utf8Atom))
                info.title = QString::fromUtf8(*name);
            else if (const std::optional<QByteArray> legacy = m_session->readProperty(w, XA_WM_NAME, XA_STRING))
                info.title = QString::fromLatin1(*legacy);
        }
        if (info.className.isEmpty()) {
            if (const std::optional<QByteArray> wmClass = m_session->readProperty(w, XA_WM_CLASS, XA_STRING)) {
                // WM_CLASS holds the instance and class names, each ending in a NUL byte; the
                // second part is the class.
                const QList<QByteArray> parts = wmClass->split('\0');
                if (parts.size() >= 2)
                    info.className = QString::fromLatin1(parts.at(1));
            }
        }
        if (info.processId != 0 && !info.title.isEmpty() && !info.className.isEmpty())
            break;
    }
    return info;
}

std::vector<WindowHandle> WindowSystemX11::stackingOrder()
{
    std::vector<WindowHandle> order;
    if (hasEwmhWindowManager()) {
        const std::optional<QByteArray> clients =
            m_session->readProperty(m_session->rootWindow(), m_session->atom("_NET_CLIENT_LIST_STACKING"), XA_WINDOW);
        if (clients) {
            // _NET_CLIENT_LIST_STACKING is already bottom-up, matching XQueryTree's order of the
            // root's children.
            const auto* ids = reinterpret_cast<const unsigned long*>(clients->constData());
            order.assign(ids, ids + clients->size() / qsizetype(sizeof(unsigned long)));
            return order;
        }
    }
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    Status status = 0;
    const int error = m_session->trapErrors([&] {
        status = XQueryTree(m_session->display(), m_session->rootWindow(), &root, &parent, &children, &count);
    });
    if (error == 0 && status != 0 && children)
        order.assign(children, children + count);
    if (children)
        XFree(children);
    return order;
}

std::optional<WindowSystemX11::Shown> WindowSystemX11::shown(WindowHandle window)
{
    Display* display = m_session->display();
    XWindowAttributes attributes;
    Status status = 0;
    int x = 0, y = 0;
    Window child = None;
    const int error = m_session->trapErrors([&] {
        // The && skips the coordinate translation when the attributes fail, and either failure
        // leaves status 0.
        status = XGetWindowAttributes(display, window, &attributes)
                 && XTranslateCoordinates(display, window, m_session->rootWindow(), 0, 0, &x, &y, &child);
    });
    // Unmapped windows, and windows whose ancestor is unmapped, count as not shown.
    if (error != 0 || status == 0 || attributes.map_state != IsViewable)
        return std::nullopt;
    // Coordinates are those of the window's origin on the root; width and height are its own,
    // without a border.
    Shown result{x, y, attributes.width, attributes.height, attributes.override_redirect != 0};
    // Menus and tooltips (override-redirect) come and go on their own; a stay-on-top window says so in
    // its state, a dock in its type, whether or not a window manager runs.
    if (!result.keptOnTop)
        result.keptOnTop = holds(m_session->readProperty(window, m_session->atom("_NET_WM_STATE"), XA_ATOM),
                                 m_session->atom("_NET_WM_STATE_ABOVE"))
                           || holds(m_session->readProperty(window, m_session->atom("_NET_WM_WINDOW_TYPE"), XA_ATOM),
                                    m_session->atom("_NET_WM_WINDOW_TYPE_DOCK"));
    return result;
}

void WindowSystemX11::raiseWindow(WindowHandle window)
{
    if (window == 0)
        return;
    std::lock_guard lock(m_session->mutex());
    // A window gone meanwhile answers with an error, which the session's handler records and the next
    // trapped request discards.
    XRaiseWindow(m_session->display(), window);
    XFlush(m_session->display());
}

bool WindowSystemX11::coveredByOrdinaryWindow(WindowHandle window)
{
    std::lock_guard lock(m_session->mutex());
    const std::optional<Shown> own = shown(window);
    const std::vector<WindowHandle> order = stackingOrder();
    const auto at = std::find(order.begin(), order.end(), window);
    // A window that is not shown, or is absent from the stacking order, is reported as covered.
    if (!own || at == order.end())
        return true;
    const auto overlaps = [&own](const Shown& other) {
        // The comparisons are strict, so windows that only share an edge do not overlap: at x 0
        // with width 100, another at x 100 gives 100 < 100, which is false.
        return other.x < own->x + own->width && own->x < other.x + other.width && other.y < own->y + own->height
               && own->y < other.y + other.height;
    };
    // Only windows later in the bottom-up order, that is above this one, are checked, and windows
    // kept on top are left out.
    return std::any_of(std::next(at), order.end(), [&](WindowHandle above) {
        const std::optional<Shown> other = shown(above);
        return other && !other->keptOnTop && overlaps(*other);
    });
}
