#include "editor/WindowGeometry.h"

#include "common/FramedPlacement.h"
#include "common/WindowFrame.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace vexedit {

QRect WindowGeometry::Saved(const QWidget& window)
{
    const WindowGeometry* geometry = of(window);
    if (geometry && geometry->m_pending)
        return geometry->m_wanted(geometry->m_placement->Frame());
    // A hidden window has no frame to tell: the one it had when it was last shown.
    const QMargins frame = geometry ? geometry->m_placement->Frame() : WindowFrame(window);
    const QRect client = window.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), client.width(), client.height()};
}

QRect WindowGeometry::Fitted(const QRect& saved, const QMargins& frame, const QRect& screen)
{
    const int extraWidth = frame.left() + frame.right();
    const int extraHeight = frame.top() + frame.bottom();
    if (screen.isEmpty())
        return saved.translated(frame.left(), frame.top());
    const int width = std::clamp(saved.width(), 1, std::max(1, screen.width() - extraWidth));
    const int height = std::clamp(saved.height(), 1, std::max(1, screen.height() - extraHeight));
    const int outerWidth = width + extraWidth;
    const int outerHeight = height + extraHeight;
    // The outer corner: where it was saved, moved so that the whole frame is on the screen.
    const int left = std::clamp(saved.left(), screen.left(), std::max(screen.left(), screen.right() + 1 - outerWidth));
    const int top = std::clamp(saved.top(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - outerHeight));
    return {left + frame.left(), top + frame.top(), width, height};
}

void WindowGeometry::Restore(QWidget& window, const QRect& saved, const QRect& screen)
{
    Restore(
        window,
        [saved](const QMargins&) {
            return saved;
        },
        screen);
}

void WindowGeometry::Restore(QWidget& window, const Wanted& wanted, const QRect& screen)
{
    WindowGeometry* geometry = of(window);
    if (!geometry)
        geometry = new WindowGeometry(window);
    geometry->m_wanted = wanted;
    geometry->m_screen = screen;
    geometry->m_pending = true;
    geometry->m_placement->Place();
}

const FramedPlacement* WindowGeometry::Placement(const QWidget& window)
{
    const WindowGeometry* geometry = of(window);
    return geometry ? geometry->m_placement : nullptr;
}

WindowGeometry::WindowGeometry(QWidget& window)
    : QObject(&window)
    , m_window(window)
    , m_placement(new FramedPlacement(
          window,
          [this](const QMargins& frame) {
              place(frame);
          },
          this))
{
    connect(m_placement, &FramedPlacement::Placed, this, [this] {
        m_pending = false;
    });
    window.installEventFilter(this);
}

bool WindowGeometry::eventFilter(QObject* watched, QEvent* event)
{
    // Where the window is as it goes (with the frame it has now) is where it comes back when shown again.
    if (watched == &m_window && event->type() == QEvent::Hide && !m_pending) {
        const QRect bounds = Saved(m_window);
        m_wanted = [bounds](const QMargins&) {
            return bounds;
        };
        m_pending = true;
    }
    return QObject::eventFilter(watched, event);
}

WindowGeometry* WindowGeometry::of(const QWidget& window)
{
    return window.findChild<WindowGeometry*>(QString(), Qt::FindDirectChildrenOnly);
}

void WindowGeometry::place(const QMargins& frame)
{
    // Only the restore: a window the user has moved since, hidden and shown again, stays where he put it
    // (the window manager frames it around the same inside).
    if (!m_pending || !m_wanted)
        return;
    // setGeometry places the client area: the frame's corner is worked out here, from the frame.
    m_window.setGeometry(Fitted(m_wanted(frame), frame, m_screen));
}

} // namespace vexedit
