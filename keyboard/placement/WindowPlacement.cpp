#include "keyboard/placement/WindowPlacement.h"

#include "common/FramedPlacement.h"
#include "common/WindowFrame.h"
#include "keyboard/KeyboardLog.h"
#include "keyboard/KeyboardOptions.h"
#include "keyboard/placement/FitOnScreen.h"
#include "keyboard/placement/TApplicationBarMarker.h"
#include "keyboard/placement/UsableBounds.h"
#include "keyboard/windows/NoFocusWindow.h"
#include "keyboard/windows/SideButtonBar.h"
#include "layout/TOXLayoutOptionContainer.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

WindowPlacement::WindowPlacement(QWidget& window,
                                 SideButtonBar& sideButtons,
                                 const TOXLayoutOptionContainer& layoutOptions)
    : m_window(window)
    , m_sideButtons(sideButtons)
    , m_layoutOptions(layoutOptions)
    , m_framed(std::make_unique<FramedPlacement>(window, [this](const QMargins& frame) {
        fitToFrame(frame);
    }))
{}

WindowPlacement::~WindowPlacement() = default;

void WindowPlacement::SetApplicationBar(TApplicationBarMarker* marker)
{
    QObject::disconnect(m_framed.get(), &FramedPlacement::Configured, nullptr, nullptr);
    m_appBar = marker;
    // The reservation follows where the window system says the window is, also after a move that Qt
    // reports nothing of (the place it believed already).
    if (m_appBar)
        QObject::connect(
            m_framed.get(), &FramedPlacement::Configured, m_appBar, &TApplicationBarMarker::WindowSystemConfigured);
}

QRect WindowPlacement::ScreenRect() const
{
    if (screenRect)
        return screenRect();
    const QScreen* s = m_window.screen() ? m_window.screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

namespace {

bool isEdge(int align)
{
    return align == alTop || align == alBottom || align == alLeft || align == alRight;
}

} // namespace

void WindowPlacement::SetBounds(const QRect& bounds)
{
    place(usable(
        bounds, m_barWanted && m_appBar ? m_appBar->ScreenEdge() : alNone, QStringLiteral("von außen verlangt")));
}

void WindowPlacement::PlaceClientBounds(const QRect& client)
{
    // The window's own placement knows windows of fixed size; it places the outer corner.
    SetBounds(client.translated(m_window.pos() - m_window.geometry().topLeft()));
}

QRect WindowPlacement::usable(const QRect& bounds, int dockEdge, const QString& cause)
{
    const QSize frame = FrameExtra();
    const QRect outer(bounds.topLeft(), bounds.size() + frame);
    QStringList reasons;
    const QRect fitted = UsableBounds(outer, ScreenRect(), KeyboardOptions::MinimumSize + frame, dockEdge, &reasons);
    if (reasons.isEmpty())
        return bounds;
    const QRect result(fitted.topLeft(), fitted.size() - frame);
    reportCorrection(bounds, result, cause, reasons);
    return result;
}

void WindowPlacement::reportCorrection(const QRect& asked,
                                       const QRect& result,
                                       const QString& cause,
                                       const QStringList& reasons)
{
    const QString text = QStringLiteral("Tastaturfenster %1×%2 bei %3/%4 (%5): %6; es wird %7×%8 bei %9/%10.")
                             .arg(asked.width())
                             .arg(asked.height())
                             .arg(asked.x())
                             .arg(asked.y())
                             .arg(cause, reasons.join(QStringLiteral(", ")))
                             .arg(result.width())
                             .arg(result.height())
                             .arg(result.x())
                             .arg(result.y());
    // One placement may pass the same bounds more than once (the alignment, then the layout's ratio).
    if (text != std::exchange(m_lastCorrection, text))
        qCWarning(lcKeyboard).noquote() << text;
}

void WindowPlacement::place(const QRect& bounds)
{
    if (m_fixedSize)
        m_window.setFixedSize(bounds.size());
    // A top-level widget's move places its outer corner: the frame's where the window manager draws one,
    // so that a title bar stays on the screen (the window manager places it so even before the window is
    // mapped).
    m_window.resize(bounds.size());
    m_window.move(bounds.topLeft());
    m_placedFrame = FrameExtra();
    m_framed->Place();
}

bool WindowPlacement::IsPlaced() const
{
    return m_framed->IsPlaced();
}

void WindowPlacement::fitToFrame(const QMargins& frame)
{
    if (!m_window.isVisible())
        return;
    const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize grown = extra - m_placedFrame;
    if (grown.isNull())
        return;
    const QRect screen = ScreenRect();
    const QRect outer = m_window.geometry().marginsAdded(frame);
    // The window as it was placed, with the frame then known.
    const QRect placed(outer.topLeft(), outer.size() - grown);
    const auto fit =
        [](int placedStart, int placedEnd, int screenStart, int screenEnd, int grow, int& start, int& length) {
            const bool atStart = placedStart <= screenStart;
            const bool atEnd = placedEnd >= screenEnd;
            if (atStart && atEnd)
                length -= grow;
            else if (atEnd)
                start -= grow;
        };
    int x = outer.x(), width = m_window.width(), y = outer.y(), height = m_window.height();
    fit(placed.left(), placed.right(), screen.left(), screen.right(), grown.width(), x, width);
    fit(placed.top(), placed.bottom(), screen.top(), screen.bottom(), grown.height(), y, height);
    m_placedFrame = extra;
    // The client area's place from the frame the window system has just told: the widget's own idea of
    // its frame may still be the one it had at its last move.
    const QRect client(x + frame.left(), y + frame.top(), std::max(width, 1), std::max(height, 1));
    if (m_fixedSize)
        m_window.setFixedSize(client.size());
    m_window.setGeometry(client);
}

QSize WindowPlacement::FrameExtra() const
{
    const QMargins frame = WindowFrame(m_window);
    return {frame.left() + frame.right(), frame.top() + frame.bottom()};
}

QRect WindowPlacement::FreeBounds(QStringList* problems) const
{
    return FitOnScreen(m_stored, ScreenRect(), KeyboardOptions::MinimumSize, problems);
}

void WindowPlacement::ApplyOptions(const KeyboardOptions& o, bool activatable, QStringList* problems)
{
    ApplyBorderStyle(o.KeyboardMoveAble, o.KeyboardResizeAble, activatable);
    m_stored = QRect(o.Left, o.Top, o.Width, o.ClientHeight);
    m_screenAlign = o.ScreenAlign;
    // Reported once, at the start: later layouts placed freely fit the same bounds again.
    if (problems && m_screenAlign == alNone)
        FreeBounds(problems);
    SetScreenAlign(m_screenAlign);
}

void WindowPlacement::SetScreenAlign(int align)
{
    m_currentAlign = align;
    const QRect screen = ScreenRect();
    if (!isEdge(align)) {
        place(FreeBounds());
        return;
    }
    const QSize frame = FrameExtra();
    const bool alongTopOrBottom = align == alTop || align == alBottom;
    const QSize size = alongTopOrBottom ? QSize(screen.width() - frame.width(), m_stored.height())
                                        : QSize(m_stored.width(), screen.height() - frame.height());
    const QString cause = alongTopOrBottom ? QStringLiteral("\"ClientHeight\" = %1").arg(m_stored.height())
                                           : QStringLiteral("\"Width\" = %1").arg(m_stored.width());
    placeAtEdge(align, size, cause);
}

void WindowPlacement::placeAtEdge(int edge, const QSize& size, const QString& cause)
{
    const QRect screen = ScreenRect();
    const QSize frame = FrameExtra();
    // At the edge: the window's outer corner for a client area of that size.
    const auto atEdge = [&](const QSize& client) {
        QRect bounds(screen.topLeft(), client);
        if (edge == alBottom)
            bounds.moveTop(screen.bottom() + 1 - client.height() - frame.height());
        else if (edge == alRight)
            bounds.moveLeft(screen.right() + 1 - client.width() - frame.width());
        return bounds;
    };
    // Sized first: the edge's position comes from the size the window really gets. The size is made
    // usable at the screen's corner (the edge's own place may lie off the screen for a size asked too
    // large); what changed is told with the places at the edge, where the window really goes.
    const int dockEdge = m_appBarActive ? edge : alNone;
    const QRect outer(screen.topLeft(), size + frame);
    QStringList reasons;
    const QSize usableSize =
        UsableBounds(outer, screen, KeyboardOptions::MinimumSize + frame, dockEdge, &reasons).size() - frame;
    const QRect bounds = atEdge(usableSize);
    if (!reasons.isEmpty())
        reportCorrection(atEdge(size), bounds, cause, reasons);
    place(bounds);
}

void WindowPlacement::ApplyLayoutPlacement()
{
    const int align = m_layoutOptions.Align;
    if (align != alNone) {
        SetScreenAlign(align);
        const double r = m_layoutOptions.AspectRatio;
        if (r > 0) {
            // A ratio far from 1 would give sizes beyond any screen (and beyond int); the placement
            // then keeps the window on the screen.
            const auto size = [](double v) {
                return static_cast<int>(std::clamp(std::nearbyint(v), 1.0, 100000.0));
            };
            const QString cause = QStringLiteral("Seitenverhältnis %1 des Layouts").arg(r);
            const QSize now = m_window.size();
            if (m_currentAlign == alLeft || m_currentAlign == alRight)
                placeAtEdge(m_currentAlign, {size(now.height() * r), now.height()}, cause);
            else if (isEdge(m_currentAlign))
                placeAtEdge(m_currentAlign, {now.width(), size(now.width() / r)}, cause);
            else
                place(usable({m_window.pos(), QSize(now.width(), size(now.width() / r))}, alNone, cause));
        }
    } else {
        place(FreeBounds());
    }
    ArrangeSideButtons();
    // A freely placed layout stays where it was placed: it docks nowhere, whatever alignment the load
    // started from.
    dockAt(align != alNone ? m_currentAlign : alNone);
    if (onPlaced)
        onPlaced();
}

bool WindowPlacement::alongTopOrBottom() const
{
    return m_currentAlign == alNone || m_currentAlign == alTop || m_currentAlign == alBottom
           || m_currentAlign == alCustom;
}

void WindowPlacement::ArrangeSideButtons()
{
    m_sideButtons.Arrange(m_window.height(), alongTopOrBottom());
}

void WindowPlacement::MoveUp()
{
    const QRect screen = ScreenRect();
    const bool vertical = alongTopOrBottom();
    if (vertical)
        m_window.move(m_window.x(), screen.top());
    else
        m_window.move(screen.left(), m_window.y());
    // The edge changes with the button; the alignment stays what the layout made it.
    if (m_appBarActive)
        dockAt(isEdge(m_currentAlign) ? (vertical ? alTop : alLeft) : alNone);
}

void WindowPlacement::MoveDown()
{
    const QRect screen = ScreenRect();
    const bool vertical = alongTopOrBottom();
    if (vertical)
        m_window.move(m_window.x(), screen.bottom() + 1 - m_window.height() - FrameExtra().height() - 1);
    else
        m_window.move(screen.right() + 1 - m_window.width() - FrameExtra().width() - 1, m_window.y());
    if (m_appBarActive)
        dockAt(isEdge(m_currentAlign) ? (vertical ? alBottom : alRight) : alNone);
}

void WindowPlacement::dockAt(int edge)
{
    if (!m_appBar)
        return;
    m_barWanted = m_appBarActive && isEdge(edge);
    if (!m_barWanted) {
        m_appBar->Deactivate();
        return;
    }
    if (m_appBar->Registered()) {
        m_appBar->MoveToEdge(edge);
        return;
    }
    m_appBar->SetScreenEdge(edge);
    // A hidden window reserves nothing; it docks when it is shown.
    if (m_window.isVisible())
        m_appBar->Activate();
}

void WindowPlacement::WindowShown()
{
    if (m_appBar && m_appBarActive && m_barWanted && !m_appBar->Registered())
        m_appBar->Activate();
}

void WindowPlacement::WindowHidden()
{
    if (m_appBar)
        m_appBar->Deactivate();
}

void WindowPlacement::GiveUpApplicationBar()
{
    m_barWanted = false;
    if (m_appBar)
        m_appBar->Deactivate();
}

void WindowPlacement::MoveToEdge(int edge)
{
    const QRect screen = ScreenRect();
    switch (edge) {
    case alLeft:
        m_window.move(screen.left(), m_window.y());
        break;
    case alTop:
        m_window.move(m_window.x(), screen.top());
        break;
    case alRight:
        m_window.move(screen.right() + 1 - m_window.width() - FrameExtra().width(), m_window.y());
        break;
    case alBottom:
        m_window.move(m_window.x(), screen.bottom() + 1 - m_window.height() - FrameExtra().height());
        break;
    default:
        return;
    }
    // The reservation goes with the window, as for the side buttons: a bar along the top or bottom moves
    // to the top or bottom edge it was sent to, a bar at a side to the left or right one. A move along
    // the bar's own edge keeps it there (the reservation follows the window's new bounds).
    const bool towardsTopOrBottom = edge == alTop || edge == alBottom;
    if (m_appBarActive && isEdge(m_currentAlign) && towardsTopOrBottom == alongTopOrBottom())
        dockAt(edge);
}

void WindowPlacement::BeginLayoutLoad()
{
    m_alignBeforeLoad = m_currentAlign;
    m_currentAlign = m_screenAlign;
}

void WindowPlacement::CancelLayoutLoad()
{
    m_currentAlign = m_alignBeforeLoad;
}

void WindowPlacement::ApplyBorderStyle(bool moveAble, bool resizeAble, bool activatable)
{
    Qt::WindowFlags flags = Qt::Tool | Qt::WindowStaysOnTopHint;
    if (!moveAble)
        flags |= Qt::FramelessWindowHint;
    const bool visible = m_window.isVisible();
    const QRect bounds(m_window.pos(), m_window.size());
    // The window is made anew with the new flags; without AutoActivate it never takes the focus.
    if (activatable)
        m_window.setWindowFlags(flags);
    else
        NoFocusWindow::prepare(m_window, flags);
    m_fixedSize = moveAble && !resizeAble;
    if (!m_fixedSize) {
        m_window.setMinimumSize(0, 0);
        m_window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    place(bounds);
    if (visible)
        m_window.show();
}

void WindowPlacement::ApplyBorderStyle(bool moveAble, bool resizeAble)
{
    ApplyBorderStyle(moveAble, resizeAble, m_activatable);
}

void WindowPlacement::ApplyNoActivateStyle()
{
    ApplyNoActivateStyle(m_activatable);
}

void WindowPlacement::SetActivatable(bool activatable)
{
    m_activatable = activatable;
    m_window.setAttribute(Qt::WA_X11DoNotAcceptFocus, !activatable);
    // Changing the widget's flags would recreate (and hide) a shown window: a live window gets the
    // flag on its native window.
    if (QWindow* w = m_window.windowHandle())
        w->setFlag(Qt::WindowDoesNotAcceptFocus, !activatable);
    else
        m_window.setWindowFlag(Qt::WindowDoesNotAcceptFocus, !activatable);
}

void WindowPlacement::ApplyNoActivateStyle(bool activatable)
{
    if (activatable)
        return;
    m_window.setAttribute(Qt::WA_X11DoNotAcceptFocus, true);
    if (QWindow* w = m_window.windowHandle())
        w->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    applyTransparency();
}

void WindowPlacement::SetTransparency(int alpha)
{
    m_transparency = alpha;
    applyTransparency();
}

void WindowPlacement::applyTransparency()
{
    const qreal opacity = m_transparency >= 255 ? 1.0 : m_transparency / 255.0;
    m_window.setWindowOpacity(opacity);
    for (QWidget* w : m_companions) {
        if (w)
            w->setWindowOpacity(opacity);
    }
}
