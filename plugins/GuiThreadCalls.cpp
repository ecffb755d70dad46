/*
 * Runs a function on the object's own thread for callers on other threads: the call is posted as a
 * queued lambda, and the caller blocks on the condition variable in State. Close marks State
 * closed, bumps its generation and wakes every waiter. A lambda that runs after that skips the
 * call because its generation no longer matches.
 */
#include "plugins/GuiThreadCalls.h"

#include <QThread>

GuiThreadCalls::GuiThreadCalls(QObject* parent)
    : QObject(parent)
    , m_state(std::make_shared<State>())
{}

GuiThreadCalls::~GuiThreadCalls()
{
    Close();
}

bool GuiThreadCalls::Run(const std::function<void()>& call)
{
    // On the owning thread a posted call could never run while this caller blocks, so the call
    // runs directly.
    if (QThread::currentThread() == thread()) {
        call();
        return true;
    }
    std::shared_ptr<State> state = m_state;
    auto finished = std::make_shared<bool>(false);
    unsigned long long generation = 0;
    {
        const std::lock_guard lock(state->mutex);
        if (state->closed)
            return false;
        // The generation is taken under the mutex, so a Close that comes after this point shows up
        // as a mismatch.
        generation = state->generation;
    }
    // call refers to the waiting caller's variables: after a Close the caller has gone on, and the
    // posted call must not run any more.
    QMetaObject::invokeMethod(
        this,
        [state, finished, call, generation] {
            {
                const std::lock_guard lock(state->mutex);
                if (state->closed || state->generation != generation)
                    return;
            }
            call();
            // finished is written under the mutex so the waiter's predicate reads a consistent
            // value.
            const std::lock_guard lock(state->mutex);
            *finished = true;
            state->done.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(state->mutex);
    state->done.wait(lock, [&] {
        return *finished || state->closed || state->generation != generation;
    });
    // False when Close or a newer generation woke the caller before the call reported finishing.
    return *finished;
}

bool GuiThreadCalls::RunInTurn(std::function<void()> call, const Defer& defer)
{
    if (QThread::currentThread() == thread()) {
        call();
        return true;
    }
    std::shared_ptr<State> state = m_state;
    unsigned long long generation = 0;
    {
        const std::lock_guard lock(state->mutex);
        if (state->closed)
            return false;
        generation = state->generation;
    }
    // Set under the state's mutex.
    struct Turn
    {
        bool ran = false;
        bool ended = false;
    };
    auto turn = std::make_shared<Turn>();
    // wanted is checked when the posted lambda runs and again when defer runs the call, since a
    // Close can fall in between.
    const auto wanted = [state, generation] {
        const std::lock_guard lock(state->mutex);
        return !state->closed && state->generation == generation;
    };
    QMetaObject::invokeMethod(
        this,
        [wanted, state, turn, defer, call = std::move(call)]() mutable {
            if (!wanted())
                return;
            defer(
                [wanted, state, turn, call = std::move(call)] {
                    // The caller may have gone on since it was deferred (closed meanwhile).
                    if (!wanted())
                        return;
                    call();
                    const std::lock_guard lock(state->mutex);
                    turn->ran = true;
                },
                [state, turn] {
                    // ended fires whether or not the call ran; ran stays false when defer dropped
                    // the call.
                    const std::lock_guard lock(state->mutex);
                    turn->ended = true;
                    state->done.notify_all();
                });
        },
        Qt::QueuedConnection);
    std::unique_lock lock(state->mutex);
    state->done.wait(lock, [&] {
        return turn->ended || state->closed || state->generation != generation;
    });
    return turn->ran;
}

void GuiThreadCalls::Close()
{
    const std::lock_guard lock(m_state->mutex);
    m_state->closed = true;
    ++m_state->generation;
    // Wakes every blocked Run and RunInTurn caller, so each one rechecks its predicate and
    // returns.
    m_state->done.notify_all();
}

void GuiThreadCalls::Open()
{
    const std::lock_guard lock(m_state->mutex);
    m_state->closed = false;
}
