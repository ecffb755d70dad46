#include "common/FramedPlacement.h"

#include "common/WindowFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <utility>

// Only the X protocol's event structures and constants: nothing of libxcb is called (or linked), the
// events come from Qt's own connection.
#include <xcb/xcb.h>

namespace {

// The window an X event of interest tells about; none for every other event.
xcb_window_t windowOfFrameEvent(const xcb_generic_event_t& event)
{
    switch (event.response_type & ~0x80) {
    case XCB_PROPERTY_NOTIFY:
        return reinterpret_cast<const xcb_property_notify_event_t&>(event).window;
    case XCB_CONFIGURE_NOTIFY:
        return reinterpret_cast<const xcb_configure_notify_event_t&>(event).window;
    case XCB_REPARENT_NOTIFY:
        return reinterpret_cast<const xcb_reparent_notify_event_t&>(event).window;
    default:
        return XCB_WINDOW_NONE;
    }
}

} // namespace

FramedPlacement::FramedPlacement(QWidget& window, Placer placer, QObject* parent)
    : QObject(parent)
    , m_window(&window)
    , m_placer(std::move(placer))
{
    window.installEventFilter(this);
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installNativeEventFilter(this);
    if (window.isVisible()) {
        watchNativeWindow();
        // Made for a window already mapped: its frame is known now.
        if (m_handle && m_handle->isExposed()) {
            m_mapped = true;
            m_frame = WindowFrame(window);
        }
    }
}

FramedPlacement::~FramedPlacement()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

void FramedPlacement::Place()
{
    if (!m_window)
        return;
    if (m_mapped && m_window->isVisible()) {
        placeWith(WindowFrame(*m_window));
        return;
    }
    m_placed = false;
    if (m_placer)
        m_placer(m_frame);
}

void FramedPlacement::watchNativeWindow()
{
    QWindow* handle = m_window ? m_window->windowHandle() : nullptr;
    if (handle != m_handle) {
        if (m_handle)
            m_handle->removeEventFilter(this);
        m_handle = handle;
        if (m_handle)
            m_handle->installEventFilter(this);
    }
}

bool FramedPlacement::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
            // A window manager gives a window its frame anew each time it is shown (it lets go of a
            // hidden one).
            m_mapped = false;
            m_placed = false;
            watchNativeWindow();
            break;
        case QEvent::WinIdChange:
            watchNativeWindow();
            break;
        default:
            break;
        }
    } else if (watched == m_handle && event->type() == QEvent::Expose) {
        // The first expose after the show is the map: Qt has handled the window manager's events that
        // came before it, so the frame it reads now is the one the window manager has built.
        if (!m_mapped && m_handle->isExposed() && m_window && m_window->isVisible())
            framed();
    }
    return QObject::eventFilter(watched, event);
}

bool FramedPlacement::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    // The native window is looked up each time: Qt makes it anew for some changes of the window's flags.
    // (winId() would make one where there is none.)
    if (!m_mapped || !m_handle || !m_handle->handle() || eventType != "xcb_generic_event_t")
        return false;
    const auto& event = *static_cast<const xcb_generic_event_t*>(message);
    if (windowOfFrameEvent(event) != m_handle->winId())
        return false;
    if ((event.response_type & ~0x80) == XCB_CONFIGURE_NOTIFY)
        m_configured = true;
    // Qt handles the event after this filter (that is when it marks the frame to be read anew): the look
    // follows from the event loop, once for all the events that came meanwhile.
    if (!std::exchange(m_lookQueued, true))
        QMetaObject::invokeMethod(this, &FramedPlacement::lookAgain, Qt::QueuedConnection);
    return false;
}

void FramedPlacement::lookAgain()
{
    m_lookQueued = false;
    frameMayHaveChanged();
    if (std::exchange(m_configured, false) && m_mapped)
        emit Configured();
}

void FramedPlacement::framed()
{
    m_mapped = true;
    placeWith(WindowFrame(*m_window));
}

void FramedPlacement::frameMayHaveChanged()
{
    if (!m_mapped || !m_window || !m_window->isVisible())
        return;
    const QMargins frame = WindowFrame(*m_window);
    if (m_placed && frame == m_frame)
        return;
    placeWith(frame);
}

void FramedPlacement::placeWith(const QMargins& frame)
{
    m_frame = frame;
    if (m_placer)
        m_placer(frame);
    m_placed = true;
    emit Placed(frame);
}
