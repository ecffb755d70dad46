#include "automation/AutomationRegistration.h"

#include "persistence/AtomicFile.h"
#include "persistence/NamedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace AutomationRegistration {

QString serviceFilePath()
{
    // An XDG variable that is not an absolute path is to be ignored.
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || QDir::isRelativePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/dbus-1/services/") + QLatin1String(BusName) + QStringLiteral(".service");
}

QByteArray serviceFileText(const QString& program)
{
    // The bus splits Exec as a shell would: in double quotes, only these characters need a backslash.
    QString quoted;
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\') || c == QLatin1Char('$') || c == QLatin1Char('`'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return QByteArrayLiteral("[D-BUS Service]\nName=") + BusName + QByteArrayLiteral("\nExec=\"") + quoted.toUtf8()
           + QByteArrayLiteral("\" -Embedding\n");
}

bool registerServer(const QString& program, QString* error)
{
    const QString path = serviceFilePath();
    const auto failed = [&](const QString& reason) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, reason);
        return false;
    };
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return failed(QStringLiteral("der Ordner kann nicht angelegt werden"));
    // Every start registers: a file that says so already is left alone, which spares a sync to disk.
    const QByteArray text = serviceFileText(program);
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

QString programPath()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

} // namespace AutomationRegistration
