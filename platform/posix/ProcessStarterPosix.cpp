#include "platform/posix/ProcessStarterPosix.h"

#include "platform/PlatformLog.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// How long a program asked to end may take before it is killed.
constexpr int EndGraceMilliseconds = 3000;

// Runs in the child between fork and exec, so only async-signal-safe calls. Marking the descriptors
// close-on-exec rather than closing them keeps QProcess's own start-up pipe working, which reports a
// failed exec back to us.
void markInheritedDescriptorsCloseOnExec()
{
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    // Kernels before 5.11 lack the flag.
    rlimit limit{};
    const int highest = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                            ? static_cast<int>(limit.rlim_cur)
                            : 65536;
    for (int fd = 3; fd < highest; ++fd)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

bool isExecutableFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// PATH's absolute folders only: an empty entry or "." would mean the current folder.
QStringList absoluteSearchFolders()
{
    QStringList folders;
    const QStringList entries =
        QString::fromLocal8Bit(qgetenv("PATH")).split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString& entry : entries) {
        if (QDir::isAbsolutePath(entry))
            folders.append(entry);
    }
    return folders;
}

} // namespace

ProcessStarterPosix::ProcessStarterPosix(QObject* parent)
    : ProcessStarter(parent)
{}

ProcessStarterPosix::~ProcessStarterPosix() = default;

QString ProcessStarterPosix::resolveProgram(const QString& program, const QString& workingFolder)
{
    if (program.isEmpty())
        return {};
    if (!program.contains(QLatin1Char('/'))) {
        const QStringList folders = absoluteSearchFolders();
        // findExecutable with an empty list would search the whole PATH again.
        return folders.isEmpty() ? QString() : QStandardPaths::findExecutable(program, folders);
    }
    const QString path = QDir(workingFolder.isEmpty() ? QDir::currentPath() : workingFolder).absoluteFilePath(program);
    return isExecutableFile(path) ? QDir::cleanPath(path) : QString();
}

ProcessStarter::Started
ProcessStarterPosix::start(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    if (!workingFolder.isEmpty() && !QFileInfo(workingFolder).isDir())
        return {PlatformResult::failed(QStringLiteral("working folder %1 does not exist").arg(workingFolder)), 0};
    const QString path = resolveProgram(program, workingFolder);
    if (path.isEmpty())
        return {PlatformResult::failed(QStringLiteral("no executable program %1").arg(program)), 0};

    auto* process = new QProcess(this);
    process->setProgram(path);
    process->setArguments(arguments);
    if (!workingFolder.isEmpty())
        process->setWorkingDirectory(workingFolder);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->setChildProcessModifier(markInheritedDescriptorsCloseOnExec);
    process->start();
    if (process->state() == QProcess::NotRunning) {
        const QString why = process->errorString();
        process->deleteLater();
        return {PlatformResult::failed(QStringLiteral("%1 did not start: %2").arg(path, why)), 0};
    }

    const Handle handle = ++m_lastHandle;
    m_processes.emplace(handle, process);
    connect(process, &QProcess::finished, this, [this, handle](int exitCode, QProcess::ExitStatus status) {
        forget(handle);
        emit finished(handle, status == QProcess::CrashExit ? Outcome::Crashed : Outcome::Exited, exitCode);
    });
    // FailedToStart comes without QProcess::finished; the other errors come with it.
    connect(process, &QProcess::errorOccurred, this, [this, handle, path](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        qCWarning(lcPlatform) << "program did not start:" << path;
        forget(handle);
        emit finished(handle, Outcome::FailedToStart, -1);
    });
    return {PlatformResult::success(), handle};
}

void ProcessStarterPosix::forget(Handle handle)
{
    const auto it = m_processes.find(handle);
    if (it == m_processes.end())
        return;
    it->second->deleteLater();
    m_processes.erase(it);
}

void ProcessStarterPosix::end(Handle handle)
{
    const auto it = m_processes.find(handle);
    if (it == m_processes.end())
        return;
    QProcess* process = it->second;
    process->terminate();
    QTimer::singleShot(EndGraceMilliseconds, process, [process] {
        if (process->state() != QProcess::NotRunning)
            process->kill();
    });
}

bool ProcessStarterPosix::isRunning(Handle handle) const
{
    return m_processes.contains(handle);
}

qint64 ProcessStarterPosix::processId(Handle handle) const
{
    const auto it = m_processes.find(handle);
    return it == m_processes.end() ? 0 : it->second->processId();
}
