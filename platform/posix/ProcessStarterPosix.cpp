#include "platform/posix/ProcessStarterPosix.h"

#include "platform/posix/ChildProcess.h"
#include "platform/posix/ProgramSearchPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

// How long a program asked to end may take before it is killed.
constexpr int EndGraceMilliseconds = 3000;

bool isExecutableFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

ProcessStarterPosix::ProcessStarterPosix(QObject* parent)
    : ProcessStarter(parent)
{}

ProcessStarterPosix::~ProcessStarterPosix()
{
    // The programs run on: the keyboard's end is not theirs. Their watches go to the application, which
    // reaps them when they end.
    for (const auto& entry : m_processes) {
        disconnect(entry.second, nullptr, this, nullptr);
        entry.second->orphan();
    }
}

QString ProcessStarterPosix::resolveProgram(const QString& program, const QString& workingFolder)
{
    if (program.isEmpty())
        return {};
    if (!program.contains(QLatin1Char('/')))
        return FindProgramOnPath(program);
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

    const QByteArray file = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(workingFolder);
    std::vector<QByteArray> argumentBytes{file};
    for (const QString& argument : arguments)
        argumentBytes.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& bytes : argumentBytes)
        argv.push_back(bytes.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t fileActions;
    posix_spawnattr_t spawnAttributes;
    posix_spawn_file_actions_t* actions = &fileActions;
    posix_spawnattr_t* attributes = &spawnAttributes;
    ::posix_spawn_file_actions_init(actions);
    ::posix_spawnattr_init(attributes);
    ::posix_spawn_file_actions_addopen(actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (!workingFolder.isEmpty())
        ::posix_spawn_file_actions_addchdir_np(actions, folder.constData());
    // Nothing of ours beyond the three streams, whether or not it was opened close-on-exec.
    ::posix_spawn_file_actions_addclosefrom_np(actions, STDERR_FILENO + 1);
    // A session of its own: a terminal's Ctrl+C or hang-up meant for the keyboard does not reach the
    // program. Signal mask and ignored signals are the defaults, not what our libraries set.
    sigset_t none;
    sigset_t all;
    ::sigemptyset(&none);
    ::sigfillset(&all);
    ::posix_spawnattr_setsigmask(attributes, &none);
    ::posix_spawnattr_setsigdefault(attributes, &all);
    ::posix_spawnattr_setflags(attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // The parent waits only until the exec has succeeded or failed, so a refused program fails here.
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, file.constData(), actions, attributes, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(actions);
    ::posix_spawnattr_destroy(attributes);
    if (error != 0) {
        const QString why =
            QStringLiteral("%1 did not start: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
        // The file is no program at all: its caller may open it as a document.
        return {error == ENOEXEC ? PlatformResult::notSupported(why) : PlatformResult::failed(why), 0};
    }

    const Handle handle = ++m_lastHandle;
    // glibc's pidfd_open wrapper lacks C linkage in the Debian 12 headers.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0U));
    auto* child = new ChildProcess(pid, pidfd, this);
    m_processes.emplace(handle, child);
    connect(child, &ChildProcess::ended, this, [this, handle](Outcome outcome, int exitCode) {
        forget(handle);
        emit finished(handle, outcome, exitCode);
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
    it->second->end(EndGraceMilliseconds);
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
