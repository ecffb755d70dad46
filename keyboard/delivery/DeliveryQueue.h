#pragma once

#include "keyboard/delivery/DeliveryTask.h"
#include "keyboard/delivery/ModifierModes.h"
#include "platform/WindowHandle.h"

#include <QString>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class TLetterModel;

// One click as it waits for its delivery: a copy of its key (the layout may replace or free its keys
// meanwhile) with a reference to the key itself, and the modifier modes and the mirrored text of the
// moment it was clicked.
struct DeliveryClick
{
    std::unique_ptr<TLetterModel> key; // nil: a text without a key (the automation interface)
    // The clicked key while it lives: what the plug-in hooks are shown, so that their changes stay in
    // the layout. Empty once the layout has freed it; the copy above is then what is typed.
    std::weak_ptr<TLetterModel> original;
    // Told once, when the click has been delivered (true), or dropped before its end (false).
    std::function<void(bool delivered)> finished;
    // Not a key: something the keyboard does in its turn among the clicks (an action key).
    std::function<void()> step;
    bool controlButton = false;
    ModifierModes modes;
    QString text;
    int selectionStart = 0;
    int selectionEnd = 0;
    // The program in front when it was clicked, for keys that go to whatever has the focus; 0 when that
    // does not matter.
    WindowHandle foreground = 0;
    // It waited behind other clicks.
    bool queued = false;
};

// Clicks delivered one at a time, whole and in click order. Each delivery is a coroutine that suspends
// wherever it must wait (a spare key settling, the target window coming to the front, the delay between
// messages); the wait function resumes it from the event loop, so the thread never blocks and clicks
// that come meanwhile join the queue. A click on an idle queue is delivered before enqueue returns, up
// to its first wait.
class DeliveryQueue
{
public:
    using Deliver = std::function<DeliveryTask(DeliveryClick& click)>;
    // Calls then once the milliseconds have passed, from the event loop; never blocks.
    using Wait = std::function<void(int milliseconds, std::function<void()> then)>;

    DeliveryQueue(Deliver deliver, Wait wait);
    ~DeliveryQueue();
    DeliveryQueue(const DeliveryQueue&) = delete;
    DeliveryQueue& operator=(const DeliveryQueue&) = delete;

    void enqueue(DeliveryClick click);
    // True while a click is being delivered or waits for its turn.
    bool isBusy() const;
    // The click being delivered; nil between deliveries.
    const DeliveryClick* current() const;
    // Drops every queued click and the rest of the one being delivered: a wait that ends afterwards
    // resumes nothing. Each dropped click is told (finished(false)), in click order. How many there
    // were.
    int drop();
    // As drop, telling nobody: for the end of the queue's owner, whose callbacks may be gone.
    void discard();

    // A wait on a timer of the queue's own: what Wait does in the program.
    void waitOnTimer(int milliseconds, std::function<void()> then);

    // co_await queue.pause(ms) in a delivery waits that long through Wait. A wakeable pause waits for
    // something that may come sooner (a program reading what it was typed): wake() ends it early.
    struct Pause
    {
        DeliveryQueue& queue;
        int milliseconds;
        bool wakeable = false;
        bool await_ready() const noexcept
        {
            return false;
        }
        bool await_suspend(std::coroutine_handle<> waiting)
        {
            return queue.suspendFor(milliseconds, wakeable, waiting);
        }
        void await_resume() const noexcept
        {}
    };
    Pause pause(int milliseconds)
    {
        return {*this, milliseconds};
    }
    Pause pauseUntilWoken(int milliseconds)
    {
        return {*this, milliseconds, true};
    }
    // Ends a wakeable pause on the queue's own timer now (from the event loop): what it waited for may
    // have come.
    void wake();

    // Called when the last queued click has been delivered (after that click's finished).
    std::function<void()> onIdle;

private:
    int clear(bool tell);
    // Delivers queued clicks until the queue is empty or a delivery waits.
    void pump();
    // False when the wait called back at once (the delivery goes straight on).
    bool suspendFor(int milliseconds, bool wakeable, std::coroutine_handle<> waiting);

    Deliver m_deliver;
    Wait m_wait;
    std::deque<DeliveryClick> m_queue;
    std::optional<DeliveryClick> m_current;
    DeliveryTask m_task;
    bool m_pumping = false;
    bool m_resuming = false;
    bool m_dropped = false;
    // Counts dropped queues: a wait that ends after its delivery was dropped resumes nothing.
    std::uint64_t m_generation = 0;
    // A wait that called back before it returned.
    bool m_inWait = false;
    bool m_waitEndedAtOnce = false;
    QTimer m_waitTimer;
    std::function<void()> m_waitDone;
    bool m_waitWakeable = false;
};
