#include "platform/x11/WindowSystemWatchX11.h"

#include "platform/PlatformLog.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include <xcb/xcb.h>

namespace {

constexpr const char* kRootProperties[] = {
    "_NET_ACTIVE_WINDOW", "_NET_CLIENT_LIST_STACKING", "_NET_SUPPORTING_WM_CHECK"};
constexpr std::uint32_t kRootEvents =
    XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE;
constexpr std::uint32_t kFocusWindowEvents = XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

// The focus values that name no window.
bool isRealWindow(xcb_window_t window)
{
    return window != XCB_NONE && window != XCB_INPUT_FOCUS_POINTER_ROOT;
}

} // namespace

void WindowSystemWatchX11::Disconnect::operator()(xcb_connection_t* connection) const
{
    xcb_disconnect(connection);
}

std::unique_ptr<WindowSystemWatchX11> WindowSystemWatchX11::open(const QByteArray& displayName)
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(displayName.constData(), &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        qCWarning(lcPlatform) << "no connection for watching the desktop on" << displayName;
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<WindowSystemWatchX11>(new WindowSystemWatchX11(connection, screens.data->root));
}

WindowSystemWatchX11::WindowSystemWatchX11(xcb_connection_t* connection, std::uint32_t root)
    : m_connection(connection)
    , m_root(root)
{
    xcb_intern_atom_cookie_t cookies[std::size(kRootProperties)];
    for (std::size_t i = 0; i < std::size(kRootProperties); ++i)
        cookies[i] = xcb_intern_atom(connection, 0, std::strlen(kRootProperties[i]), kRootProperties[i]);
    for (std::size_t i = 0; i < std::size(kRootProperties); ++i) {
        if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr)) {
            m_atoms[i] = reply->atom;
            std::free(reply);
        }
    }
    xcb_change_window_attributes(connection, m_root, XCB_CW_EVENT_MASK, &kRootEvents);
    // Its round trip also makes sure that the root's events are selected before the caller looks.
    followFocus();
    // Read as they come, so that the server never holds a pile of them for us while nobody asks; without
    // an event loop, changes() reads them.
    if (QCoreApplication::instance()) {
        m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] {
            readEvents();
        });
    }
}

WindowSystemWatchX11::~WindowSystemWatchX11() = default;

std::uint64_t WindowSystemWatchX11::changes()
{
    if (!m_failed)
        readEvents();
    return m_failed ? ++m_changes : m_changes;
}

bool WindowSystemWatchX11::isWatchedRootProperty(std::uint32_t atom) const
{
    return atom != XCB_NONE && std::find(std::begin(m_atoms), std::end(m_atoms), atom) != std::end(m_atoms);
}

void WindowSystemWatchX11::readEvents()
{
    xcb_connection_t* connection = m_connection.get();
    bool focusMayHaveMoved = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
        switch (event->response_type & ~0x80) {
        case 0:
            // An error: the followed window went away before its events were selected or dropped.
            ++m_changes;
            focusMayHaveMoved = true;
            break;
        case XCB_FOCUS_IN:
        case XCB_FOCUS_OUT:
            // With the focus on PointerRoot, every move of the pointer into another window says so with
            // NotifyPointer; the focus itself stays.
            if (reinterpret_cast<const xcb_focus_in_event_t*>(event)->detail != XCB_NOTIFY_DETAIL_POINTER) {
                ++m_changes;
                focusMayHaveMoved = true;
            }
            break;
        case XCB_PROPERTY_NOTIFY: {
            const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (property->window == m_root && isWatchedRootProperty(property->atom)) {
                ++m_changes;
                focusMayHaveMoved = true;
            }
            break;
        }
        case XCB_UNMAP_NOTIFY:
        case XCB_DESTROY_NOTIFY:
            // On the root's children, or on the focus window: the focus goes elsewhere then.
            ++m_changes;
            focusMayHaveMoved = true;
            break;
        case XCB_CONFIGURE_NOTIFY:
            // The focus window's own size does not matter; a top-level window's place and stacking do.
            if (reinterpret_cast<const xcb_configure_notify_event_t*>(event)->event == m_root)
                ++m_changes;
            break;
        case XCB_MAP_NOTIFY:
            if (reinterpret_cast<const xcb_map_notify_event_t*>(event)->event == m_root)
                ++m_changes;
            break;
        case XCB_REPARENT_NOTIFY:
        case XCB_CIRCULATE_NOTIFY:
            ++m_changes;
            break;
        default:
            break;
        }
    }
    if (xcb_connection_has_error(connection)) {
        qCWarning(lcPlatform)
            << "the connection watching the desktop failed; the focus timer asks the server each time";
        m_failed = true;
        if (m_notifier)
            m_notifier->setEnabled(false);
        return;
    }
    if (focusMayHaveMoved)
        followFocus();
}

void WindowSystemWatchX11::followFocus()
{
    xcb_connection_t* connection = m_connection.get();
    // The focus may move again between the question and the selection: asked again after selecting, it
    // has stayed (any later move shows as an event) or is followed once more.
    for (int attempt = 0; attempt < 4; ++attempt) {
        xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
        if (!reply)
            return; // the connection failed; readEvents() sees it
        const xcb_window_t focus = isRealWindow(reply->focus) && reply->focus != m_root ? reply->focus : 0;
        std::free(reply);
        if (focus == m_followed)
            return;
        // A window that is gone answers with an error event, which counts as a change: harmless.
        if (m_followed != 0) {
            const std::uint32_t none = 0;
            xcb_change_window_attributes(connection, m_followed, XCB_CW_EVENT_MASK, &none);
        }
        if (focus != 0)
            xcb_change_window_attributes(connection, focus, XCB_CW_EVENT_MASK, &kFocusWindowEvents);
        m_followed = focus;
        ++m_changes;
    }
}
