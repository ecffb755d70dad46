#pragma once

#include <QObject>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// Carries calls from other threads over to the GUI thread and waits for them there, without the
// deadlock a blocking queued connection would risk: Close() (when the plug-ins' services are being
// stopped) lets every waiting and later caller return at once without the call. A plug-in that joins
// its thread in EXTP_DoneService while that thread waits here is therefore released.
class GuiThreadCalls : public QObject
{
    Q_OBJECT

public:
    explicit GuiThreadCalls(QObject* parent = nullptr);
    ~GuiThreadCalls() override;

    // Runs call on the GUI thread: at once there, else posted and waited for. False when it did not run
    // (closed).
    bool Run(const std::function<void()>& call);
    // From now on no call from another thread runs; waiting callers return.
    void Close();
    // Calls from other threads run again (the services were started anew).
    void Open();

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable done;
        bool closed = false;
        // Counts the closings: a call posted before one never runs, even when opened again since.
        unsigned long long generation = 0;
    };
    std::shared_ptr<State> m_state;
};
