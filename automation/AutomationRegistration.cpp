#include "automation/AutomationRegistration.h"

#include "persistence/AtomicFile.h"
#include "persistence/NamedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <unistd.h>

namespace AutomationRegistration {

QString serviceFilePath()
{
    // An XDG variable that is not an absolute path is to be ignored.
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || QDir::isRelativePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/dbus-1/services/") + QLatin1String(BusName) + QStringLiteral(".service");
}

QByteArray serviceFileText(const QByteArray& program, QString* error)
{
    if (!program.startsWith('/')) {
        if (error)
            *error = QStringLiteral("Der Pfad des Programms ist nicht bekannt.");
        return {};
    }
    if (QString::fromUtf8(program).toUtf8() != program) {
        if (error)
            *error = QStringLiteral("Der Pfad des Programms (%1) ist kein gültiges UTF-8; eine D-Bus-Dienstdatei "
                                    "kann ihn nicht nennen.")
                         .arg(QString::fromUtf8(program));
        return {};
    }
    // Two readers take the Exec line apart. dbus-daemon's desktop-file parser comes first: it ends a
    // line at CR or LF and knows only the escapes \s \t \n \r and \\ (any other backslash makes it
    // reject the whole file). Its shell-like splitter then takes single-quoted text literally and
    // expands nothing ($, ` and " included); a single quote itself is written '\''. So the path goes in
    // single quotes, and the result gets the desktop file's escapes.
    QByteArray quoted = "'" + QByteArray(program).replace('\'', "'\\''") + "'";
    QByteArray line;
    for (const char c : quoted) {
        switch (c) {
        case '\\':
            line += "\\\\";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        case '\t':
            line += "\\t";
            break;
        default:
            line += c;
        }
    }
    return QByteArrayLiteral("[D-BUS Service]\nName=") + BusName + QByteArrayLiteral("\nExec=") + line
           + QByteArrayLiteral(" -Embedding\n");
}

bool registerServer(const QByteArray& program, QString* error)
{
    const QString path = serviceFilePath();
    const auto failed = [&](const QString& reason) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, reason);
        return false;
    };
    QString textError;
    const QByteArray text = serviceFileText(program, &textError);
    if (text.isEmpty())
        return failed(textError);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return failed(QStringLiteral("der Ordner kann nicht angelegt werden"));
    // Every start registers: a file that says so already is left alone, which spares a sync to disk.
    QByteArray present;
    if (NamedFile::readAll(path, text.size(), present) && present == text)
        return true;
    QString why;
    if (!WriteFileAtomically(path, text, &why))
        return failed(why);
    return true;
}

bool unregisterServer(QString* error)
{
    QFile file(serviceFilePath());
    if (!file.exists() || file.remove())
        return true;
    if (error)
        *error = QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
    return false;
}

QByteArray programPath()
{
    // The link's target as bytes: a path that is no valid UTF-8 must be seen as such, not mended.
    QByteArray path(PATH_MAX, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), static_cast<std::size_t>(path.size()));
    if (length <= 0 || length >= path.size())
        return {};
    path.truncate(length);
    return path;
}

} // namespace AutomationRegistration
