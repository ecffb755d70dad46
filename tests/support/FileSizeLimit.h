#pragma once

#include <QDir>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// A full disk without root: runs work in a child process in which no file may grow past limit bytes
// and SIGXFSZ is ignored, so that a write past the limit fails with EFBIG, as a write to a full disk
// fails with ENOSPC. Gives 0 when work returned true, 1 when it returned false, -1 when the child did
// not end by itself. The child ends with _exit: it runs none of the parent's clean-up.
inline int runUnderFileSizeLimit(rlim_t limit, const std::function<bool()>& work)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit bound{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &bound);
        ::_exit(work() ? 0 : 1);
    }
    if (child < 0)
        return -1;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The names in a folder, hidden ones included: a failed save must leave no temporary file behind.
inline QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
