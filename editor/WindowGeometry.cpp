#include "editor/WindowGeometry.h"

#include "layout/WindowFrame.h"

#include <QEvent>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {

// The frame a window had when it was last seen with one.
constexpr const char* kLastFrame = "orvexLastFrame";

// How long to look for a frame after the window was shown: a window manager reparents a window within
// a few tens of milliseconds; none may run at all.
constexpr int kLookIntervalMs = 50;
constexpr int kLooks = 40;

} // namespace

QRect WindowGeometry::Saved(const QWidget& window)
{
    // A hidden window has no frame to tell: the one it had when it was last shown.
    QMargins frame = WindowFrame(window);
    if (frame.isNull())
        frame = window.property(kLastFrame).value<QMargins>();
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
    // One placer per window: a new restore replaces one still looking for the frame.
    for (WindowGeometry* earlier : window.findChildren<WindowGeometry*>(Qt::FindDirectChildrenOnly))
        earlier->deleteLater();
    auto* placer = new WindowGeometry(window, saved, screen);
    placer->setParent(&window);
    placer->place();
    placer->lookForFrame();
}

WindowGeometry::WindowGeometry(QWidget& window, const QRect& saved, const QRect& screen)
    : m_window(&window)
    , m_saved(saved)
    , m_screen(screen)
{}

void WindowGeometry::place()
{
    if (!m_window)
        return;
    // setGeometry places the client area: the frame's corner is worked out here, from the frame the
    // window has now (none before the window manager has told it).
    m_window->setGeometry(Fitted(m_saved, WindowFrame(*m_window), m_screen));
}

bool WindowGeometry::eventFilter(QObject* watched, QEvent* event)
{
    // A hidden window gets its frame once it is shown: the looks start then.
    if (watched == m_window && event->type() == QEvent::Show) {
        m_window->removeEventFilter(this);
        QTimer::singleShot(0, this, &WindowGeometry::lookForFrame);
    }
    return QObject::eventFilter(watched, event);
}

void WindowGeometry::lookForFrame()
{
    if (!m_window) {
        deleteLater();
        return;
    }
    if (!m_window->isVisible()) {
        m_window->installEventFilter(this);
        return;
    }
    const QMargins frame = WindowFrame(*m_window);
    const bool known = !frame.isNull() || m_window->windowFlags().testFlag(Qt::FramelessWindowHint);
    if (known) {
        m_window->setProperty(kLastFrame, QVariant::fromValue(frame));
        place();
        deleteLater();
        return;
    }
    if (++m_looks > kLooks) {
        deleteLater(); // no window manager draws a frame: the first placement stands
        return;
    }
    QTimer::singleShot(kLookIntervalMs, this, &WindowGeometry::lookForFrame);
}
