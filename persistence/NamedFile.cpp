#include "persistence/NamedFile.h"

#include "persistence/FileErrorText.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("ein Ordner");
    if (S_ISFIFO(mode))
        return QStringLiteral("eine benannte Pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("ein Socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("ein Gerät");
    return QString();
}

} // namespace

NamedFile::NamedFile(const QString& fileName)
    : m_fileName(fileName)
{
    const QString shown = QStringLiteral("Die Datei \"%1\"").arg(QDir::toNativeSeparators(fileName));
    if (fileName.isEmpty()) {
        m_error = QStringLiteral("Es ist keine Datei angegeben.");
        return;
    }
    // O_NONBLOCK: opening a pipe no one writes to returns at once instead of waiting for a writer;
    // O_NOCTTY: a terminal named here never becomes the program's controlling terminal.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        m_error = shown + QStringLiteral(" kann nicht geöffnet werden: ") + FileErrorText(errno);
        return;
    }
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0) {
        m_error = shown + QStringLiteral(" kann nicht geöffnet werden: ") + FileErrorText(errno);
        ::close(fd);
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        const QString kind = kindOf(st.st_mode);
        m_error = shown + QStringLiteral(" ist keine gewöhnliche Datei")
                  + (kind.isEmpty() ? QString() : QStringLiteral(", sondern ") + kind)
                  + QStringLiteral(", und wird nicht gelesen.");
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_size = st.st_size;
}

NamedFile::~NamedFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool NamedFile::read(std::int64_t count, QByteArray& data)
{
    if (m_fd < 0)
        return false;
    while (count > 0) {
        // What the file holds by its size goes straight into data (which the caller may have reserved
        // for it); beyond that, a small read finds the end, or what was added since the file was opened.
        char beyond[65536];
        const std::int64_t expected = m_size - m_position;
        const qsizetype before = data.size();
        qsizetype chunk = 0;
        char* into = beyond;
        if (expected > 0) {
            chunk = static_cast<qsizetype>(std::min<std::int64_t>({count, expected, 1 << 20}));
            data.resize(before + chunk);
            into = data.data() + before;
        } else {
            chunk = static_cast<qsizetype>(std::min<std::int64_t>(count, sizeof beyond));
        }
        const ssize_t n = ::read(m_fd, into, static_cast<std::size_t>(chunk));
        if (expected > 0)
            data.resize(before + std::max<ssize_t>(n, 0));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            m_error = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                          .arg(QDir::toNativeSeparators(m_fileName), FileErrorText(errno));
            return false;
        }
        if (n == 0)
            break;
        if (expected <= 0)
            data.append(beyond, n);
        m_position += n;
        count -= n;
    }
    return true;
}

bool NamedFile::readAll(const QString& fileName, std::int64_t maxSize, QByteArray& data, QString* error)
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const auto tooLarge = [&](std::int64_t size) {
        return fail(QStringLiteral("Die Datei \"%1\" ist mit %2 zu groß (höchstens %3).")
                        .arg(QDir::toNativeSeparators(fileName), megabytes(size), megabytes(maxSize)));
    };
    NamedFile file(fileName);
    if (!file.isOpen())
        return fail(file.errorString());
    if (file.size() > maxSize)
        return tooLarge(file.size());
    QByteArray read;
    read.reserve(static_cast<qsizetype>(file.size()));
    // One byte more than allowed tells a file that grew past the limit from one that just fits.
    if (!file.read(maxSize + 1, read))
        return fail(file.errorString());
    if (read.size() > maxSize)
        return tooLarge(read.size());
    data = std::move(read);
    return true;
}

QString NamedFile::megabytes(std::int64_t bytes)
{
    return QStringLiteral("%1 MB").arg((bytes + (1 << 20) - 1) >> 20);
}
