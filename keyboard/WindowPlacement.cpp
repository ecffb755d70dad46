/*
 * Places the keyboard's top-level widget on its screen, either freely from stored bounds fitted to
 * the screen or docked along one edge, and corrects that placement once the window manager reports
 * the frame it adds. ApplyOptions sets the border style, the stored bounds and the alignment, and
 * ApplyLayoutPlacement then applies a layout's own alignment and aspect ratio, arranges the side
 * buttons and docks the application bar. Bounds passed to SetBounds give the outer top-left and
 * the client size. FrameMayHaveChanged compares the frame with the one recorded at the last
 * SetBounds. BeginLayoutLoad and CancelLayoutLoad save and restore the current alignment around a
 * layout load.
 */
#include "keyboard/WindowPlacement.h"

#include "keyboard/FitOnScreen.h"
#include "keyboard/KeyboardOptions.h"
#include "keyboard/SideButtonBar.h"
#include "keyboard/TApplicationBarMarker.h"
#include "keyboard/WindowFrame.h"
#include "layout/TOXLayoutOptionContainer.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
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
{}

QRect WindowPlacement::ScreenRect() const
{
    // A set screenRect callback takes precedence over the widget's own screen.
    if (screenRect)
        return screenRect();
    const QScreen* s = m_window.screen() ? m_window.screen() : QGuiApplication::primaryScreen();
    // With no screen at all, the bounds default to 1024 by 768 at the origin.
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

void WindowPlacement::SetBounds(const QRect& bounds)
{
    // The fixed size goes first: setFixedSize sets both minimum and maximum, and a resize beyond
    // the old ones would be clamped.
    if (m_fixedSize)
        m_window.setFixedSize(bounds.size());
    // A top-level widget's move places its outer corner: the frame's where the window manager draws one,
    // so that a title bar stays on the screen (the window manager places it so even before the window is
    // mapped).
    m_window.resize(bounds.size());
    m_window.move(bounds.topLeft());
    // Records the frame known at this placement, for FrameMayHaveChanged to measure growth
    // against, and restarts its retry count.
    m_placedFrame = FrameExtra();
    m_frameLooks = 0;
}

void WindowPlacement::FrameMayHaveChanged()
{
    // Only a shown window has a frame to measure.
    if (!m_window.isVisible())
        return;
    const QMargins frame = WindowFrame(m_window);
    const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
    if (extra.isNull() && !m_window.windowFlags().testFlag(Qt::FramelessWindowHint)) {
        // The window manager has not told its frame yet, and it need not move the window again when it
        // does: look again shortly, for a while.
        if (m_frameLooks++ < 40) {
            // Retries every 50 ms, at most 40 times, so for about two seconds after each
            // SetBounds, which resets the count.
            QTimer::singleShot(50, &m_window, [this] {
                FrameMayHaveChanged();
            });
        }
        return;
    }
    // Growth since placement: placed with no known frame (0,0) and now 2+2 wide and 30+2 tall
    // gives grown (4,32); zero means the placement already allowed for this frame.
    const QSize grown = extra - m_placedFrame;
    if (grown.isNull())
        return;
    const QRect screen = ScreenRect();
    const QRect outer = m_window.geometry().marginsAdded(frame);
    // The window as it was placed, with the frame then known.
    const QRect placed(outer.topLeft(), outer.size() - grown);
    // Per axis, a window that spanned the whole screen shrinks by the growth so its outer edges
    // still fit, and one that touched only the far edge moves back by it to stay flush; any other
    // keeps its place and size. For example, with screen right 1919, placed right 1919 and left
    // 100, x drops by 4.
    const auto fit =
        [](int placedStart, int placedEnd, int screenStart, int screenEnd, int grow, int& start, int& length) {
            const bool atStart = placedStart <= screenStart;
            const bool atEnd = placedEnd >= screenEnd;
            if (atStart && atEnd)
                length -= grow;
            else if (atEnd)
                start -= grow;
        };
    // x and y are the outer corner; width and height are client sizes.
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
    // The stored free bounds, fitted into the current screen with the options' minimum size;
    // problems is passed on.
    return FitOnScreen(m_stored, ScreenRect(), KeyboardOptions::MinimumSize, problems);
}

void WindowPlacement::ApplyOptions(const KeyboardOptions& o, bool activatable, QStringList* problems)
{
    // Border style goes first because it sets m_fixedSize, which the SetBounds calls inside
    // SetScreenAlign read.
    ApplyBorderStyle(o.KeyboardMoveAble, o.KeyboardResizeAble, activatable);
    // The stored height is the client height; left and top are the outer corner.
    m_stored = QRect(o.Left, o.Top, o.Width, o.ClientHeight);
    m_screenAlign = o.ScreenAlign;
    // Reported once, at the start: later layouts placed freely fit the same bounds again.
    if (problems && m_screenAlign == alNone)
        FreeBounds(problems);
    SetScreenAlign(m_screenAlign);
}

void WindowPlacement::SetScreenAlign(int align)
{
    // Edge alignments span the screen along that edge, minus the frame extra so the outer window
    // fits, and keep the stored client size across it. For example, alBottom on a screen with top
    // 0 and bottom 1079, client height 300 and frame height 32 puts the outer top at 1080 - 300 -
    // 32 = 748.
    m_currentAlign = align;
    const QRect screen = ScreenRect();
    const int width = m_stored.width();
    const int clientHeight = m_stored.height();
    const QSize frame = FrameExtra();
    switch (align) {
    case alTop:
        SetBounds({screen.left(), screen.top(), screen.width() - frame.width(), clientHeight});
        break;
    case alBottom:
        SetBounds({screen.left(),
                   screen.bottom() + 1 - clientHeight - frame.height(),
                   screen.width() - frame.width(),
                   clientHeight});
        break;
    case alLeft:
        SetBounds({screen.left(), screen.top(), width, screen.height() - frame.height()});
        break;
    case alRight:
        SetBounds({screen.right() + 1 - width - frame.width(), screen.top(), width, screen.height() - frame.height()});
        break;
    default:
        // alNone and every value not listed above, alCustom included, use the fitted stored
        // bounds.
        SetBounds(FreeBounds());
        break;
    }
}

void WindowPlacement::ApplyLayoutPlacement()
{
    // A layout's own alignment decides here; alNone places the window freely.
    const int align = m_layoutOptions.Align;
    if (align != alNone) {
        SetScreenAlign(align);
        const double r = m_layoutOptions.AspectRatio;
        // The ratio is width over height. Left and right keep the height and derive the width,
        // while the others keep the width and derive the height; for example, width 1000 with r
        // 2.5 gives height 400.
        if (r > 0) {
            const QRect screen = ScreenRect();
            const QSize frame = FrameExtra();
            // A ratio far from 1 would give sizes beyond any screen (and beyond int).
            const auto size = [](double v) {
                return static_cast<int>(std::clamp(std::nearbyint(v), 1.0, 100000.0));
            };
            switch (m_currentAlign) {
            case alLeft:
                SetBounds({m_window.x(), m_window.y(), size(m_window.height() * r), m_window.height()});
                break;
            // Right and bottom recompute the outer corner so that the resized window still meets
            // the far screen edge.
            case alRight: {
                const int w = size(m_window.height() * r);
                SetBounds({screen.right() + 1 - w - frame.width(), m_window.y(), w, m_window.height()});
                break;
            }
            case alBottom: {
                const int h = size(m_window.width() / r);
                SetBounds({m_window.x(), screen.bottom() + 1 - h - frame.height(), m_window.width(), h});
                break;
            }
            default:
                SetBounds({m_window.x(), m_window.y(), m_window.width(), size(m_window.width() / r)});
                break;
            }
        }
    } else {
        SetBounds(FreeBounds());
    }
    // The side buttons follow the final height and orientation.
    ArrangeSideButtons();
    // A freely placed layout stays where it was placed: it docks nowhere, whatever alignment the load
    // started from.
    dockAt(align != alNone ? m_currentAlign : alNone);
    // onPlaced, when set, runs after every layout placement.
    if (onPlaced)
        onPlaced();
}

namespace {

bool isEdge(int align)
{
    return align == alTop || align == alBottom || align == alLeft || align == alRight;
}

} // namespace

bool WindowPlacement::alongTopOrBottom() const
{
    // alCustom counts as horizontal like alNone, both for the side buttons and for the move
    // buttons.
    return m_currentAlign == alNone || m_currentAlign == alTop || m_currentAlign == alBottom
           || m_currentAlign == alCustom;
}

void WindowPlacement::ArrangeSideButtons()
{
    m_sideButtons.Arrange(m_window.height(), alongTopOrBottom());
}

void WindowPlacement::MoveUp()
{
    // Moves to the start of the axis the keyboard runs along: the top for horizontal layouts and
    // the left for side ones, keeping the size.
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
    // The outer far edge lands one pixel inside the screen's: screen bottom 1079, height 300 and
    // frame 32 give y = 1080 - 300 - 32 - 1 = 747.
    if (vertical)
        m_window.move(m_window.x(), screen.bottom() + 1 - m_window.height() - FrameExtra().height() - 1);
    else
        m_window.move(screen.right() + 1 - m_window.width() - FrameExtra().width() - 1, m_window.y());
    if (m_appBarActive)
        dockAt(isEdge(m_currentAlign) ? (vertical ? alBottom : alRight) : alNone);
}

void WindowPlacement::dockAt(int edge)
{
    // Keeps the application bar in step with edge. It is deactivated unless the bar is active and
    // edge is a screen edge; a registered bar only moves, and an unregistered one takes the edge
    // and registers now if the window is shown, otherwise later in WindowShown.
    if (!m_appBar)
        return;
    // m_barWanted remembers the request so that WindowShown can register the bar later.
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
    // Clearing m_barWanted as well stops a later WindowShown from registering again.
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
        // Unlike MoveDown, right and bottom land flush with the screen edge.
        m_window.move(screen.right() + 1 - m_window.width() - FrameExtra().width(), m_window.y());
        break;
    case alBottom:
        m_window.move(m_window.x(), screen.bottom() + 1 - m_window.height() - FrameExtra().height());
        break;
    default:
        break;
    }
}

void WindowPlacement::BeginLayoutLoad()
{
    // Saves the alignment in use and switches to the options' alignment for the load, so that
    // CancelLayoutLoad can undo it.
    m_alignBeforeLoad = m_currentAlign;
    m_currentAlign = m_screenAlign;
}

void WindowPlacement::CancelLayoutLoad()
{
    m_currentAlign = m_alignBeforeLoad;
}

void WindowPlacement::ApplyBorderStyle(bool moveAble, bool resizeAble, bool activatable)
{
    // Always a tool window kept on top; a keyboard that cannot be moved gets no frame at all.
    Qt::WindowFlags flags = Qt::Tool | Qt::WindowStaysOnTopHint;
    if (!activatable)
        flags |= Qt::WindowDoesNotAcceptFocus;
    if (!moveAble)
        flags |= Qt::FramelessWindowHint;
    // setWindowFlags hides the widget, so its visibility and bounds are captured first and
    // restored afterwards.
    const bool visible = m_window.isVisible();
    const QRect bounds(m_window.pos(), m_window.size());
    m_window.setWindowFlags(flags);
    // Only a movable but not resizable window gets a fixed size; otherwise any earlier fixed size
    // is lifted.
    m_fixedSize = moveAble && !resizeAble;
    if (!m_fixedSize) {
        m_window.setMinimumSize(0, 0);
        m_window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    // Reapplies the captured bounds under the new fixed-size rule.
    SetBounds(bounds);
    if (visible)
        m_window.show();
}

void WindowPlacement::SetActivatable(bool activatable)
{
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
    // Only ever switches focus refusal on, never off.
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
    // Alpha maps linearly to opacity: 128 gives about 0.50, and 255 or more is fully opaque.
    const qreal opacity = m_transparency >= 255 ? 1.0 : m_transparency / 255.0;
    m_window.setWindowOpacity(opacity);
    // Companion windows follow the same opacity; null entries are skipped.
    for (QWidget* w : m_companions) {
        if (w)
            w->setWindowOpacity(opacity);
    }
}
