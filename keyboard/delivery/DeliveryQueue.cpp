#include "keyboard/delivery/DeliveryQueue.h"

#include "layout/TLetterModel.h"

#include <algorithm>
#include <vector>

DeliveryQueue::DeliveryQueue(Deliver deliver, Wait wait)
    : m_deliver(std::move(deliver))
    , m_wait(std::move(wait))
{
    m_waitTimer.setSingleShot(true);
    QObject::connect(&m_waitTimer, &QTimer::timeout, &m_waitTimer, [this] {
        if (std::function<void()> done = std::exchange(m_waitDone, nullptr))
            done();
    });
}

DeliveryQueue::~DeliveryQueue()
{
    // The suspended delivery goes first: its frames refer to the click.
    m_task.reset();
}

bool DeliveryQueue::isBusy() const
{
    return m_current.has_value() || !m_queue.empty();
}

const DeliveryClick* DeliveryQueue::current() const
{
    return m_current ? &*m_current : nullptr;
}

void DeliveryQueue::enqueue(DeliveryClick click)
{
    m_queue.push_back(std::move(click));
    pump();
}

void DeliveryQueue::pump()
{
    // A click queued from inside a delivery (a hook, an internal action) waits for its turn here.
    if (m_pumping || m_resuming)
        return;
    m_pumping = true;
    bool wasBusy = m_current.has_value();
    for (;;) {
        if (m_dropped) {
            m_dropped = false;
            m_task.reset();
            m_current.reset();
        }
        if (m_task.isValid()) {
            if (!m_task.done())
                break;
            m_task.reset();
            std::function<void(bool)> finished = std::move(m_current->finished);
            m_current.reset();
            // Not busy with this click any more: what the callback asks of the queue (is it idle, a new
            // click) sees the queue as it goes on.
            if (finished)
                finished(true);
            continue;
        }
        if (m_queue.empty()) {
            if (wasBusy && onIdle)
                onIdle();
            break;
        }
        wasBusy = true;
        m_current = std::move(m_queue.front());
        m_queue.pop_front();
        m_task = m_deliver(*m_current);
        m_resuming = true;
        m_task.start();
        m_resuming = false;
    }
    m_pumping = false;
}

bool DeliveryQueue::suspendFor(int milliseconds, bool wakeable, std::coroutine_handle<> waiting)
{
    if (m_dropped)
        return true; // stays suspended until pump() destroys it
    const std::uint64_t generation = m_generation;
    m_waitWakeable = wakeable;
    m_inWait = true;
    m_waitEndedAtOnce = false;
    m_wait(milliseconds, [this, waiting, generation] {
        if (generation != m_generation)
            return;
        if (m_inWait) {
            m_waitEndedAtOnce = true;
            return;
        }
        m_resuming = true;
        waiting.resume();
        m_resuming = false;
        pump();
    });
    m_inWait = false;
    return !m_waitEndedAtOnce;
}

void DeliveryQueue::waitOnTimer(int milliseconds, std::function<void()> then)
{
    m_waitDone = std::move(then);
    m_waitTimer.start(std::max(0, milliseconds));
}

void DeliveryQueue::wake()
{
    if (m_waitWakeable && m_waitTimer.isActive())
        m_waitTimer.start(0);
}

int DeliveryQueue::drop()
{
    return clear(true);
}

void DeliveryQueue::discard()
{
    clear(false);
}

int DeliveryQueue::clear(bool tell)
{
    ++m_generation;
    const int dropped = static_cast<int>(m_queue.size()) + (m_current ? 1 : 0);
    std::vector<std::function<void(bool)>> told;
    if (m_current && m_current->finished)
        told.push_back(std::exchange(m_current->finished, nullptr));
    for (DeliveryClick& click : m_queue) {
        if (click.finished)
            told.push_back(std::move(click.finished));
    }
    m_queue.clear();
    m_waitTimer.stop();
    m_waitDone = nullptr;
    // A delivery that drops the queue from inside (a hook that closes the keyboard) cannot destroy
    // itself: it stops at its next wait, or ends, and is destroyed once it has returned.
    if (m_resuming) {
        m_dropped = true;
    } else {
        m_task.reset();
        m_current.reset();
    }
    if (tell) {
        for (const auto& finished : told)
            finished(false);
    }
    return dropped;
}
