#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class QWindow;

// The placement of a top-level window that depends on the frame the window manager draws around it
// (where the frame's corner goes, how much of the screen the whole window takes). That frame is known
// only once the window manager has taken the shown window in: the window is placed at once with the
// frame known so far, and again as soon as the window manager has framed it, and whenever it changes the
// frame while the window is shown. Nothing is timed: a window manager slow to frame the window only
// delays the second placement, and a test waits for it as for any other event (IsPlaced, Placed).
//
// When the frame counts as known: once the shown window is mapped (its first expose). A reparenting
// window manager maps a window only after it has built the frame and set _NET_FRAME_EXTENTS (openbox,
// xfwm4, metacity and kwin all do so); without a window manager the window is mapped at once, without a
// frame, and the first placement stands. A window manager that sets _NET_FRAME_EXTENTS only after the
// map, or changes it later (another decoration, a window manager started after the program), changes a
// property of the window or moves it: the window's PropertyNotify and ConfigureNotify events lead to a
// new look at the frame, which Qt reads anew from the property only after such events (cheap otherwise).
// Those X events are read from Qt's own event stream (a native event filter on the event structures
// alone): the programs need no X library of their own for it.
class FramedPlacement : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // Puts the window where it belongs for that frame (none while no frame is known, or none is drawn).
    using Placer = std::function<void(const QMargins& frame)>;

    FramedPlacement(QWidget& window, Placer placer, QObject* parent = nullptr);
    ~FramedPlacement() override;

    // Places the window now with the frame known so far (Frame()), and again once the window manager has
    // framed the shown window.
    void Place();
    // The frame of the window as last known: the one the window manager told while the window was
    // shown; for a hidden window the one it had when it was last shown; none before that.
    QMargins Frame() const
    {
        return m_frame;
    }
    // True when the window is shown, the window manager has framed it and the last placement was made
    // with that frame.
    bool IsPlaced() const
    {
        return m_placed;
    }

signals:
    // The window has been placed with the frame the window manager told (again after each change).
    void Placed(const QMargins& frame);
    // The window system has told the shown window's place (a ConfigureNotify, handled by Qt by now),
    // also when it is the place Qt believed already and Qt reports no move.
    void Configured();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void watchNativeWindow();
    void framed();
    void lookAgain();
    void frameMayHaveChanged();
    void placeWith(const QMargins& frame);

    QPointer<QWidget> m_window;
    Placer m_placer;
    QPointer<QWindow> m_handle;
    QMargins m_frame;
    bool m_mapped = false;     // mapped since the window was last shown: its frame is known
    bool m_placed = false;     // placed with the frame known since then
    bool m_lookQueued = false; // a look at the frame is on its way through the event loop
    bool m_configured = false; // a ConfigureNotify came since the last look
};
