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

    // Puts the call where it runs in its turn: defer is handed the call and a function to tell that
    // the call's turn has ended (after it ran, or when it was dropped unrun), and keeps them till then.
    using Defer = std::function<void(std::function<void()> call, std::function<void()> ended)>;
    // For a call from another thread that must wait for its turn behind work the GUI thread has
    // queued: defer runs on the GUI thread, and the caller waits until the call's turn has ended. A call
    // whose turn comes after Close() never runs (its caller has gone on). On the GUI thread itself the
    // call runs at once. False when it did not run.
    bool RunInTurn(std::function<void()> call, const Defer& defer);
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
