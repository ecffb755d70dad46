#pragma once

#include "platform/ProcessStarter.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

// Starts one external program at a time and tells when it has started and ended: the keyboard's
// runner for the action keys that start programs. The program is one element of the argument vector
// (never split, never handed to a shell); the parameters are split by blanks and double quotes only.
//
// Nothing here blocks. A wait (WaitFor, WaitForTime) is a promise: `done` is called from the event
// loop once the program has ended or the time is over, and the caller stays responsive meanwhile. A
// timed wait that runs out leaves the program running unobserved: the runner forgets it at once and
// accepts the next Execute.
class TKwExternalApplication : public QObject
{
    Q_OBJECT

public:
    enum class State
    {
        Idle,
        // Started; nobody waits for its end.
        Running,
        // Started, and a wait (with or without a time limit) is pending.
        Waiting,
    };
    Q_ENUM(State)

    // starter: must outlive the runner.
    explicit TKwExternalApplication(ProcessStarter& starter, QObject* parent = nullptr);
    ~TKwExternalApplication() override;

    QString ExecuteFileName;
    QString ExecuteParams;
    // The started program's working folder; empty: the keyboard's own.
    QString ExecuteCurrentDirectory;
    // X11 has no desktops to start a program on: a name here is logged and otherwise ignored.
    QString DesktopName;
    // End the started program when the runner is destroyed.
    bool CloseOnDestroy = false;

    // Raised from the event loop after a start, and when the end of a watched program has been seen.
    std::function<void(QObject* sender)> OnAppStart;
    std::function<void(QObject* sender)> OnAppClose;

    // Starts ExecuteFileName. False, with LastError() set, when a program of this runner is still
    // running ("Anwendung läuft bereits") or the start failed.
    bool Execute();
    // Calls done once the started program has ended; at once (from the event loop) when none runs.
    // A later wait replaces a pending one, whose done is then never called.
    void WaitFor(std::function<void()> done);
    // As WaitFor, but done follows after at most milliseconds (a negative time counts as 0).
    void WaitForTime(int milliseconds, std::function<void()> done);
    // Gives up a pending wait without calling its done; the program keeps running and stays watched.
    void CancelWait();
    // Ends the started program by force and forgets it.
    void Terminate();
    // Forgets the started program (not ending it): the runner is idle again.
    virtual void Reset();

    State CurrentState() const;
    bool Running() const
    {
        return m_handle != 0;
    }
    const QString& LastError() const
    {
        return m_lastError;
    }

private:
    void programFinished(ProcessStarter::Handle handle);
    void finishWait();

    ProcessStarter& m_starter;
    ProcessStarter::Handle m_handle = 0;
    QString m_lastError;
    std::function<void()> m_waitDone;
    QTimer m_waitTimer;
};
