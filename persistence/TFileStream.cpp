/*
 * A file stream that works in one of two ways. In read mode the constructor loads the whole file
 * into m_data, and Read, Seek and GetSize then serve that copy through m_pos. In create, write and
 * read-write modes a QFile is held and every call goes to it. The constructor picks the way from
 * the mode word and raises on any opening failure. The protected constructor adds a check callback
 * that sees the head and reported size before the bulk read, and the actual size after it when the
 * limit is hit.
 */
#include "persistence/TFileStream.h"

#include "persistence/Exceptions.h"
#include "persistence/NamedFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

TFileStream::TFileStream(const QString& fileName, std::uint16_t mode)
    : TFileStream(fileName, mode, -1, nullptr)
{}

TFileStream::TFileStream(const QString& fileName, std::uint16_t mode, std::int64_t maxSize, TReadCheck check)
    : m_fileName(fileName)
{
    // fmCreate is compared whole before the access bits are masked, because its low two bits are 0
    // and would otherwise read as fmOpenRead.
    if (mode == fmCreate) {
        m_file = std::make_unique<QFile>(fileName);
        if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EFCreateError("Die Datei \"" + fileName.toStdString() + "\" kann nicht erstellt werden");
        return;
    }
    // Only the low two bits choose the access, so share flags such as fmShareDenyWrite are
    // ignored. An access value of 3 falls through to read-write.
    const int access = mode & 0x3;
    if (access == fmOpenRead) {
        NamedFile f(fileName);
        // The error text is taken from the NamedFile when the lambda is called, so each throw
        // reports the cause of that failure.
        const auto failed = [&f] {
            return EFOpenError(f.errorString().toStdString());
        };
        if (!f.isOpen())
            throw failed();
        if (check) {
            // The head is read first so that check can refuse the file from its beginning and
            // reported size before the rest is loaded. The second read asks only for the remainder
            // up to maxSize + 1.
            if (!f.read(HeadSize, m_data))
                throw failed();
            check(fileName, f.size(), m_data);
            // Example: with maxSize 10000 and a 4096-byte head, the second read asks for 5905 more
            // bytes. At most 10001 bytes are held, and 10001 > 10000 means refusal.
            m_data.reserve(static_cast<qsizetype>(std::min<std::int64_t>(f.size(), maxSize + 1)));
            // One byte more than allowed tells a file that is too long from one that just fits.
            if (!f.read(maxSize + 1 - m_data.size(), m_data))
                throw failed();
            // When the limit was passed, check runs again with the byte count actually read and
            // the first HeadSize bytes, so it may raise its own error. If it does not, the size
            // error follows.
            if (m_data.size() > maxSize) {
                check(fileName, m_data.size(), m_data.left(HeadSize));
                throw EFOpenError("Die Datei \"" + fileName.toStdString() + "\" ist zu groß");
            }
        } else if (!f.read(std::numeric_limits<std::int64_t>::max(), m_data)) {
            throw failed();
        }
        m_reading = true;
        return;
    }
    m_file = std::make_unique<QFile>(fileName);
    const QIODevice::OpenMode qmode = access == fmOpenWrite ? QIODevice::WriteOnly : QIODevice::ReadWrite;
    // ExistingOnly keeps the write and read-write modes from creating a missing file; only
    // fmCreate creates one.
    if (!m_file->open(qmode | QIODevice::ExistingOnly))
        throw EFOpenError("Die Datei \"" + fileName.toStdString() + "\" kann nicht geöffnet werden");
}

TFileStream::~TFileStream()
{
    if (m_file)
        m_file->close();
}

std::int64_t TFileStream::GetSize()
{
    // In read mode the size is the length of the loaded copy, not the file's current size on disk.
    if (m_reading)
        return m_data.size();
    if (m_file)
        return m_file->size();
    // Only the protected fileless construction gets here. The base then seeks, and this Seek
    // returns 0, so the size is 0.
    return TStream::GetSize();
}

std::int32_t TFileStream::Read(void* buffer, std::int32_t count)
{
    if (m_reading) {
        // Reading past the end or from a negative position returns 0 rather than raising;
        // ReadBuffer turns that short count into EReadError.
        if (count <= 0 || m_pos < 0 || m_pos >= m_data.size())
            return 0;
        // Copies the smaller of count and the bytes left. For example, with 100 bytes and m_pos
        // 95, a count of 10 yields 5.
        const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(count, m_data.size() - m_pos));
        std::memcpy(buffer, m_data.constData() + m_pos, static_cast<std::size_t>(n));
        m_pos += n;
        return n;
    }
    if (!m_file || count <= 0)
        return 0;
    // QFile::read returns -1 on error, including on a file opened write-only; that is mapped to 0
    // so callers see a short count.
    const qint64 n = m_file->read(static_cast<char*>(buffer), count);
    return n < 0 ? 0 : static_cast<std::int32_t>(n);
}

std::int32_t TFileStream::Write(const void* buffer, std::int32_t count)
{
    // In read mode there is no QFile, so writes to a stream opened for reading return 0.
    if (!m_file || count <= 0)
        return 0;
    const qint64 n = m_file->write(static_cast<const char*>(buffer), count);
    return n < 0 ? 0 : static_cast<std::int32_t>(n);
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin)
{
    // Read-mode seeks are not clamped. A position outside the data is kept and only makes later
    // reads return 0.
    if (m_reading) {
        switch (origin) {
        case soBeginning:
            m_pos = offset;
            break;
        case soCurrent:
            m_pos += offset;
            break;
        case soEnd:
            m_pos = m_data.size() + offset;
            break;
        }
        return m_pos;
    }
    if (!m_file)
        return 0;
    std::int64_t target = offset;
    if (origin == soCurrent)
        target = m_file->pos() + offset;
    else if (origin == soEnd)
        target = m_file->size() + offset;
    // A negative target leaves the file position unchanged. The result is the position QFile
    // reports, not the requested target.
    if (target >= 0)
        m_file->seek(target);
    return m_file->pos();
}

void TFileStream::Flush()
{
    // In read mode there is no QFile, so Flush does nothing.
    if (m_file && !m_file->flush())
        throw EWriteError("Schreibfehler in \"" + m_fileName.toStdString() + "\"");
}
