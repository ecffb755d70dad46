#include "platform/posix/KeyboardWatcherProcess.h"

#include "platform/PlatformLog.h"
#include "platform/ShippedFiles.h"
#include "platform/posix/ChildProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Where the watcher finds the keyboard's record of pressed keys (KeyboardEndWatch's main).
constexpr int kPressedRecordDescriptor = 3;
// Descriptors are moved up to here before they are placed at 0 and 3 in the watcher: a descriptor that
// already had its place would keep its close-on-exec flag through the dup2 onto itself.
constexpr int kAboveStandardDescriptors = 10;

QString systemError(const char* what, int error)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

QStringList KeyboardWatcherProcess::candidates(const QString& programDir)
{
    return ShippedFiles::candidates(
        programDir, QStringLiteral(ORVEX_HELPER_DIR_FROM_BINDIR), QStringLiteral(ORVEX_WATCHER_FILE));
}

std::unique_ptr<KeyboardWatcherProcess> KeyboardWatcherProcess::start(const QStringList& candidates,
                                                                      const QByteArray& displayName,
                                                                      const QByteArray& recordName,
                                                                      int pressedRecordDescriptor,
                                                                      QString* error)
{
    QString program;
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable()) {
            program = candidate;
            break;
        }
    }
    if (program.isEmpty()) {
        *error = QStringLiteral("kein Wächterprogramm gefunden (%1)").arg(candidates.join(QStringLiteral(", ")));
        return nullptr;
    }

    int life[2] = {-1, -1};
    if (::pipe2(life, O_CLOEXEC) != 0) {
        *error = systemError("pipe2", errno);
        return nullptr;
    }
    const int lifeRead = ::fcntl(life[0], F_DUPFD_CLOEXEC, kAboveStandardDescriptors);
    const int lifeReadError = lifeRead < 0 ? errno : 0;
    const int pressed = pressedRecordDescriptor >= 0
                            ? ::fcntl(pressedRecordDescriptor, F_DUPFD_CLOEXEC, kAboveStandardDescriptors)
                            : -1;
    ::close(life[0]);

    const QByteArray file = QFile::encodeName(program);
    QByteArray display = displayName;
    QByteArray record = recordName;
    QByteArray programArgument = file;
    char* argv[] = {programArgument.data(), display.data(), record.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    ::posix_spawn_file_actions_adddup2(&actions, lifeRead, STDIN_FILENO);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // Standard error stays the keyboard's: the watcher says there what it undid.
    if (pressed >= 0)
        ::posix_spawn_file_actions_adddup2(&actions, pressed, kPressedRecordDescriptor);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, kPressedRecordDescriptor + 1);
    // A session of its own, so that a terminal's Ctrl+C or hang-up meant for the keyboard does not end
    // the watcher before it (the keyboard's orderly end needs no watcher, its crash after that would).
    sigset_t none;
    sigset_t all;
    ::sigemptyset(&none);
    ::sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int spawnError =
        lifeRead < 0 ? lifeReadError : ::posix_spawn(&pid, file.constData(), &actions, &attributes, argv, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    if (lifeRead >= 0)
        ::close(lifeRead);
    if (pressed >= 0)
        ::close(pressed);
    if (spawnError != 0) {
        ::close(life[1]);
        *error = QStringLiteral("%1 startet nicht: %2").arg(program, QString::fromLocal8Bit(std::strerror(spawnError)));
        return nullptr;
    }

    // glibc's pidfd_open wrapper lacks C linkage in the Debian 12 headers.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0U));
    // The application's: it reaps the watcher from the event loop, and keeps doing so for an orphaned one.
    auto* child = new ChildProcess(pid, pidfd, QCoreApplication::instance());
    QObject::connect(child, &ChildProcess::ended, child, [program](ProcessStarter::Outcome outcome, int code) {
        qCWarning(lcPlatform).noquote() << "the keyboard's watcher" << program
                                        << (outcome == ProcessStarter::Outcome::Exited ? "ended with code"
                                                                                       : "was killed by signal")
                                        << code << "while the keyboard runs; keys it holds at a crash stay held";
    });
    return std::unique_ptr<KeyboardWatcherProcess>(new KeyboardWatcherProcess(life[1], child));
}

KeyboardWatcherProcess::KeyboardWatcherProcess(int lifeDescriptor, ChildProcess* child)
    : m_lifeDescriptor(lifeDescriptor)
    , m_child(child)
{}

KeyboardWatcherProcess::~KeyboardWatcherProcess()
{
    ::close(m_lifeDescriptor);
    if (m_child) {
        QObject::disconnect(m_child, &ChildProcess::ended, nullptr, nullptr);
        m_child->orphan();
    }
}
