#include "platform/ShippedFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ShippedFiles {

QStringList candidates(const QString& programDir, const QString& folderFromProgram, const QString& name)
{
    const QDir dir(programDir);
    QStringList found{
        QDir::cleanPath(dir.filePath(folderFromProgram + QLatin1Char('/') + name)),
        QDir::cleanPath(dir.filePath(name)),
    };
    found.removeDuplicates();
    return found;
}

QString dataPath(const QString& name)
{
    return dataPath(QCoreApplication::applicationDirPath(), name);
}

QString dataPath(const QString& programDir, const QString& name)
{
    const QString folderFromProgram = QStringLiteral(ORVEX_DATA_DIR_FROM_BINDIR);
    const QStringList places = candidates(programDir, folderFromProgram, name);
    for (const QString& place : places) {
        if (QFileInfo::exists(place))
            return place;
    }
    if (QFileInfo(QDir(programDir).filePath(folderFromProgram)).isDir())
        return places.constFirst();
    return places.constLast();
}

} // namespace ShippedFiles
