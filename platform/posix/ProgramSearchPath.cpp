#include "platform/posix/ProgramSearchPath.h"

#include <QDir>
#include <QStandardPaths>

QStringList ProgramSearchFolders(const QString& pathVariable)
{
    QStringList folders;
    const QStringList entries = pathVariable.split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString& entry : entries) {
        if (QDir::isAbsolutePath(entry) && !folders.contains(entry))
            folders.append(entry);
    }
    return folders;
}

QString FindProgramOnPath(const QString& program)
{
    if (program.isEmpty() || program.contains(QLatin1Char('/')))
        return {};
    const QStringList folders = ProgramSearchFolders(QString::fromLocal8Bit(qgetenv("PATH")));
    // findExecutable with an empty list would search the whole PATH, relative entries included.
    return folders.isEmpty() ? QString() : QStandardPaths::findExecutable(program, folders);
}
