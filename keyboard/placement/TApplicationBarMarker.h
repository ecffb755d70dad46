#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QTimer>

#include <functional>

class ApplicationBar;
class QWidget;

// Docks its owner window at one screen edge as an application bar and gives the edge back. Activate
// moves the window flush to ScreenEdge (a reservation starts at the edge) and reserves the strip it
// covers; from then on every move and resize of the window updates the reservation, and a window moved
// off its edge reserves nothing. The reservation is never deeper than half the screen. Deactivate (and
// the destructor) hands the edge back.
//
// ScreenEdge uses the TAlign numbering: 1 top, 3 left, 4 right; every other value docks at the bottom.
class TApplicationBarMarker : public QObject
{
    Q_OBJECT

public:
    TApplicationBarMarker(ApplicationBar& bar, QWidget& owner);
    ~TApplicationBarMarker() override;

    // The screen the edges belong to; by default the geometry of the owner's screen.
    std::function<QRect()> screenRect;

    // Registers and positions the bar; nothing when already registered.
    virtual void Activate();
    // A registered bar changes its edge (and is moved there) without being given up in between.
    void MoveToEdge(int edge);
    // Gives the bar up; harmless when not registered.
    virtual void Deactivate();
    // Reserves the edge for the owner's bounds as they are now.
    virtual void SetPos();
    // Moves the owner to the granted rectangle.
    virtual void MoveToPos();
    // The window system has told where the owner is (a configure notification, also one that changes
    // nothing Qt would report): the reservation follows, and Qt learns a place the window manager chose.
    void WindowSystemConfigured();

    bool Registered() const
    {
        return m_registered;
    }
    int ScreenEdge() const
    {
        return m_screenEdge;
    }
    void SetScreenEdge(int edge)
    {
        m_screenEdge = edge;
    }
    // The rectangle Activate grants: the owner's outer size (with its frame), flush against the edge,
    // inside the screen.
    QRect GrantedRect() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect screen() const;
    // Reserves the edge for where the owner really is; settled: the owner has stopped moving.
    void reserveForOwner(bool settled);
    // A move or resize of the owner asked for by the program: remembered until it has been carried out.
    void rememberAsked();
    // True while real is a place the owner passes through as the window manager carries out what was
    // asked of it (its place before, or one asked for since).
    bool underWay(const QRect& real) const;

    ApplicationBar& m_bar;
    QWidget& m_owner;
    int m_screenEdge = 2; // alBottom
    bool m_registered = false;
    QRect m_granted;
    // Reserves once more after the window has stopped moving: the window manager's configure
    // notifications may pass through positions off the edge on the way.
    QTimer m_settle;
    // The owner's place before the first of the moves and resizes asked of it that the window manager
    // has not carried out yet, then each place asked for; empty once the owner is where Qt believes.
    QList<QRect> m_asked;
};
