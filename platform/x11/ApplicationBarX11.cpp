#include "platform/x11/ApplicationBarX11.h"

#include "platform/ApplicationBarStrut.h"
#include "platform/x11/X11Session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

ApplicationBarX11::ApplicationBarX11(std::shared_ptr<X11Session> session)
    : m_session(std::move(session))
{}

void ApplicationBarX11::writeWindowType(WindowHandle window, const QByteArray& atoms)
{
    Display* d = m_session->display();
    const Atom type = m_session->atom("_NET_WM_WINDOW_TYPE");
    if (atoms.isEmpty())
        XDeleteProperty(d, window, type);
    else
        XChangeProperty(d,
                        window,
                        type,
                        XA_ATOM,
                        32,
                        PropModeReplace,
                        reinterpret_cast<const unsigned char*>(atoms.constData()),
                        static_cast<int>(atoms.size() / sizeof(long)));
    // Window managers read the type when they map a window; openbox reads it again only together with the
    // Motif hints. Writing those back unchanged makes a mapped window's new type count there too.
    const Atom motif = m_session->atom("_MOTIF_WM_HINTS");
    if (const std::optional<QByteArray> hints = m_session->readProperty(window, motif, motif)) {
        XChangeProperty(d,
                        window,
                        motif,
                        motif,
                        32,
                        PropModeReplace,
                        reinterpret_cast<const unsigned char*>(hints->constData()),
                        static_cast<int>(hints->size() / sizeof(long)));
    }
}

PlatformResult ApplicationBarX11::reserve(WindowHandle window, BarEdge edge, const QRect& bounds)
{
    if (window == 0)
        return PlatformResult::failed(QStringLiteral("no window to dock"));
    std::lock_guard lock(m_session->mutex());
    Display* d = m_session->display();
    const int error = m_session->trapErrors([&] {
        if (!m_ownTypes.contains(window)) {
            const Atom type = m_session->atom("_NET_WM_WINDOW_TYPE");
            m_ownTypes.insert(window, m_session->readProperty(window, type, XA_ATOM).value_or(QByteArray()));
            const long dock = static_cast<long>(m_session->atom("_NET_WM_WINDOW_TYPE_DOCK"));
            writeWindowType(window, QByteArray(reinterpret_cast<const char*>(&dock), sizeof dock));
        }
        const QSize desktop(DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d)));
        const Atom partial = m_session->atom("_NET_WM_STRUT_PARTIAL");
        const Atom strut = m_session->atom("_NET_WM_STRUT");
        if (const std::optional<StrutPartial> s = strutFor(edge, bounds, desktop)) {
            XChangeProperty(d,
                            window,
                            partial,
                            XA_CARDINAL,
                            32,
                            PropModeReplace,
                            reinterpret_cast<const unsigned char*>(s->data()),
                            static_cast<int>(s->size()));
            XChangeProperty(d,
                            window,
                            strut,
                            XA_CARDINAL,
                            32,
                            PropModeReplace,
                            reinterpret_cast<const unsigned char*>(s->data()),
                            4);
        } else {
            XDeleteProperty(d, window, partial);
            XDeleteProperty(d, window, strut);
        }
    });
    if (error != 0) {
        m_ownTypes.remove(window);
        return PlatformResult::failed(
            QStringLiteral("X error %1 while docking window 0x%2").arg(error).arg(window, 0, 16));
    }
    return PlatformResult::success();
}

void ApplicationBarX11::release(WindowHandle window)
{
    if (!m_ownTypes.contains(window))
        return;
    const QByteArray ownType = m_ownTypes.take(window);
    std::lock_guard lock(m_session->mutex());
    Display* d = m_session->display();
    // A window that is gone took its reservation with it: the error is of no interest.
    m_session->trapErrors([&] {
        XDeleteProperty(d, window, m_session->atom("_NET_WM_STRUT_PARTIAL"));
        XDeleteProperty(d, window, m_session->atom("_NET_WM_STRUT"));
        writeWindowType(window, ownType);
    });
}

QRect ApplicationBarX11::windowBounds(WindowHandle window)
{
    if (window == 0)
        return {};
    std::lock_guard lock(m_session->mutex());
    Display* d = m_session->display();
    QRect bounds;
    m_session->trapErrors([&] {
        Window root = 0;
        int x = 0, y = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;
        if (!XGetGeometry(d, window, &root, &x, &y, &width, &height, &border, &depth))
            return;
        Window child = 0;
        int rootX = 0, rootY = 0;
        if (XTranslateCoordinates(d, window, root, 0, 0, &rootX, &rootY, &child))
            bounds = QRect(rootX, rootY, static_cast<int>(width), static_cast<int>(height));
    });
    return bounds;
}
