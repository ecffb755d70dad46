#include "persistence/AtomicFile.h"

#include "persistence/FileErrorText.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder part of a path and its last name ("." for a name without a folder).
QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// The file a path stands for after its symbolic links (the path itself when it names nothing yet, or
// a link that leads nowhere: the link's target is then created).
QByteArray followLinks(QByteArray path)
{
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st
        {
        };
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.constData(), target, sizeof target);
        if (n <= 0 || n >= static_cast<ssize_t>(sizeof target))
            return path;
        const QByteArray next(target, n);
        path = next.startsWith('/') ? next : folderOf(path) + '/' + next;
    }
    return path;
}

class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const
    {
        return m_fd;
    }
    // Closes now; the close of a file written to reports late write errors (NFS, quotas), so it counts.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool writeAll(int fd, std::string_view bytes)
{
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, std::min<std::size_t>(left, 1 << 30));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// A file system that cannot sync (some network and FUSE ones) says so with EINVAL: the data is written
// all the same, so that is no failure.
bool syncData(int fd)
{
    return ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
}

} // namespace

bool WriteFileAtomically(const QString& fileName, std::string_view bytes, QString* error)
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (fileName.isEmpty())
        return fail(QStringLiteral("kein Dateiname"));
    const QByteArray target = followLinks(QFile::encodeName(fileName));
    struct stat old
    {
    };
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return fail(FileErrorText(EISDIR));
    if (exists && !S_ISREG(old.st_mode))
        return fail(QStringLiteral("das ist keine gewöhnliche Datei"));
    // Replacing would get round the protection: the file is the user's to unprotect.
    if (exists && ::access(target.constData(), W_OK) != 0)
        return fail(QStringLiteral("die Datei ist schreibgeschützt"));

    // Hidden, and with a name no file list of the programs matches, in case a crash leaves it behind.
    const QByteArray folder = folderOf(target);
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary =
            folder + "/." + nameOf(target) + ".tmp-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return fail(FileErrorText(errno));
    Descriptor file(fd);
    const auto discard = [&](int errorNumber) {
        if (file.get() >= 0)
            file.close();
        ::unlink(temporary.constData());
        return fail(FileErrorText(errorNumber));
    };
    if (exists && ::fchmod(file.get(), old.st_mode & 07777) != 0)
        return discard(errno);
    if (!writeAll(file.get(), bytes) || !syncData(file.get()))
        return discard(errno);
    if (!file.close())
        return discard(errno);
    if (::rename(temporary.constData(), target.constData()) != 0)
        return discard(errno);
    // The new name reaches the disk with the folder. The file is replaced by now whatever this gives:
    // reporting a failure here would report a save that took place as failed.
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}
