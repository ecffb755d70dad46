#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;

// Where the editor's windows go from the bounds in its settings, and what it saves of them: the outer
// corner of the window's frame (the title bar's top left, where the window manager draws one) and the
// size of its client area. A window restored so lies on the screen whole, title bar included: it is
// made smaller where the screen is smaller, and moved onto it.
//
// The window manager tells a window's frame only once it has mapped the window. A window restored before
// is placed as if it had no frame and placed again, frame and all, as soon as the frame is known.
class WindowGeometry : public QObject
{
    Q_OBJECT

public:
    // The bounds to save: left and top of the frame, width and height of the client area.
    static QRect Saved(const QWidget& window);
    // The client area (in screen coordinates) for saved bounds, a frame and the screen's area: the
    // frame's corner at the saved place and the saved size, fitted onto the screen frame and all.
    static QRect Fitted(const QRect& saved, const QMargins& frame, const QRect& screen);
    // Places the window from saved bounds (see Saved) within the screen area, now and again once its
    // frame is known.
    static void Restore(QWidget& window, const QRect& saved, const QRect& screen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowGeometry(QWidget& window, const QRect& saved, const QRect& screen);
    void place();
    void lookForFrame();

    QPointer<QWidget> m_window;
    QRect m_saved;
    QRect m_screen;
    int m_looks = 0;
};
