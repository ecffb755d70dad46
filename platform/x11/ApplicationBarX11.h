#pragma once

#include "platform/ApplicationBar.h"

#include <QByteArray>
#include <QHash>

#include <memory>

class X11Session;

// Docking through EWMH: the window becomes a _NET_WM_WINDOW_TYPE_DOCK and reserves its edge with
// _NET_WM_STRUT_PARTIAL (and the older _NET_WM_STRUT). The window manager keeps the work area clear of
// it and drops the reservation by itself when the window goes away.
class ApplicationBarX11 : public ApplicationBar
{
public:
    explicit ApplicationBarX11(std::shared_ptr<X11Session> session);

    PlatformResult reserve(WindowHandle window, BarEdge edge, const QRect& bounds) override;
    void release(WindowHandle window) override;
    QRect windowBounds(WindowHandle window) override;

private:
    void writeWindowType(WindowHandle window, const QByteArray& atoms);

    std::shared_ptr<X11Session> m_session;
    // The window type each docked window had before (the raw atom list, empty when it had none).
    QHash<WindowHandle, QByteArray> m_ownTypes;
};
