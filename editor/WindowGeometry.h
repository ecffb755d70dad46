#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>

#include <functional>

class FramedPlacement;
class QWidget;

namespace vexedit {

// Where the editor's windows go from the bounds in its settings, and what it saves of them: the outer
// corner of the window's frame (the title bar's top left, where the window manager draws one) and the
// size of its client area. A window restored so lies on the screen whole, title bar included: it is
// made smaller where the screen is smaller, and moved onto it.
//
// The window manager tells a window's frame only once it has framed the shown window (FramedPlacement).
// A window restored before is placed with the frame known so far and placed again, frame and all, as
// soon as the frame is known. Until then it is where its settings put it: saved meanwhile, it gives the
// bounds it was restored from, not a corner worked out from a frame it has not yet been placed with.
// A window hidden and shown again (F11, F12) comes back where it was, frame and all: a window manager
// that lets go of a hidden window leaves its inside where the frame's corner was.
class WindowGeometry : public QObject
{
    Q_OBJECT

public:
    // The bounds to save, as Restore takes them, for the frame the window gets.
    using Wanted = std::function<QRect(const QMargins& frame)>;

    // The bounds to save: left and top of the frame, width and height of the client area.
    static QRect Saved(const QWidget& window);
    // The client area (in screen coordinates) for saved bounds, a frame and the screen's area: the
    // frame's corner at the saved place and the saved size, fitted onto the screen frame and all.
    static QRect Fitted(const QRect& saved, const QMargins& frame, const QRect& screen);
    // Places the window from saved bounds (see Saved) within the screen area, now and again once its
    // frame is known.
    static void Restore(QWidget& window, const QRect& saved, const QRect& screen);
    // The same for bounds that depend on the frame.
    static void Restore(QWidget& window, const Wanted& wanted, const QRect& screen);
    // The placement of a restored window (none for one never restored): tests wait on it.
    static const FramedPlacement* Placement(const QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowGeometry(QWidget& window);
    static WindowGeometry* of(const QWidget& window);
    void place(const QMargins& frame);

    QWidget& m_window;
    FramedPlacement* m_placement;
    Wanted m_wanted;
    QRect m_screen;
    // Restored, and not yet placed with the frame the window manager told.
    bool m_pending = false;
};

} // namespace vexedit
