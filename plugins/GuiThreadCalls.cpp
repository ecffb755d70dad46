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
            const std::lock_guard lock(state->mutex);
            *finished = true;
            state->done.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(state->mutex);
    state->done.wait(lock, [&] {
        return *finished || state->closed || state->generation != generation;
    });
    return *finished;
}

void GuiThreadCalls::Close()
{
    const std::lock_guard lock(m_state->mutex);
    m_state->closed = true;
    ++m_state->generation;
    m_state->done.notify_all();
}

void GuiThreadCalls::Open()
{
    const std::lock_guard lock(m_state->mutex);
    m_state->closed = false;
}
