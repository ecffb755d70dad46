#pragma once

#include <QByteArray>
#include <QString>

#include <string_view>

// Replaces a file's content as a whole. The bytes go to a new file in the same folder; every write is
// checked (a buffered last write that fails would otherwise leave a cut-off file that "succeeded"),
// the data is synced to the disk, and only then does the new file take the old one's name, after
// which the folder is synced as well. On any failure the new file is removed and the old file stays
// byte for byte as it was; false, with the reason (German, without the file's name) in error.
//
// A symbolic link is followed: the file it names is replaced and the link stays. An existing file
// keeps its permission bits; a new one gets those the umask leaves of rw-rw-rw-. A file that is
// write-protected, a folder and anything else that is no regular file (a device, a named pipe) are
// refused, never replaced.
bool WriteFileAtomically(const QString& fileName, std::string_view bytes, QString* error = nullptr);
inline bool WriteFileAtomically(const QString& fileName, const QByteArray& bytes, QString* error = nullptr)
{
    return WriteFileAtomically(fileName, std::string_view(bytes.constData(), std::size_t(bytes.size())), error);
}
