#pragma once

#include "layout/TBitmap.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

class QTimer;
class TStartPictureForm;

// A picture shown for a set time in a borderless window in the middle of the screen (the editor's
// splash picture). Show() shows it and starts the timer; the timer, or Close(), hides it again. A
// click on the picture hides the window at once, but the close events still wait for the timer.
//
// The owner sets TimerInterval and Picture and then calls Loaded(): the window takes the picture and
// its size only then. When the window cannot be built (its form description is missing) the error is
// logged; Show() then still runs the timer and raises OnShow, and Close() stops the timer.
//
// Event handlers may free the component (the owner dropping its splash once it has closed): nothing
// of it is touched after a handler that did so.
class TStartPicture : public QObject
{
    Q_OBJECT

public:
    // Events raised with the component as sender; same shape as the panel's.
    using TNotifyEvent = std::function<void(QObject* sender)>;

    explicit TStartPicture(QObject* owner = nullptr);
    ~TStartPicture() override;

    // Milliseconds from Show() until the window closes itself; 0 keeps it open until Close().
    std::uint32_t TimerInterval = 0;
    const TBitmap& Picture() const
    {
        return *m_picture;
    }
    // Stores a copy; the window keeps the picture it took at Loaded().
    void SetPicture(const TBitmap& picture);
    // Raised when the window is about to show.
    TNotifyEvent OnShow;
    // Raised before the window closes, and after it has closed.
    TNotifyEvent OnClose;
    TNotifyEvent OnAfterClose;

    // Load completion: puts the picture into the window and gives the window's client area the
    // picture's size.
    void Loaded();
    // Shows the window (through DoShow).
    void Show();
    // Stops the timer, then, when the window exists: OnClose, hides the window, OnAfterClose. Also the
    // timer's tick handler.
    virtual void Close();

    // The window; nil when it could not be built.
    TStartPictureForm* Form() const
    {
        return m_form.get();
    }
    // The timer that closes the window.
    const QTimer* Timer() const
    {
        return m_timer;
    }

protected:
    // Starts the timer with TimerInterval, raises OnShow, then shows the window centred on the screen
    // and in front of the others, without taking the focus.
    virtual void DoShow();

private:
    QTimer* m_timer;
    std::unique_ptr<TBitmap> m_picture;
    std::unique_ptr<TStartPictureForm> m_form;
};
