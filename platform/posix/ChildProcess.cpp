#include "platform/posix/ChildProcess.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Only without a pidfd: how often the end is looked for.
constexpr int PollMilliseconds = 200;

} // namespace

ChildProcess::ChildProcess(pid_t pid, int pidfd, QObject* parent)
    : QObject(parent)
    , m_pid(pid)
    , m_pidfd(pidfd)
    // Children, so that they move along in orphan().
    , m_poll(this)
    , m_killTimer(this)
{
    m_killTimer.setSingleShot(true);
    connect(&m_killTimer, &QTimer::timeout, this, [this] {
        send(SIGKILL);
    });
    if (m_pidfd >= 0) {
        // A pidfd turns readable when the program ends.
        m_notifier = new QSocketNotifier(m_pidfd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &ChildProcess::reapIfEnded);
    } else {
        connect(&m_poll, &QTimer::timeout, this, &ChildProcess::reapIfEnded);
        m_poll.start(PollMilliseconds);
    }
}

ChildProcess::~ChildProcess()
{
    delete m_notifier;
    if (m_pidfd >= 0)
        ::close(m_pidfd);
}

void ChildProcess::end(int graceMilliseconds)
{
    if (m_reaped)
        return;
    send(SIGTERM);
    m_killTimer.start(graceMilliseconds);
}

void ChildProcess::send(int signalNumber)
{
    if (m_reaped)
        return;
    // Through the pidfd nothing can hit another program that got a reused process id. Without one the
    // id is still ours: an unreaped child keeps it.
    if (m_pidfd >= 0)
        ::syscall(SYS_pidfd_send_signal, m_pidfd, signalNumber, nullptr, 0U);
    else
        ::kill(m_pid, signalNumber);
}

void ChildProcess::orphan()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        // No event loop will ever see the end: reap it if it has already ended; a later end stays a
        // zombie until this process exits.
        siginfo_t info{};
        if (!m_reaped)
            ::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG);
        delete this;
        return;
    }
    m_orphaned = true;
    setParent(nullptr);
    moveToThread(application->thread());
    setParent(application);
    // It may have ended while nobody looked.
    QMetaObject::invokeMethod(this, &ChildProcess::reapIfEnded, Qt::QueuedConnection);
}

void ChildProcess::reapIfEnded()
{
    if (m_reaped)
        return;
    siginfo_t info{};
    // Our own child: nobody else reaps it, so its process id stays ours until this call.
    if (::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG) != 0 || info.si_pid == 0)
        return;
    m_reaped = true;
    m_killTimer.stop();
    m_poll.stop();
    if (m_notifier)
        m_notifier->setEnabled(false);
    if (m_orphaned) {
        deleteLater();
        return;
    }
    if (info.si_code == CLD_EXITED)
        emit ended(ProcessStarter::Outcome::Exited, info.si_status);
    else
        emit ended(ProcessStarter::Outcome::Crashed, info.si_status); // the signal
}
