#pragma once

#include <QtGlobal>

// moc reads the headers that include this one and cannot parse the standard concepts <coroutine> uses.
#ifndef Q_MOC_RUN
#include <coroutine>
#endif
#include <exception>
#include <utility>

// A piece of key delivery that may wait (for a spare key to settle, the target window to come to the
// front, the delay between messages) without blocking the thread: a coroutine that suspends at each
// wait and is resumed by a timer. A task starts suspended; start() runs it up to its first wait, and
// co_await on a task runs it and goes on once it has ended, so that the delivery code keeps the shape
// of straight-line code. Destroying a suspended task destroys the tasks it awaits as well.
class DeliveryTask
{
public:
    struct promise_type
    {
        std::coroutine_handle<> continuation;

        DeliveryTask get_return_object()
        {
            return DeliveryTask(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept
        {
            return {};
        }
        struct FinalAwaiter
        {
            bool await_ready() noexcept
            {
                return false;
            }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> done) noexcept
            {
                const std::coroutine_handle<> next = done.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept
            {}
        };
        FinalAwaiter final_suspend() noexcept
        {
            return {};
        }
        void return_void() noexcept
        {}
        // A step that throws ends its own part of the delivery, with a log line; the rest of the click
        // goes on (it releases what it pressed), and the program keeps running: ending it here would
        // leave keys held in the X server.
        void unhandled_exception() noexcept
        {
            try {
                throw;
            } catch (const std::exception& e) {
                qWarning("key delivery: a step failed: %s", e.what());
            } catch (...) {
                qWarning("key delivery: a step failed");
            }
        }
    };

    DeliveryTask() = default;
    DeliveryTask(DeliveryTask&& other) noexcept
        : m_handle(std::exchange(other.m_handle, {}))
    {}
    DeliveryTask& operator=(DeliveryTask&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    DeliveryTask(const DeliveryTask&) = delete;
    DeliveryTask& operator=(const DeliveryTask&) = delete;
    ~DeliveryTask()
    {
        reset();
    }

    bool isValid() const
    {
        return static_cast<bool>(m_handle);
    }
    bool done() const
    {
        return !m_handle || m_handle.done();
    }
    void start()
    {
        m_handle.resume();
    }
    void reset()
    {
        if (m_handle)
            m_handle.destroy();
        m_handle = {};
    }

    bool await_ready() const noexcept
    {
        return done();
    }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept
    {
        m_handle.promise().continuation = awaiting;
        return m_handle;
    }
    void await_resume() const noexcept
    {}

private:
    explicit DeliveryTask(std::coroutine_handle<promise_type> handle)
        : m_handle(handle)
    {}

    std::coroutine_handle<promise_type> m_handle;
};
