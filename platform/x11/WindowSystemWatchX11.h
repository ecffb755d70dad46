#pragma once

#include <QByteArray>

#include <cstdint>
#include <memory>

class QSocketNotifier;
struct xcb_connection_t;

// Hears of the changes on the desktop that the focus tracking and keeping on top ask about, so that a
// tick of the focus timer that finds none asks the X server nothing. It listens on an X connection of its
// own, which nothing else reads, and sends no request while nothing changes. A change is:
// - a root window property that names the active window, the stacking order or the window manager
//   (_NET_ACTIVE_WINDOW, _NET_CLIENT_LIST_STACKING, _NET_SUPPORTING_WM_CHECK);
// - a top-level window (a window manager's frame) shown, hidden, moved, resized, restacked, reparented,
//   made or destroyed: the root window's substructure;
// - the input focus leaving the window that holds it. The focus can move between the controls of one
//   top-level window without the active window changing (Tk's widgets are X windows of their own), so
//   the watch selects focus and structure events on the focus window itself, and follows it to the
//   next one whenever it moves; focus given to PointerRoot or None shows on the root window.
// Events of other kinds on the connection (keymap notices, which every client gets) are no change.
class WindowSystemWatchX11
{
public:
    // A watch on the display of that name; nullptr when no connection can be made to it.
    static std::unique_ptr<WindowSystemWatchX11> open(const QByteArray& displayName);
    ~WindowSystemWatchX11();

    WindowSystemWatchX11(const WindowSystemWatchX11&) = delete;
    WindowSystemWatchX11& operator=(const WindowSystemWatchX11&) = delete;

    // The number of changes heard of so far, after reading what has arrived (without waiting, no
    // request). Once the connection has failed, every call counts one more: the caller then asks the
    // server each time, as without a watch.
    std::uint64_t changes();

private:
    WindowSystemWatchX11(xcb_connection_t* connection, std::uint32_t root);
    void readEvents();
    // Selects focus and structure events on the window that holds the input focus now (and drops them
    // from the one before), until the focus stays where it was selected.
    void followFocus();
    bool isWatchedRootProperty(std::uint32_t atom) const;

    struct Disconnect
    {
        void operator()(xcb_connection_t* connection) const;
    };
    std::unique_ptr<xcb_connection_t, Disconnect> m_connection;
    std::unique_ptr<QSocketNotifier> m_notifier; // destroyed before the connection it reads
    std::uint32_t m_root = 0;
    std::uint32_t m_atoms[3] = {};
    std::uint32_t m_followed = 0; // the focus window with our events selected, 0 for none
    std::uint64_t m_changes = 0;
    bool m_failed = false;
};
