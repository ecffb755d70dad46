/*
 * Drives end-to-end tests on an X display. XConnection reads windows, properties, the keymap and
 * screen pixels through Xlib, and fakes pointer and key input through XTest. ReparentWatch and
 * KeymapChangeWatch each keep a connection of their own, whose queue collects reparent or
 * keymap-change events between calls. VexpadProcess starts the keyboard program, finds its window
 * by pid, class and title, and counts it ready once two pings, an idle window manager, unchanged
 * geometry and unchanged pixels all agree. KeyboardSession ties one target program to one
 * keyboard: it sets the layout and options file, gives the target the focus, starts the keyboard,
 * then clicks keys whose rectangles keyRect computes from the layout model. Free functions read
 * /proc, the session bus and the target's JSON event log.
 */
#include "E2eHarness.h"

#include "KeyTargetProcess.h"
#include "layout/TLetterLineModel.h"
#include "layout/TLetterModel.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <csignal>

#include <poll.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace e2e {

namespace {

// Reading windows of other processes races with their destruction: such errors are expected.
int ignoreXError(Display*, XErrorEvent*)
{
    // Returning without acting lets the program go on; Xlib's default handler would end the
    // process on the first such error.
    return 0;
}

// Reads a property of the given type as raw bytes, at most 1024 32-bit units of it. Xlib hands
// format-32 data back as one long per item, so the byte count is count * sizeof(long) and callers
// step through it in longs. Format 8 comes back byte for byte, and format 16 gives an empty array.
// A failed request or missing data also gives an empty array, and format is only written when data
// came back.
QByteArray windowProperty(Display* d, Window w, const char* name, Atom type, int* format = nullptr)
{
    const Atom atom = XInternAtom(d, name, False);
    Atom actualType = 0;
    int actualFormat = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, atom, 0, 1024, False, type, &actualType, &actualFormat, &count, &after, &data)
            != Success
        || !data)
        return {};
    QByteArray result;
    if (actualFormat == 32)
        result = QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(count * sizeof(long)));
    else if (actualFormat == 8)
        result = QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(count));
    if (format)
        *format = actualFormat;
    XFree(data);
    return result;
}

// First 32-bit item of a property as a long, or 0 when the property is missing, empty or not
// format 32, so a stored 0 and no value look alike to callers.
long firstCardinal(Display* d, Window w, const char* name, Atom type)
{
    int format = 0;
    const QByteArray data = windowProperty(d, w, name, type, &format);
    if (format != 32 || data.size() < static_cast<int>(sizeof(long)))
        return 0;
    return *reinterpret_cast<const long*>(data.constData());
}

// Appends, in tree order, each window at most depth levels below w that carries WM_CLASS, never
// looking inside such a window. w itself is level 0, so at depth 0 only w is checked.
void collectClients(Display* d, Window w, int depth, QList<Window>& out)
{
    XClassHint hint{};
    if (XGetClassHint(d, w, &hint)) {
        out.append(w);
        XFree(hint.res_name);
        XFree(hint.res_class);
        return;
    }
    if (depth == 0)
        return;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i)
        collectClients(d, children[i], depth - 1, out);
    if (children)
        XFree(children);
}

} // namespace

// --- XConnection ----------------------------------------------------------------------------------

XConnection::XConnection()
{
    // Xlib keeps one error handler for the whole process, so this covers every connection the test
    // opens, not only this one.
    XSetErrorHandler(ignoreXError);
    // Null when no display can be opened; most methods check m_display and then return an empty or
    // zero result.
    m_display = XOpenDisplay(nullptr);
}

XConnection::~XConnection()
{
    if (m_display)
        XCloseDisplay(m_display);
}

// Returns the first client, in tree order, whose _NET_WM_PID is pid, whose WM_CLASS class or
// instance name equals wmClass, that is viewable and whose title starts with titlePrefix; 0 if
// none. An empty prefix matches any title, and a client without _NET_WM_PID reads as pid 0.
XWindow XConnection::findWindow(qint64 pid, const QByteArray& wmClass, const QString& titlePrefix) const
{
    if (!m_display)
        return 0;
    QList<Window> clients;
    // Root, the window manager's frames, their clients.
    collectClients(m_display, DefaultRootWindow(m_display), 3, clients);
    for (Window w : clients) {
        if (firstCardinal(m_display, w, "_NET_WM_PID", XA_CARDINAL) != pid)
            continue;
        XClassHint hint{};
        if (!XGetClassHint(m_display, w, &hint))
            continue;
        const bool classMatches = wmClass == hint.res_class || wmClass == hint.res_name;
        XFree(hint.res_name);
        XFree(hint.res_class);
        if (classMatches && isViewable(w) && title(w).startsWith(titlePrefix))
            return w;
    }
    return 0;
}

// Like findWindow, but matching the WM_WINDOW_ROLE bytes instead of class and title; a window
// without a role reads as an empty array and so matches only an empty role.
XWindow XConnection::findWindowByRole(qint64 pid, const QByteArray& role) const
{
    if (!m_display)
        return 0;
    QList<Window> clients;
    collectClients(m_display, DefaultRootWindow(m_display), 3, clients);
    for (Window w : clients) {
        if (firstCardinal(m_display, w, "_NET_WM_PID", XA_CARDINAL) == pid && isViewable(w)
            && windowProperty(m_display, w, "WM_WINDOW_ROLE", XA_STRING) == role)
            return w;
    }
    return 0;
}

// Lists the process's viewable override-redirect children of the root, bottom to top as XQueryTree
// returns them, leaving out windows typed as tool tips. Override-redirect windows are never framed
// by the window manager, so they stay direct children of the root.
QList<XWindow> XConnection::openMenus(qint64 pid) const
{
    QList<XWindow> menus;
    if (!m_display)
        return menus;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
        return menus;
    for (unsigned int i = 0; i < count; ++i) {
        const Window w = children[i];
        XWindowAttributes attributes{};
        // Qt types a menu window it shows again as a normal one: only tool tips are told apart.
        if (XGetWindowAttributes(m_display, w, &attributes) && attributes.override_redirect
            && attributes.map_state == IsViewable && firstCardinal(m_display, w, "_NET_WM_PID", XA_CARDINAL) == pid
            && !atomNames(w, "_NET_WM_WINDOW_TYPE").contains(QStringLiteral("_NET_WM_WINDOW_TYPE_TOOLTIP")))
            menus << w;
    }
    if (children)
        XFree(children);
    return menus;
}

// All 32-bit items of a CARDINAL property, each as a long; empty for a null window, a missing
// property or another format.
QList<long> XConnection::cardinals(XWindow window, const char* property) const
{
    QList<long> values;
    if (!m_display || !window)
        return values;
    int format = 0;
    const QByteArray data = windowProperty(m_display, window, property, XA_CARDINAL, &format);
    if (format != 32)
        return values;
    for (qsizetype i = 0; i + qsizetype(sizeof(long)) <= data.size(); i += sizeof(long))
        values << *reinterpret_cast<const long*>(data.constData() + i);
    return values;
}

// Names of the atoms in an ATOM-typed property, such as the window-type list openMenus checks; an
// atom whose name the server can't give is skipped.
QStringList XConnection::atomNames(XWindow window, const char* property) const
{
    QStringList names;
    if (!m_display || !window)
        return names;
    int format = 0;
    const QByteArray data = windowProperty(m_display, window, property, XA_ATOM, &format);
    if (format != 32)
        return names;
    for (qsizetype i = 0; i + qsizetype(sizeof(long)) <= data.size(); i += sizeof(long)) {
        char* name = XGetAtomName(m_display, *reinterpret_cast<const Atom*>(data.constData() + i));
        if (name) {
            names << QString::fromLatin1(name);
            XFree(name);
        }
    }
    return names;
}

// _NET_CLIENT_LIST_STACKING of the root: managed clients bottom first, as the window manager lists
// them. Empty when no window manager sets it.
QList<XWindow> XConnection::stackingOrder() const
{
    QList<XWindow> windows;
    if (!m_display)
        return windows;
    int format = 0;
    const QByteArray data =
        windowProperty(m_display, DefaultRootWindow(m_display), "_NET_CLIENT_LIST_STACKING", XA_WINDOW, &format);
    if (format != 32)
        return windows;
    for (qsizetype i = 0; i + qsizetype(sizeof(long)) <= data.size(); i += sizeof(long))
        windows << *reinterpret_cast<const Window*>(data.constData() + i);
    return windows;
}

// Every direct child of the root, bottom to top as the server stacks them, frames and unmanaged
// windows included, unlike stackingOrder.
QList<XWindow> XConnection::topLevelsBottomToTop() const
{
    QList<XWindow> windows;
    if (!m_display)
        return windows;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
        return windows;
    for (unsigned int i = 0; i < count; ++i)
        windows << children[i];
    if (children)
        XFree(children);
    return windows;
}

// The first four values of _NET_WORKAREA, x, y, width and height of the first desktop; an empty
// rectangle when fewer were set, e.g. with no window manager.
QRect XConnection::workArea() const
{
    const QList<long> a = cardinals(m_display ? DefaultRootWindow(m_display) : 0, "_NET_WORKAREA");
    return a.size() >= 4 ? QRect(int(a[0]), int(a[1]), int(a[2]), int(a[3])) : QRect();
}

// --- ReparentWatch --------------------------------------------------------------------------------

ReparentWatch::ReparentWatch()
{
    // A connection of its own, so its queue holds the root's structure events undisturbed by
    // XConnection, whose ping loop reads and drops every event it does not want.
    m_display = XOpenDisplay(nullptr);
    if (m_display) {
        // Substructure notification on the root reports a ReparentNotify whenever a window is
        // taken from the root into another parent.
        XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
        // The sync makes the selection take effect before the constructor returns, so a window
        // mapped afterwards is seen.
        XSync(m_display, False);
    }
}

ReparentWatch::~ReparentWatch()
{
    if (m_display)
        XCloseDisplay(m_display);
}

// Roles of windows moved from the root into a frame since the watch was made, in arrival order and
// accumulated over calls. The sync first brings in everything the server sent before this call. A
// window already gone when its role is read adds an empty entry.
QList<QByteArray> ReparentWatch::reparentedRoles()
{
    if (!m_display)
        return m_roles;
    XSync(m_display, False);
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        // Sent to root when a window leaves it for a frame.
        if (event.type == ReparentNotify && event.xreparent.parent != DefaultRootWindow(m_display))
            m_roles << windowProperty(m_display, event.xreparent.window, "WM_WINDOW_ROLE", XA_STRING);
    }
    return m_roles;
}

// Counts keymap changes on a connection of its own. XkbQueryExtension sets m_xkbEvent to the XKB
// base event code, and with only XkbMapNotify selected every event of that type is a map change.
// Without XKB it is -1, which no event type equals, so count stays where it is while core notices
// are still counted.
KeymapChangeWatch::KeymapChangeWatch()
{
    m_display = XOpenDisplay(nullptr);
    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (m_display && XkbQueryExtension(m_display, &opcode, &m_xkbEvent, &error, &major, &minor)) {
        XkbSelectEvents(m_display, XkbUseCoreKbd, XkbMapNotifyMask, XkbMapNotifyMask);
        XSync(m_display, False);
    } else {
        m_xkbEvent = -1;
    }
}

KeymapChangeWatch::~KeymapChangeWatch()
{
    if (m_display)
        XCloseDisplay(m_display);
}

// Both counters cover everything that arrived up to this call and only grow, so a test compares
// them before and after an action.
int KeymapChangeWatch::count()
{
    read();
    return m_count;
}

int KeymapChangeWatch::coreNotices()
{
    read();
    return m_coreNotices;
}

// Drains the queue after a sync: each XKB event adds to m_count, each core keyboard MappingNotify
// to m_coreNotices, and anything else is dropped.
void KeymapChangeWatch::read()
{
    if (!isOpen())
        return;
    XSync(m_display, False);
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == m_xkbEvent)
            ++m_count;
        else if (event.type == MappingNotify && event.xmapping.request == MappingKeyboard)
            ++m_coreNotices;
    }
}

// Translating the root onto itself yields in child the child of the root containing the point,
// i.e. a top-level or its frame, or 0 over bare root.
XWindow XConnection::topLevelAt(QPoint screenPos) const
{
    if (!m_display)
        return 0;
    const Window root = DefaultRootWindow(m_display);
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(m_display, root, root, screenPos.x(), screenPos.y(), &x, &y, &child))
        return 0;
    return child;
}

// Walks up parents until the next one is the root and returns that last window: a managed client's
// frame, or an unmanaged window itself. A null or vanished window gives 0.
XWindow XConnection::topLevelOf(XWindow window) const
{
    if (!m_display || !window)
        return 0;
    const Window rootWindow = DefaultRootWindow(m_display);
    Window current = window;
    for (;;) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, current, &root, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        if (parent == rootWindow || parent == 0)
            return current;
        current = parent;
    }
}

// Position relative to the root and size inside the border, only while viewable; an unmapped,
// unviewable or vanished window gives an empty rectangle, which callers treat as not there.
QRect XConnection::geometry(XWindow window) const
{
    if (!m_display || !window)
        return {};
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(m_display, window, &attributes) || attributes.map_state != IsViewable)
        return {};
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child))
        return {};
    return QRect(x, y, attributes.width, attributes.height);
}

// False for no display, a null window, or a window that is unmapped or has an unmapped ancestor.
bool XConnection::isViewable(XWindow window) const
{
    XWindowAttributes attributes{};
    return m_display && window && XGetWindowAttributes(m_display, window, &attributes)
           && attributes.map_state == IsViewable;
}

// _NET_WM_NAME as UTF-8 first; if it is missing or empty, WM_NAME as Latin-1; empty when neither
// is set.
QString XConnection::title(XWindow window) const
{
    if (!m_display)
        return {};
    const QByteArray netName =
        windowProperty(m_display, window, "_NET_WM_NAME", XInternAtom(m_display, "UTF8_STRING", False));
    if (!netName.isEmpty())
        return QString::fromUtf8(netName);
    return QString::fromLatin1(windowProperty(m_display, window, "WM_NAME", XA_STRING));
}

// SHA-1 of the window's current contents, row by row including each row's padding, so unchanged
// pixels give the same hash. uniform reports whether every sampled pixel equals the top-left one,
// sampling whole rows 0, 8, 16 and so on, e.g. 13 rows of a 100-pixel-high window. An empty hash
// means the window is not viewable or gave no image.
QByteArray XConnection::pixelHash(XWindow window, bool* uniform) const
{
    const QRect g = geometry(window);
    if (g.isEmpty())
        return {};
    XImage* image = XGetImage(m_display,
                              window,
                              0,
                              0,
                              static_cast<unsigned>(g.width()),
                              static_cast<unsigned>(g.height()),
                              AllPlanes,
                              ZPixmap);
    if (!image)
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    bool same = true;
    const unsigned long first = XGetPixel(image, 0, 0);
    for (int y = 0; y < image->height; ++y) {
        const char* line = image->data + static_cast<qsizetype>(y) * image->bytes_per_line;
        hash.addData(QByteArrayView(line, image->bytes_per_line));
        // Sampling every pixel of a few lines is enough to tell a drawn keyboard from a blank window.
        if (same && y % 8 == 0) {
            for (int x = 0; x < image->width && same; ++x)
                same = XGetPixel(image, x, y) == first;
        }
    }
    XDestroyImage(image);
    if (uniform)
        *uniform = same;
    return hash.result();
}

QSize XConnection::screenSize() const
{
    if (!m_display)
        return {};
    return QSize(DisplayWidth(m_display, DefaultScreen(m_display)), DisplayHeight(m_display, DefaultScreen(m_display)));
}

// The server's button mapping, one entry per physical button; an unchanged mapping reads 1, 2, 3
// and on.
QList<int> XConnection::pointerMapping() const
{
    QList<int> mapping;
    if (!m_display)
        return mapping;
    unsigned char map[256] = {};
    const int count = XGetPointerMapping(m_display, map, int(sizeof map));
    for (int i = 0; i < count; ++i)
        mapping << map[i];
    return mapping;
}

// SHA-1 over a rectangle of the root, row padding included; empty when the rectangle is empty or
// gives no image.
QByteArray XConnection::screenHash(const QRect& rect) const
{
    if (!m_display || rect.isEmpty())
        return {};
    XImage* image = XGetImage(m_display,
                              DefaultRootWindow(m_display),
                              rect.x(),
                              rect.y(),
                              static_cast<unsigned>(rect.width()),
                              static_cast<unsigned>(rect.height()),
                              AllPlanes,
                              ZPixmap);
    if (!image)
        return {};
    const QByteArray hash = QCryptographicHash::hash(
        QByteArrayView(image->data, static_cast<qsizetype>(image->bytes_per_line) * image->height),
        QCryptographicHash::Sha1);
    XDestroyImage(image);
    return hash;
}

// The whole screen as an image: each server pixel value is stored as it is, with the top byte set
// to opaque alpha.
QImage XConnection::grabScreen() const
{
    const QSize size = screenSize();
    if (size.isEmpty())
        return {};
    XImage* image = XGetImage(m_display,
                              DefaultRootWindow(m_display),
                              0,
                              0,
                              static_cast<unsigned>(size.width()),
                              static_cast<unsigned>(size.height()),
                              AllPlanes,
                              ZPixmap);
    if (!image)
        return {};
    QImage result(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = static_cast<QRgb>(XGetPixel(image, x, y)) | 0xFF000000u;
    }
    XDestroyImage(image);
    return result;
}

// The root's _NET_ACTIVE_WINDOW; 0 when there is no window manager or nothing is active.
XWindow XConnection::activeWindow() const
{
    if (!m_display)
        return 0;
    return static_cast<XWindow>(
        firstCardinal(m_display, DefaultRootWindow(m_display), "_NET_ACTIVE_WINDOW", XA_WINDOW));
}

// Sends _NET_WM_PING to window and waits until the answer carrying this call's serial returns, or
// timeoutMs runs out. The client answers by sending the message to the root, which this connection
// listens on from the first ping on. The serial grows by one each call, so a late answer to an
// earlier ping that timed out is not taken for this one. Every other event read meanwhile is
// dropped.
bool XConnection::ping(XWindow window, int timeoutMs) const
{
    if (!m_display || !window)
        return false;
    const Window root = DefaultRootWindow(m_display);
    const Atom protocols = XInternAtom(m_display, "WM_PROTOCOLS", False);
    const Atom netWmPing = XInternAtom(m_display, "_NET_WM_PING", False);
    if (!m_rootSelected) {
        // The answer goes to the root window for the window manager; we listen there too.
        XSelectInput(m_display, root, StructureNotifyMask);
        m_rootSelected = true;
    }
    const long serial = ++m_pingSerial;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(netWmPing);
    event.xclient.data.l[1] = serial; // the "timestamp" the answer carries back
    event.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(m_display, window, False, NoEventMask, &event);
    XFlush(m_display);
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        while (XPending(m_display) > 0) {
            XEvent answer{};
            XNextEvent(m_display, &answer);
            if (answer.type == ClientMessage && answer.xclient.message_type == protocols
                && answer.xclient.data.l[0] == static_cast<long>(netWmPing) && answer.xclient.data.l[1] == serial)
                return true;
        }
        // Sleeps until the connection has data or up to 100 ms, whichever is first, so the loop
        // does not spin.
        pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(std::min<qint64>(deadline.remainingTime(), 100)));
    }
    return false;
}

// Asks the clipboard's owner for UTF-8 text and waits up to timeoutMs. Empty when nobody owns the
// clipboard, when the owner refuses the conversion, or when no answer comes in time. The scratch
// window is destroyed on every path once made.
QString XConnection::clipboardText(int timeoutMs) const
{
    if (!m_display)
        return {};
    const Atom clipboard = XInternAtom(m_display, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    const Atom property = XInternAtom(m_display, "ORVEX_E2E_CLIPBOARD", False);
    if (XGetSelectionOwner(m_display, clipboard) == 0)
        return {};
    // The owner answers to a window: a small one of our own, never mapped.
    const Window requestor = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(m_display, clipboard, utf8, property, requestor, CurrentTime);
    XFlush(m_display);
    QString text;
    const QDeadlineTimer deadline(timeoutMs);
    bool answered = false;
    while (!answered && !deadline.hasExpired()) {
        XEvent event{};
        XPending(m_display); // reads what came into the queue
        if (XCheckTypedWindowEvent(m_display, requestor, SelectionNotify, &event)) {
            answered = true;
            // A refused conversion arrives as SelectionNotify with the property None, leaving text
            // empty.
            if (event.xselection.property == property)
                text = QString::fromUtf8(windowProperty(m_display, requestor, "ORVEX_E2E_CLIPBOARD", utf8));
            break;
        }
        pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(std::min<qint64>(deadline.remainingTime(), 50)));
    }
    XDestroyWindow(m_display, requestor);
    XFlush(m_display);
    return text;
}

// A pointer grab succeeds only when no other client holds the pointer grabbed or frozen, such as a
// window manager's click-to-focus grab; a successful grab is let go at once. Tried again every
// millisecond until timeoutMs; false if the pointer stayed taken.
bool XConnection::waitUntilPointerFree(int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const int status = XGrabPointer(
            m_display, DefaultRootWindow(m_display), False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
        if (status == GrabSuccess) {
            XUngrabPointer(m_display, CurrentTime);
            XSync(m_display, False);
            return true;
        }
        QThread::msleep(1);
    }
    return false;
}

// True when the root names an EWMH check window, as a compliant window manager sets.
bool XConnection::hasWindowManager() const
{
    return firstCardinal(m_display, DefaultRootWindow(m_display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) != 0;
}

// True once the window manager has answered a frame-extents request for a fresh window of ours,
// false after timeoutMs. The window selects no events, so the property is polled every millisecond
// instead of awaited.
bool XConnection::waitUntilWindowManagerIdle(int timeoutMs) const
{
    const auto checkWindow = static_cast<XWindow>(
        firstCardinal(m_display, DefaultRootWindow(m_display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW));
    // For the window manager whose check window carries this title, no request is sent and the
    // wait counts as done at once.
    if (checkWindow != 0 && title(checkWindow) == QLatin1String("Fluxbox"))
        return true;
    // The window manager answers a frame-extents request for a window of ours by setting a property on
    // it; it handles its events in order, so by then it has handled everything that came before.
    const Window window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
    const Atom request = XInternAtom(m_display, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(m_display, "_NET_FRAME_EXTENTS", False);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = request;
    event.xclient.format = 32;
    // Sent to the root with the redirect mask, where the window manager takes client messages.
    XSendEvent(
        m_display, DefaultRootWindow(m_display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(m_display, False);
    bool answered = false;
    const QDeadlineTimer deadline(timeoutMs);
    while (!answered && !deadline.hasExpired()) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // Any type other than None means _NET_FRAME_EXTENTS has been set, whatever its values.
        if (XGetWindowProperty(
                m_display, window, extents, 0, 4, False, AnyPropertyType, &type, &format, &count, &after, &data)
                == Success
            && type != None)
            answered = true;
        if (data)
            XFree(data);
        if (!answered)
            QThread::msleep(1);
    }
    XDestroyWindow(m_display, window);
    XSync(m_display, False);
    return answered;
}

// The window with the keyboard focus; 0 both for None and for PointerRoot.
XWindow XConnection::inputFocus() const
{
    Window focus = 0;
    int revert = 0;
    if (!m_display)
        return 0;
    XGetInputFocus(m_display, &focus, &revert);
    return focus == PointerRoot ? 0 : static_cast<XWindow>(focus);
}

void XConnection::movePointer(QPoint screenPos) const
{
    // Screen -1 means the screen the pointer is on; the sync makes the server handle the motion
    // before returning.
    XTestFakeMotionEvent(m_display, -1, screenPos.x(), screenPos.y(), CurrentTime);
    XSync(m_display, False);
}

void XConnection::button(int button, bool press) const
{
    XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), press ? True : False, CurrentTime);
    XSync(m_display, False);
}

// Motion, press and release go out in one batch with one sync, so nothing can be checked between
// them; clickKey sends the same steps with waits in between.
void XConnection::click(QPoint screenPos, int buttonNumber) const
{
    XTestFakeMotionEvent(m_display, -1, screenPos.x(), screenPos.y(), CurrentTime);
    XTestFakeButtonEvent(m_display, static_cast<unsigned>(buttonNumber), True, CurrentTime);
    XTestFakeButtonEvent(m_display, static_cast<unsigned>(buttonNumber), False, CurrentTime);
    XSync(m_display, False);
}

// Press and release of a key carrying keysym on some level, with no modifier held: a keysym found
// only on a key's second level comes out as that key's first-level symbol. False, with nothing
// sent, when no key carries it.
bool XConnection::tapKeysym(unsigned long keysym) const
{
    const KeyCode keycode = XKeysymToKeycode(m_display, keysym);
    if (keycode == 0)
        return false;
    XTestFakeKeyEvent(m_display, keycode, True, CurrentTime);
    XTestFakeKeyEvent(m_display, keycode, False, CurrentTime);
    XSync(m_display, False);
    return true;
}

bool XConnection::holdKeysym(unsigned long keysym, bool down) const
{
    const KeyCode keycode = XKeysymToKeycode(m_display, keysym);
    if (keycode == 0)
        return false;
    XTestFakeKeyEvent(m_display, keycode, down ? True : False, CurrentTime);
    XSync(m_display, False);
    return true;
}

// Types each byte as the keysym of the same number, which for printable ASCII is the character
// itself. Stops with false at the first byte with no key, after typing the ones before. On a US
// layout "a" is level 0 of its key and is tapped alone; "A" maps to the same key, whose level 0
// reads "a" and level 1 "A", so it is tapped with Shift_L.
bool XConnection::typeText(const QByteArray& text) const
{
    for (char c : text) {
        const auto keysym = static_cast<unsigned char>(c);
        const KeyCode keycode = XKeysymToKeycode(m_display, keysym);
        if (keycode == 0)
            return false;
        // A character on the key's second level ("A", "$") is typed with Shift held, as a user does.
        const bool shifted = XkbKeycodeToKeysym(m_display, keycode, 0, 0) != keysym
                             && XkbKeycodeToKeysym(m_display, keycode, 0, 1) == keysym;
        if (!(shifted ? tapKeysymWith(XK_Shift_L, keysym) : tapKeysym(keysym)))
            return false;
    }
    return true;
}

// Holds modifier around one tap of keysym and lets go in reverse order; false, with nothing sent,
// if either has no keycode.
bool XConnection::tapKeysymWith(unsigned long modifier, unsigned long keysym) const
{
    const KeyCode held = XKeysymToKeycode(m_display, modifier);
    const KeyCode keycode = XKeysymToKeycode(m_display, keysym);
    if (held == 0 || keycode == 0)
        return false;
    XTestFakeKeyEvent(m_display, held, True, CurrentTime);
    XTestFakeKeyEvent(m_display, keycode, True, CurrentTime);
    XTestFakeKeyEvent(m_display, keycode, False, CurrentTime);
    XTestFakeKeyEvent(m_display, held, False, CurrentTime);
    XSync(m_display, False);
    return true;
}

// Asks the client to close through WM_DELETE_WINDOW; true only means the request went out, not
// that the window closed.
bool XConnection::closeWindow(XWindow window) const
{
    if (!m_display || !window)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_display, window, False, NoEventMask, &event);
    XSync(m_display, False);
    return true;
}

// Keycodes the server reports as down: bit i%8 of byte i/8 stands for keycode i, e.g. keycode 38
// is bit 6 of byte 4.
QList<int> XConnection::keysDown() const
{
    QList<int> down;
    if (!m_display)
        return down;
    char keys[32] = {};
    XQueryKeymap(m_display, keys);
    for (int i = 0; i < 256; ++i) {
        if (keys[i / 8] & (1 << (i % 8)))
            down.append(i);
    }
    return down;
}

// First-level keysym of one keycode; 0 when it has none or the mapping can't be read.
unsigned long XConnection::keysymOfKeycode(int keycode) const
{
    int perKeycode = 0;
    KeySym* syms = XGetKeyboardMapping(m_display, static_cast<KeyCode>(keycode), 1, &perKeycode);
    if (!syms)
        return 0;
    const unsigned long sym = perKeycode > 0 ? syms[0] : 0;
    XFree(syms);
    return sym;
}

namespace {

// Gives each keycode its symbol on one level (NoSymbol: none at all), all in one XKB request: clients,
// the window manager among them, get one change notice and read the keymap once.
void setKeycodeSymbols(Display* display, const QList<QPair<int, KeySym>>& symbols)
{
    // Nothing to send for an empty list; this also keeps first and last from staying at 255 and 0
    // below.
    if (symbols.isEmpty())
        return;
    // A local copy of the key types and symbols, changed below and sent back as one map change.
    XkbDescPtr xkb = XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    if (!xkb)
        return;
    XkbMapChangesRec changes{};
    int first = 255, last = 0;
    // first and last track the lowest and highest keycode named, whatever the list's order.
    for (const auto& [keycode, sym] : symbols) {
        first = std::min(first, keycode);
        last = std::max(last, keycode);
        if (sym == NoSymbol) {
            // Zero groups leaves the key with no symbol at all.
            XkbChangeTypesOfKey(xkb, keycode, 0, XkbGroup1Mask, nullptr, &changes);
            continue;
        }
        // One group of the one-level type, resized to one symbol, so the key gives sym at any
        // modifier state.
        int types[XkbNumKbdGroups] = {XkbOneLevelIndex};
        XkbChangeTypesOfKey(xkb, keycode, 1, XkbGroup1Mask, types, &changes);
        if (KeySym* syms = XkbResizeKeySyms(xkb, keycode, 1))
            syms[0] = sym;
    }
    // The keys between the first and the last go back as the server has them.
    changes.changed = XkbKeySymsMask;
    changes.first_key_sym = static_cast<KeyCode>(first);
    // Example: keycodes 93 and 120 give first_key_sym 93 and num_key_syms 28.
    changes.num_key_syms = static_cast<unsigned char>(last - first + 1);
    XkbChangeMap(display, xkb, &changes);
    XkbFreeKeyboard(xkb, 0, True);
    XSync(display, False);
}

} // namespace

// Gives each keycode with no symbol on any level a symbol of its own, except the lowest leave of
// them, and returns the keycodes it filled, lowest first. Example: free keycodes 8, 93, 97 and 120
// with leave 2 fill 97 and 120, with offsets 2 and 3 from the base, since the offset is the
// position in the free list. A negative leave counts as 0; clearKeycodes takes the symbols off
// again.
QList<int> XConnection::occupyFreeKeycodes(int leave) const
{
    QList<int> occupied;
    if (!m_display)
        return occupied;
    int minKeycode = 0, maxKeycode = 0;
    XDisplayKeycodes(m_display, &minKeycode, &maxKeycode);
    QList<int> free;
    for (int keycode = minKeycode; keycode <= maxKeycode; ++keycode) {
        int perKeycode = 0;
        KeySym* syms = XGetKeyboardMapping(m_display, static_cast<KeyCode>(keycode), 1, &perKeycode);
        // A keycode with no mapping at all also counts as free.
        const bool empty = !syms || std::all_of(syms, syms + perKeycode, [](KeySym s) {
            return s == NoSymbol;
        });
        XFree(syms);
        if (empty)
            free << keycode;
    }
    // The lowest stay free; each of the others gets a private-use character of its own.
    QList<QPair<int, KeySym>> symbols;
    for (int i = std::max(leave, 0); i < free.size(); ++i) {
        symbols.append({free[i], 0x100E000 + static_cast<KeySym>(i)});
        occupied << free[i];
    }
    setKeycodeSymbols(m_display, symbols);
    return occupied;
}

// Takes every symbol off the given keycodes in one change, e.g. those occupyFreeKeycodes returned;
// an empty list sends nothing.
void XConnection::clearKeycodes(const QList<int>& keycodes) const
{
    if (!m_display)
        return;
    QList<QPair<int, KeySym>> symbols;
    for (int keycode : keycodes)
        symbols.append({keycode, NoSymbol});
    setKeycodeSymbols(m_display, symbols);
}

// One line per keycode that has any symbol, as "keycode: name name", trailing empty levels dropped
// and unnamed symbols in hex, e.g. "38: a A".
QStringList XConnection::keyboardMapping() const
{
    QStringList lines;
    if (!m_display)
        return lines;
    int minKeycode = 0, maxKeycode = 0, perKeycode = 0;
    XDisplayKeycodes(m_display, &minKeycode, &maxKeycode);
    KeySym* syms =
        XGetKeyboardMapping(m_display, static_cast<KeyCode>(minKeycode), maxKeycode - minKeycode + 1, &perKeycode);
    if (!syms)
        return lines;
    for (int keycode = minKeycode; keycode <= maxKeycode; ++keycode) {
        // The mapping is one flat array with perKeycode symbols for each keycode from minKeycode
        // on.
        const KeySym* levels = syms + static_cast<std::ptrdiff_t>(keycode - minKeycode) * perKeycode;
        int count = perKeycode;
        while (count > 0 && levels[count - 1] == NoSymbol)
            --count;
        if (count == 0)
            continue;
        QString line = QString::number(keycode) + QLatin1Char(':');
        for (int i = 0; i < count; ++i) {
            const char* name = XKeysymToString(levels[i]);
            line += QLatin1Char(' ') + (name ? QString::fromLatin1(name) : QString::number(levels[i], 16));
        }
        lines << line;
    }
    XFree(syms);
    return lines;
}

// One "name(keycode)" entry per keycode, e.g. "a(38)", with "?" for a key without a named
// first-level symbol.
QStringList XConnection::keyNames(const QList<int>& keycodes) const
{
    QStringList names;
    for (int keycode : keycodes) {
        const char* name = XKeysymToString(keysymOfKeycode(keycode));
        names << QStringLiteral("%1(%2)").arg(name ? QLatin1String(name) : QLatin1String("?")).arg(keycode);
    }
    return names;
}

// --- helpers --------------------------------------------------------------------------------------

bool setKeyboardLayout(const QString& layout)
{
    // Sets the layout and, through an empty -option, clears any options set before; true only when
    // setxkbmap exits with 0.
    return QProcess::execute(QStringLiteral("setxkbmap"),
                             {QStringLiteral("-layout"), layout, QStringLiteral("-option"), QString()})
           == 0;
}

// Sets layout, fills the free keycodes beyond the lowest free ones when free is 0 or more (a
// negative free leaves the keymap and occupied alone), then waits up to a minute for the window
// manager to have handled the change. occupied receives what clearKeycodes must clear later.
bool prepareKeymap(const XConnection& x, const QString& layout, int free, QList<int>& occupied)
{
    if (!setKeyboardLayout(layout))
        return false;
    if (free >= 0)
        occupied = x.occupyFreeKeycodes(free);
    return x.waitUntilWindowManagerIdle(60000);
}

// Asks the bus every 20 ms, each query given 5 s, until the automation name belongs to the process
// pid; false once the deadline passes. A name without owner makes dbus-send fail and counts as not
// yet, and an owner with another pid does not count.
bool waitUntilAutomationServer(qint64 pid, int timeoutMs)
{
    // Asked of the bus itself, which never starts a program for it (a call to the keyboard's name would
    // start another keyboard through its activation file while the name has no owner).
    const auto owned = [pid] {
        QProcess bus;
        bus.start(QStringLiteral("dbus-send"),
                  {QStringLiteral("--session"),
                   QStringLiteral("--print-reply"),
                   QStringLiteral("--dest=org.freedesktop.DBus"),
                   QStringLiteral("/org/freedesktop/DBus"),
                   QStringLiteral("org.freedesktop.DBus.GetConnectionUnixProcessID"),
                   QStringLiteral("string:vexpad.OrvexAutomation")});
        if (!bus.waitForFinished(5000) || bus.exitCode() != 0)
            return false;
        // The reply carries the owner's process id as "uint32 N".
        const QRegularExpression owner(QStringLiteral("uint32 (\\d+)"));
        const QRegularExpressionMatch m = owner.match(QString::fromLatin1(bus.readAllStandardOutput()));
        return m.hasMatch() && m.captured(1).toLongLong() == pid;
    };
    const QDeadlineTimer deadline(timeoutMs);
    while (!owned()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// Name, state letter and parent pid of a process from /proc/pid/stat, or nullopt when the process
// is gone or the line can't be split. Example: "42 (a (b) c) S 1 ..." gives name "a (b) c", state
// S and parent 1.
std::optional<ProcessStatus> processStatus(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "pid (name) state parent ...": the name may hold blanks and parentheses.
    const QByteArray stat = file.readAll();
    const qsizetype open = stat.indexOf('('), close = stat.lastIndexOf(')');
    if (open < 0 || close < open)
        return std::nullopt;
    // close + 2 steps over ") ", leaving "state parent ...".
    const QList<QByteArray> rest = stat.mid(close + 2).split(' ');
    if (rest.size() < 2 || rest[0].isEmpty())
        return std::nullopt;
    return ProcessStatus{stat.mid(open + 1, close - open - 1), rest[0][0], rest[1].toLongLong()};
}

// First process, in directory order, with that parent and exactly that name that is not a zombie;
// 0 if none. Only numeric entries of /proc are processes.
qint64 childProcessNamed(qint64 parent, const QByteArray& name)
{
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        const std::optional<ProcessStatus> status = processStatus(pid);
        if (status && status->parent == parent && status->name == name && status->state != 'Z')
            return pid;
    }
    return 0;
}

// Gone, or a zombie that its parent has not reaped yet.
bool processHasEnded(qint64 pid)
{
    const std::optional<ProcessStatus> status = processStatus(pid);
    return !status || status->state == 'Z';
}

// Writes KwOrvex.ini under XDG_CONFIG_HOME, or ~/.config when that is unset: an "[Options]" line,
// then each value on a line of its own. An empty list removes the file instead and counts as done
// when there was none. False only when the file can't be opened or removed.
bool writeKeyboardOptions(const QStringList& values)
{
    const QString dir = QProcessEnvironment::systemEnvironment().value(QStringLiteral("XDG_CONFIG_HOME"),
                                                                       QDir::homePath() + QStringLiteral("/.config"));
    const QString fileName = dir + QStringLiteral("/KwOrvex.ini");
    if (values.isEmpty())
        return !QFile::exists(fileName) || QFile::remove(fileName);
    QDir().mkpath(dir);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    file.write("[Options]\n");
    for (const QString& v : values)
        file.write(v.toUtf8() + '\n');
    return true;
}

// --- VexpadProcess --------------------------------------------------------------------------------

VexpadProcess::VexpadProcess(QString program)
    : m_program(std::move(program))
{}

// A keyboard still running is sent terminate; only if it is still there afterwards is it killed
// and given 3 s more. A process that ended uncleanly makes terminate false but is not killed,
// since it no longer runs.
VexpadProcess::~VexpadProcess()
{
    if (isRunning() && !terminate(5000) && m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(3000);
    }
}

void VexpadProcess::setEnvironment(const QProcessEnvironment& environment)
{
    m_environment = environment;
}

// Each step gets the full timeoutMs, so a start can take up to twice that.
bool VexpadProcess::start(const QStringList& arguments, int timeoutMs)
{
    return launch(arguments, timeoutMs) && waitUntilReady(timeoutMs);
}

// Starts the program with the stored environment and resets what the last run left: stderr, the
// found window and both timings. The clock starts just before the process, so the timings count
// from launch. Fails when the display is not open or the process does not start in time.
bool VexpadProcess::launch(const QStringList& arguments, int timeoutMs)
{
    if (!m_x.isOpen()) {
        m_error = QStringLiteral("cannot open the X display");
        return false;
    }
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(m_program);
    m_process->setArguments(arguments);
    QProcessEnvironment env = m_environment;
    // For a closer look at a failure: logging rules for vexpad alone.
    if (qEnvironmentVariableIsSet("ORVEX_E2E_VEXPAD_LOG_RULES"))
        env.insert(QStringLiteral("QT_LOGGING_RULES"), qEnvironmentVariable("ORVEX_E2E_VEXPAD_LOG_RULES"));
    m_process->setProcessEnvironment(env);
    m_stderr.clear();
    m_window = 0;
    m_mappedNs = m_paintedNs = -1;
    m_clock.start();
    m_process->start();
    if (!m_process->waitForStarted(timeoutMs)) {
        m_error = QStringLiteral("%1 did not start: %2").arg(m_program, m_process->errorString());
        return false;
    }
    m_pid = m_process->processId();
    return true;
}

// Polls every 2 ms until the keyboard window is found, drawn and settled, or the deadline passes;
// a process that ends meanwhile fails at once with its stderr. m_mappedNs and m_paintedNs keep the
// first time the window was found and first drawn with more than one colour. A failed settle check
// only records its reason in unsettled and tries again at once, so the final error names the
// latest reason.
bool VexpadProcess::waitUntilReady(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QString unsettled; // why the window did not count as settled at the last look
    while (!deadline.hasExpired()) {
        // Lets QProcess notice the child's end and read its output.
        QCoreApplication::processEvents();
        if (m_process->state() == QProcess::NotRunning) {
            m_error = QStringLiteral("vexpad ended (exit code %1) before its window was ready; stderr:\n%2")
                          .arg(m_process->exitCode())
                          .arg(standardError());
            return false;
        }
        if (!m_window)
            m_window = m_x.findWindow(m_pid, QByteArrayLiteral("vexpad"), QStringLiteral("Tastatur"));
        if (m_window) {
            if (m_mappedNs < 0)
                m_mappedNs = m_clock.nsecsElapsed();
            bool uniform = true;
            const QByteArray hash = m_x.pixelHash(m_window, &uniform);
            // Taken before the checks below, so a move during them shows up when compared
            // afterwards.
            const QRect geometry = m_x.geometry(m_window);
            if (!hash.isEmpty() && !uniform) {
                if (m_paintedNs < 0)
                    m_paintedNs = m_clock.nsecsElapsed();
                // Settled once the keyboard has handled everything up to now (its first layout comes by
                // a posted command and may move the window), the window manager has carried out what it
                // asked, and nothing changed meanwhile.
                const int left = static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1));
                if (!m_x.ping(m_window, left) || !m_x.ping(m_window, left)) {
                    unsettled = QStringLiteral("no answer to a ping");
                    continue;
                }
                if (m_x.hasWindowManager() && !m_x.waitUntilWindowManagerIdle(left)) {
                    unsettled = QStringLiteral("the window manager did not answer");
                    continue;
                }
                const QRect now = m_x.geometry(m_window);
                if (now != geometry) {
                    unsettled =
                        QStringLiteral("moved from %1 to %2").arg(QDebug::toString(geometry), QDebug::toString(now));
                    continue;
                }
                if (m_x.pixelHash(m_window) != hash) {
                    unsettled = QStringLiteral("drawn anew");
                    continue;
                }
                // Kept for currentGeometry, for when the window can no longer be read.
                m_geometry = geometry;
                return true;
            }
        }
        // Another process's window before it is mapped and drawn: X sends us nothing to wait on, so poll
        // briefly.
        QThread::msleep(2);
    }
    m_error = QStringLiteral("the keyboard window of vexpad did not become ready (window 0x%1; %2); stderr:\n%3")
                  .arg(m_window, 0, 16)
                  .arg(unsettled.isEmpty() ? QStringLiteral("not mapped and drawn") : unsettled, standardError());
    return false;
}

bool VexpadProcess::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

// Sends signal and waits up to timeoutMs; true only for a normal exit with code 0. For a process
// no longer running it reports how the last one ended, false if none was ever started.
bool VexpadProcess::terminate(int timeoutMs, int signal)
{
    if (!isRunning())
        return m_process && m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 0;
    ::kill(static_cast<pid_t>(m_pid), signal);
    return waitForExit(timeoutMs);
}

bool VexpadProcess::waitForExit(int timeoutMs)
{
    if (!m_process)
        return false;
    if (m_process->state() != QProcess::NotRunning && !m_process->waitForFinished(timeoutMs))
        return false;
    // Collects the last of stderr, so standardError still has it after the end.
    standardError();
    return m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 0;
}

QRect VexpadProcess::currentGeometry() const
{
    // Where the window is now: a docked keyboard may still move after it counted as ready (the window
    // manager's answer to its move leads to the reservation of its edge, and that to a move of its own).
    const QRect now = m_window ? m_x.geometry(m_window) : QRect();
    // An empty current geometry, e.g. while unmapped, falls back to the geometry settled at start.
    return now.isEmpty() ? m_geometry : now;
}

QRect VexpadProcess::panelArea() const
{
    // The keys' area: the window less the side bar of SideBarWidth pixels on its left.
    return currentGeometry().adjusted(SideBarWidth, 0, 0, 0);
}

QPoint VexpadProcess::middleSideButton() const
{
    // Three side buttons share the window's height.
    const QRect geometry = currentGeometry();
    // Example: a 300-pixel-high window gives h = 100 and a point 150 pixels below its top, in the
    // middle of the side bar's width.
    const int h = geometry.height() / 3;
    return geometry.topLeft() + QPoint((SideBarWidth - 1) / 2, h + h / 2);
}

// Adds what the process wrote to stderr since the last call and returns all of it so far; stdout
// is read and dropped.
QString VexpadProcess::standardError()
{
    if (m_process) {
        QCoreApplication::processEvents();
        m_stderr += QString::fromLocal8Bit(m_process->readAllStandardError());
        m_process->readAllStandardOutput();
    }
    return m_stderr;
}

// --- target log -----------------------------------------------------------------------------------

QList<TargetKeyEvent> targetKeyEvents(const KeyTargetProcess& target)
{
    // Press and release entries of the target's log in order, everything else skipped; a field
    // missing from an entry reads as 0, an empty string or false.
    QList<TargetKeyEvent> result;
    for (const QJsonObject& e : target.events()) {
        const QString type = e.value(QStringLiteral("event")).toString();
        if (type != QLatin1String("press") && type != QLatin1String("release"))
            continue;
        TargetKeyEvent k;
        k.press = type == QLatin1String("press");
        k.keycode = e.value(QStringLiteral("keycode")).toInt();
        k.keysym = static_cast<unsigned long>(e.value(QStringLiteral("keysym")).toInteger());
        k.state = e.value(QStringLiteral("state")).toInt();
        k.text = e.value(QStringLiteral("text")).toString();
        k.autorepeat = e.value(QStringLiteral("autorepeat")).toBool();
        k.synthetic = e.value(QStringLiteral("synthetic")).toBool();
        result.append(k);
    }
    return result;
}

// Presses of keys that are not modifiers, in order: the characters the target received.
QList<TargetKeyEvent> characterPresses(const KeyTargetProcess& target)
{
    QList<TargetKeyEvent> result;
    for (const TargetKeyEvent& k : targetKeyEvents(target)) {
        // Shift_L .. Hyper_R, and the ISO lock and level keys (ISO_Level3_Shift is 0xfe03).
        const bool modifier = (k.keysym >= 0xffe1 && k.keysym <= 0xffee) || (k.keysym >= 0xfe01 && k.keysym <= 0xfe13);
        if (k.press && !modifier)
            result.append(k);
    }
    return result;
}

// Number of log entries whose "event" equals type, e.g. "deactivate".
int countTargetEvents(const KeyTargetProcess& target, const QString& type)
{
    int n = 0;
    for (const QJsonObject& e : target.events()) {
        if (e.value(QStringLiteral("event")).toString() == type)
            ++n;
    }
    return n;
}

// --- KeyboardSession ------------------------------------------------------------------------------

KeyboardSession::KeyboardSession(const QString& vexpadProgram, KeyTargetProcess::Toolkit toolkit, int busyMs)
    : m_toolkit(toolkit)
    , m_target(std::make_unique<KeyTargetProcess>(toolkit, busyMs))
    , m_vexpad(std::make_unique<VexpadProcess>(vexpadProgram))
{}

// A Qt target must both call itself active and be the window manager's active window.
bool KeyboardSession::targetHasFocus() const
{
    if (m_toolkit == KeyTargetProcess::Toolkit::Qt)
        return m_target->isActive() && m_x.activeWindow() == m_target->window();
    // The window xterm names is inside its top-level window; Tk's is its wrapper. Either way the focus
    // lies in the frame around it.
    const XWindow focus = m_x.inputFocus();
    // Comparing top-levels finds the focus anywhere inside the target's frame; a focus of 0, none
    // or PointerRoot, never counts.
    return focus != 0 && m_x.topLevelOf(focus) == m_x.topLevelOf(m_target->window());
}

KeyboardSession::~KeyboardSession()
{
    // The keyboard first: it releases what it holds while the target still listens.
    m_vexpad.reset();
    m_target.reset();
}

// Prepares one session step by step: the layout (left alone for an empty keymap), the options
// file, the target, the focus on the target, the keyboard, and a last focus check. The first
// failing step sets the error and stops; whatever was started stays until the session is
// destroyed.
bool KeyboardSession::start(const QStringList& vexpadArguments, const QString& keymap, const QStringList& options)
{
    if (!m_x.isOpen()) {
        m_error = QStringLiteral("cannot open the X display");
        return false;
    }
    if (!keymap.isEmpty() && !setKeyboardLayout(keymap)) {
        m_error = QStringLiteral("setxkbmap %1 failed").arg(keymap);
        return false;
    }
    if (!writeKeyboardOptions(options)) {
        m_error = QStringLiteral("cannot write the options file");
        return false;
    }
    if (!m_target->start()) {
        m_error = m_target->errorString();
        return false;
    }
    // A window manager that keeps a new window from taking the focus (xfwm4 now and then with Tk) gives
    // it on a click into the window, as a user gives it; nothing else is on the screen yet.
    if (!waitFor(
            [this] {
                return targetHasFocus();
            },
            3000)) {
        // The click goes to the middle of the target's window; the pointer wait lets a
        // click-to-focus grab end before anything else is sent.
        m_x.click(m_x.geometry(m_target->window()).center());
        (void)m_x.waitUntilPointerFree();
    }
    if (!waitFor(
            [this] {
                return targetHasFocus();
            },
            10000)) {
        m_error = QStringLiteral("the target program did not become active");
        return false;
    }
    if (!m_vexpad->start(vexpadArguments)) {
        m_error = m_vexpad->errorString();
        return false;
    }
    // The keyboard must not have taken the focus by appearing.
    const QString problem = focusProblem();
    if (!problem.isEmpty()) {
        m_error = QStringLiteral("after vexpad started: ") + problem;
        return false;
    }
    return true;
}

// The keyboard's viewable window with WM_WINDOW_ROLE role; 0 when there is none.
XWindow KeyboardSession::window(const char* role) const
{
    return m_x.findWindowByRole(m_vexpad->processId(), role);
}

// Destroys the previous session before making the new one, so two keyboards and targets never run
// at once; the new one starts with the "us" layout. On failure the reason is logged and the failed
// session stays in session for reportFailure.
bool startSession(std::unique_ptr<KeyboardSession>& session,
                  const QString& vexpadProgram,
                  const QStringList& vexpadArguments,
                  const QStringList& options)
{
    session.reset();
    session = std::make_unique<KeyboardSession>(vexpadProgram);
    if (session->start(vexpadArguments, QStringLiteral("us"), options))
        return true;
    qWarning().noquote() << session->errorString();
    return false;
}

// Logs the keyboard's stderr, the target's log, the keys held down and the focus state. With
// ORVEX_E2E_ARTIFACTS set it also saves a screenshot named after the test, each run of other
// characters made one "_", e.g. "Shift key, twice" becomes Shift_key_twice.png.
void KeyboardSession::reportFailure(const QString& name) const
{
    qInfo().noquote() << "vexpad stderr:" << m_vexpad->standardError();
    for (const QJsonObject& e : m_target->events())
        qInfo().noquote() << "target:" << QJsonDocument(e).toJson(QJsonDocument::Compact);
    qInfo().noquote() << "keys down:" << m_x.keyNames(m_x.keysDown()).join(QLatin1Char(' '));
    qInfo().noquote() << QStringLiteral("input focus 0x%1, active window 0x%2, target 0x%3, keyboard 0x%4")
                             .arg(m_x.inputFocus(), 0, 16)
                             .arg(m_x.activeWindow(), 0, 16)
                             .arg(m_target->window(), 0, 16)
                             .arg(m_vexpad->window(), 0, 16);
    const QString dir = qEnvironmentVariable("ORVEX_E2E_ARTIFACTS");
    if (dir.isEmpty())
        return;
    QString fileName = name;
    fileName.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    m_x.grabScreen().save(QDir(dir).filePath(fileName + QStringLiteral(".png")));
}

// Clicks the key's centre and returns once vexpad has handled the click and, if the target had
// been active, once it is active again or 3 s have passed. False when the key is not in the model
// or a wait fails.
bool KeyboardSession::clickKey(const TLetterLineModel& model, const TLetterModel* key)
{
    const QRect rect = keyRect(model, key, m_vexpad->panelArea());
    if (rect.isEmpty())
        return false;
    // As a hand does: the pointer arrives, vexpad sees it there, then the button goes down and up.
    m_x.movePointer(rect.center());
    if (!waitUntilKeyboardIdle())
        return false;
    // Read before the press: only a target that had been active is waited for afterwards.
    const bool targetActive = m_target && m_x.activeWindow() == m_target->window();
    m_x.button(1, true);
    m_x.button(1, false);
    // openbox holds each press in its click-to-focus grab until it lets it through to vexpad; only
    // then can vexpad's answer to a ping tell that it has handled the click.
    if (!m_x.waitUntilPointerFree() || !waitUntilKeyboardIdle())
        return false;
    // A keyboard that may take the focus (AutoActivate) gives it back to the target as part of the
    // delivery, which goes on after vexpad answered: the next click waits for that, as a hand would
    // see the target's window come back to the front.
    const QDeadlineTimer deadline(3000);
    while (targetActive && m_x.activeWindow() != m_target->window() && !deadline.hasExpired())
        QThread::msleep(2);
    return true;
}

// Waits for the previous click to have gone through and for vexpad to see the pointer, then clicks
// without waiting for the outcome, so clicks follow one another as fast as vexpad takes them.
bool KeyboardSession::clickKeyAtPace(const TLetterLineModel& model, const TLetterModel* key)
{
    const QRect rect = keyRect(model, key, m_vexpad->panelArea());
    if (rect.isEmpty())
        return false;
    // The previous click must have gone through first. openbox holds every press on a client window in
    // its click-to-focus grab (the pointer is frozen) until it has handled the press, and it can take
    // tens of milliseconds while it reloads its key bindings for the keymap changes of a spare-key
    // delivery. A motion and a click sent meanwhile queue in the server, where no ping to vexpad can
    // see them, and come out at the pointer's previous position: the click lands on the key clicked
    // before.
    if (!m_x.waitUntilPointerFree())
        return false;
    m_x.movePointer(rect.center());
    if (!waitUntilKeyboardIdle())
        return false;
    m_x.button(1, true);
    m_x.button(1, false);
    return true;
}

// Motion and click go out at once with no waits before or after, leaving their order to the
// server.
bool KeyboardSession::clickKeyWithoutWaiting(const TLetterLineModel& model, const TLetterModel* key)
{
    const QRect rect = keyRect(model, key, m_vexpad->panelArea());
    if (rect.isEmpty())
        return false;
    m_x.click(rect.center());
    return true;
}

bool KeyboardSession::waitUntilKeyboardIdle(int timeoutMs) const
{
    // The first answer may leave before the click's handler ran (same batch of events); the second
    // cannot.
    return m_x.ping(m_vexpad->window(), timeoutMs) && m_x.ping(m_vexpad->window(), timeoutMs);
}

// Empty when the focus is as it should be, otherwise the reason. For a non-Qt target only the
// focus is checked. For a Qt target, with FocusRule::Kept any deactivation in the target's log so
// far is a problem; beyond that the target must be active now and be the window manager's active
// window.
QString KeyboardSession::focusProblem(FocusRule rule) const
{
    if (m_toolkit != KeyTargetProcess::Toolkit::Qt)
        return targetHasFocus() ? QString() : QStringLiteral("the focus is not in the target's window");
    const int deactivations = countTargetEvents(*m_target, QStringLiteral("deactivate"));
    if (deactivations > 0 && rule == FocusRule::Kept)
        return QStringLiteral("the target lost the focus %1 time(s)").arg(deactivations);
    if (!m_target->isActive())
        return QStringLiteral("the target is not active");
    const XWindow active = m_x.activeWindow();
    if (active != m_target->window())
        return QStringLiteral("the active window is 0x%1 (\"%2\"), not the target 0x%3")
            .arg(active, 0, 16)
            .arg(m_x.title(active))
            .arg(m_target->window(), 0, 16);
    return {};
}

// --- key geometry ---------------------------------------------------------------------------------

QRect keyRect(const TLetterLineModel& model, const TLetterModel* key, const QRect& panelArea)
{
    // By position in the rows: keys made by hand need not point back to their layout.
    int index = -1, row = -1;
    // Finds the key's row and position by pointer comparison; a key not in the model gives an
    // empty rectangle.
    for (int r = 0; r < model.LineCount() && row < 0; ++r) {
        for (int j = 0; j < model.LetterCount(r); ++j) {
            if (model.GetLetter(r, j) == key) {
                row = r;
                index = j;
                break;
            }
        }
    }
    const int rows = model.LineCount();
    if (row < 0 || rows <= 0)
        return {};
    // Rows share the height, truncated: 300 pixels over 4 rows gives 75 each, and the last row
    // takes what truncation leaves.
    const int rowHeight = static_cast<int>(static_cast<double>(panelArea.height()) / rows);
    const int count = model.LetterCount(row);
    // A key without a width counts as one unit in the sum. Example: scales 1, 2 and 1 over 600
    // pixels make sum 4 and unit 150; over 602 the unit 150.5 becomes 150, over 606 the unit 151.5
    // becomes 152.
    int sum = 0;
    for (int j = 0; j < count; ++j) {
        const int scale = model.GetLetter(row, j)->WidthScale;
        sum += scale > 0 ? scale : 1;
    }
    // Halves round to the even unit.
    const int unit = static_cast<int>(std::nearbyint(static_cast<double>(panelArea.width()) / sum));
    int x = 0;
    for (int j = 0; j < index; ++j)
        x += model.GetLetter(row, j)->WidthScale * unit;
    // In that 600-pixel example the middle key starts at 150 plus MarginLeft and is 300 less both
    // margins wide; the last key instead reaches the panel's right edge less MarginWidth, taking
    // up the rounding.
    const int left = x + model.MarginLeft;
    int width = key->WidthScale * unit - model.MarginWidth - model.MarginLeft;
    if (index == count - 1)
        width = panelArea.width() - left - model.MarginWidth;
    const int top = row * rowHeight + model.MarginTop;
    int height = rowHeight - model.MarginHeight - model.MarginTop;
    if (row == rows - 1)
        height = panelArea.height() - top - model.MarginHeight;
    // Computed relative to the panel, then moved by its top-left into screen coordinates.
    return QRect(panelArea.left() + left, panelArea.top() + top, width, height);
}

// First key in row order whose caption equals caption exactly; nullptr when none does.
TLetterModel* findKeyByCaption(const TLetterLineModel& model, const QByteArray& caption)
{
    for (int row = 0; row < model.LineCount(); ++row) {
        for (int j = 0; j < model.LetterCount(row); ++j) {
            TLetterModel* key = model.GetLetter(row, j);
            if (QByteArray::fromStdString(key->Caption) == caption)
                return key;
        }
    }
    return nullptr;
}

} // namespace e2e
