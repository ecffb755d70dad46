#include "keyboard/placement/TApplicationBarMarker.h"

#include "common/WindowFrame.h"
#include "keyboard/KeyboardLog.h"
#include "layout/TOXLayoutOptionContainer.h"
#include "platform/ApplicationBar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

BarEdge barEdgeOf(int align)
{
    switch (align) {
    case alTop:
        return BarEdge::Top;
    case alLeft:
        return BarEdge::Left;
    case alRight:
        return BarEdge::Right;
    default:
        return BarEdge::Bottom;
    }
}

} // namespace

TApplicationBarMarker::TApplicationBarMarker(ApplicationBar& bar, QWidget& owner)
    : m_bar(bar)
    , m_owner(owner)
{
    m_owner.installEventFilter(this);
    m_settle.setSingleShot(true);
    m_settle.setInterval(100);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        if (m_registered && m_owner.internalWinId())
            reserveForOwner(true);
    });
}

TApplicationBarMarker::~TApplicationBarMarker()
{
    Deactivate();
}

QRect TApplicationBarMarker::screen() const
{
    if (screenRect)
        return screenRect();
    const QScreen* s = m_owner.screen() ? m_owner.screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

QRect TApplicationBarMarker::GrantedRect() const
{
    const QRect screen = this->screen();
    // The whole window goes to the edge: its frame too, where the window manager draws one.
    QRect r = m_owner.geometry().marginsAdded(WindowFrame(m_owner));
    r.setWidth(std::min(r.width(), screen.width()));
    r.setHeight(std::min(r.height(), screen.height()));
    const int left = std::clamp(r.left(), screen.left(), screen.right() + 1 - r.width());
    const int top = std::clamp(r.top(), screen.top(), screen.bottom() + 1 - r.height());
    switch (barEdgeOf(m_screenEdge)) {
    case BarEdge::Top:
        r.moveTo(left, screen.top());
        break;
    case BarEdge::Left:
        r.moveTo(screen.left(), top);
        break;
    case BarEdge::Right:
        r.moveTo(screen.right() + 1 - r.width(), top);
        break;
    case BarEdge::Bottom:
        r.moveTo(left, screen.bottom() + 1 - r.height());
        break;
    }
    return r;
}

void TApplicationBarMarker::Activate()
{
    if (m_registered)
        return;
    m_granted = GrantedRect();
    m_registered = true;
    SetPos();
}

void TApplicationBarMarker::MoveToEdge(int edge)
{
    m_screenEdge = edge;
    if (!m_registered)
        return;
    m_granted = GrantedRect();
    SetPos();
}

void TApplicationBarMarker::Deactivate()
{
    if (!m_registered)
        return;
    m_registered = false;
    m_settle.stop();
    m_asked.clear();
    if (const WId id = m_owner.internalWinId())
        m_bar.release(id);
}

void TApplicationBarMarker::SetPos()
{
    if (!m_registered)
        return;
    MoveToPos();
    // The move above reserved the edge already when it changed the bounds; this covers the window
    // that was in place (and the first reservation, which also makes it a docked window).
    m_owner.winId(); // the first reservation needs the native window
    reserveForOwner(false);
    m_settle.start();
}

void TApplicationBarMarker::reserveForOwner(bool settled)
{
    const WId id = m_owner.internalWinId();
    // Qt's geometry can stay behind the window's real place: a window manager may move the frame after
    // mapping without telling the client. The window system's answer counts where it has one.
    const QRect real = m_owner.isVisible() ? m_bar.windowBounds(id) : QRect();
    if (settled && real.isValid()) {
        if (real == m_owner.geometry()) {
            m_asked.clear();
        } else if (!underWay(real)) {
            // Once the window has stopped moving, Qt is told where it is (which moves nothing), or the
            // side buttons, which place the window from Qt's geometry, would take it for being elsewhere.
            // Never a place the window is only passing through, or that it has not left yet: on a busy
            // machine the window manager carries out a move long after it was asked for, and taking the
            // old place for the real one would undo the move.
            m_asked.clear();
            m_owner.setGeometry(real);
        }
    }
    QRect bounds = (real.isValid() ? real : m_owner.geometry()).marginsAdded(WindowFrame(m_owner));
    // The keyboard's placements keep a docked window within half the screen; a window made deeper
    // (its frame dragged) still leaves the other windows half of it.
    const QRect screen = this->screen();
    const int halfWidth = screen.width() / 2;
    const int halfHeight = screen.height() / 2;
    switch (barEdgeOf(m_screenEdge)) {
    case BarEdge::Top:
        bounds.setHeight(std::min(bounds.height(), halfHeight));
        break;
    case BarEdge::Bottom:
        bounds.setTop(std::max(bounds.top(), bounds.bottom() + 1 - halfHeight));
        break;
    case BarEdge::Left:
        bounds.setWidth(std::min(bounds.width(), halfWidth));
        break;
    case BarEdge::Right:
        bounds.setLeft(std::max(bounds.left(), bounds.right() + 1 - halfWidth));
        break;
    }
    const PlatformResult result = m_bar.reserve(id, barEdgeOf(m_screenEdge), bounds);
    if (!result.ok())
        qCWarning(lcKeyboard).noquote() << "application bar:" << result.message;
}

void TApplicationBarMarker::rememberAsked()
{
    if (!m_owner.isVisible())
        return;
    if (m_asked.isEmpty()) {
        // Qt's request has not reached the window manager yet: the window system still tells the old place.
        const QRect before = m_bar.windowBounds(m_owner.internalWinId());
        if (!before.isValid())
            return;
        m_asked.append(before);
    }
    m_asked.append(m_owner.geometry());
}

bool TApplicationBarMarker::underWay(const QRect& real) const
{
    // A move and a resize are carried out one after the other: any place asked for with any size.
    const auto samePlace = [&](const QRect& r) {
        return r.topLeft() == real.topLeft();
    };
    const auto sameSize = [&](const QRect& r) {
        return r.size() == real.size();
    };
    return std::any_of(m_asked.begin(), m_asked.end(), samePlace)
           && std::any_of(m_asked.begin(), m_asked.end(), sameSize);
}

void TApplicationBarMarker::WindowSystemConfigured()
{
    if (m_registered && m_owner.internalWinId())
        reserveForOwner(true);
}

void TApplicationBarMarker::MoveToPos()
{
    const QMargins frame = WindowFrame(m_owner);
    if (!m_granted.isValid() || m_owner.geometry().marginsAdded(frame) == m_granted)
        return;
    m_owner.resize(m_granted.size().shrunkBy(frame));
    m_owner.move(m_granted.topLeft());
}

bool TApplicationBarMarker::eventFilter(QObject* watched, QEvent* event)
{
    if (m_registered && watched == &m_owner && (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        && m_owner.internalWinId()) {
        // The program's own moves come as events that are not spontaneous, before they are carried out.
        if (!event->spontaneous())
            rememberAsked();
        reserveForOwner(false);
        m_settle.start();
    }
    return QObject::eventFilter(watched, event);
}
