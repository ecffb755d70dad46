#pragma once

#include "platform/ProcessStarter.h"

#include <QObject>
#include <QTimer>

#include <sys/types.h>

class QSocketNotifier;

// One program we started, watched through a pidfd: its end is seen from the event loop, never waited
// for, and it is reaped at once. The program does not depend on its watcher: destroying the watcher
// only stops watching. A watch whose starter goes away is handed to the application with orphan(), so
// that the program runs on and is still reaped (no zombie) while this process lives.
class ChildProcess : public QObject
{
    Q_OBJECT

public:
    // Takes over pidfd; -1 (a kernel without pidfds, or no descriptor left) watches by polling.
    ChildProcess(pid_t pid, int pidfd, QObject* parent);
    ~ChildProcess() override;

    qint64 processId() const
    {
        return m_pid;
    }

    // SIGTERM now, SIGKILL when it still runs after graceMilliseconds.
    void end(int graceMilliseconds);

    // Lets the application keep the watch; it deletes itself once the program has ended and been reaped.
    void orphan();

signals:
    // Once, after the program has been reaped.
    void ended(ProcessStarter::Outcome outcome, int exitCode);

private:
    void reapIfEnded();
    void send(int signalNumber);

    pid_t m_pid;
    int m_pidfd;
    QSocketNotifier* m_notifier = nullptr;
    QTimer m_poll;
    QTimer m_killTimer;
    bool m_reaped = false;
    bool m_orphaned = false;
};
