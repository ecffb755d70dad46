#pragma once

#include "persistence/TStream.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

// Mode words of the file streams.
enum : std::uint16_t
{
    fmOpenRead = 0x0000,
    fmOpenWrite = 0x0001,
    fmOpenReadWrite = 0x0002,
    fmShareDenyWrite = 0x0020,
    fmCreate = 0xFF00, // create, or empty an existing file
};

// A stream on a file. A file opened for reading is read whole at once, so later reads see one
// consistent snapshot even if another program writes the file meanwhile (Linux has no share-deny
// modes); it is opened as a NamedFile, so that only a regular file is read and opening never blocks.
// Raises EFOpenError or EFCreateError from the constructor when the file cannot be opened.
class TFileStream : public TStream
{
public:
    // Looks at a file opened for reading before the whole of it is read: gets the file's name, its
    // size and its first bytes (up to HeadSize), and raises to refuse it.
    using TReadCheck = void (*)(const QString& fileName, std::int64_t size, const QByteArray& head);
    static constexpr std::int64_t HeadSize = 4096;

    TFileStream(const QString& fileName, std::uint16_t mode);
    ~TFileStream() override;

    std::int64_t GetSize() override;
    std::int32_t Read(void* buffer, std::int32_t count) override;
    std::int32_t Write(const void* buffer, std::int32_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

    // Pushes buffered bytes to the file; raises EWriteError when the system refuses them (disk full).
    void Flush();
    const QString& FileName() const
    {
        return m_fileName;
    }

protected:
    // A stream without a file, for descendants that keep their data elsewhere.
    TFileStream() = default;
    // Opening for reading with a look first: check sees the size and the beginning and may refuse the
    // file; then at most maxSize bytes are read. A file that turns out longer (a device, a file still
    // being written) goes to check once more with the size read so far, and is refused.
    TFileStream(const QString& fileName, std::uint16_t mode, std::int64_t maxSize, TReadCheck check);

private:
    QString m_fileName;
    std::unique_ptr<QFile> m_file; // set in write modes
    QByteArray m_data;             // the whole file in read mode
    std::int64_t m_pos = 0;
    bool m_reading = false;
};
