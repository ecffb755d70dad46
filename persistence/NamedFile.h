#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// A file that a user or a caller named (command line, D-Bus, a plug-in, a file dialog, a setting),
// opened for reading. Opening never blocks, and only a regular file, or a symbolic link to one, is
// taken: a named pipe would hold the program until someone writes to it, a device can deliver bytes
// without end, a folder has none. Every failure comes as one German sentence that names the file.
class NamedFile
{
public:
    explicit NamedFile(const QString& fileName);
    ~NamedFile();
    NamedFile(const NamedFile&) = delete;
    NamedFile& operator=(const NamedFile&) = delete;

    bool isOpen() const
    {
        return m_fd >= 0;
    }
    const QString& errorString() const
    {
        return m_error;
    }
    // The size when the file was opened (it may change while it is read).
    std::int64_t size() const
    {
        return m_size;
    }
    // Appends up to count further bytes to data: fewer only at the end of the file. False, with the
    // reason in errorString(), when the system fails to read.
    bool read(std::int64_t count, QByteArray& data);

    // The whole file when it holds at most maxSize bytes. False with the reason in error (when given)
    // when it cannot be opened or read or is longer, which is found out without reading it all.
    static bool readAll(const QString& fileName, std::int64_t maxSize, QByteArray& data, QString* error = nullptr);

    // "36 MB": a size for messages about limits, in whole megabytes rounded up.
    static QString megabytes(std::int64_t bytes);

private:
    QString m_fileName;
    QString m_error;
    std::int64_t m_size = 0;
    std::int64_t m_position = 0;
    int m_fd = -1;
};
