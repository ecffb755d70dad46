#include "platform/posix/DocumentOpenerXdg.h"

#include "platform/ProcessStarter.h"

#include <QDir>
#include <QFileInfo>

DocumentOpenerXdg::DocumentOpenerXdg(ProcessStarter& starter)
    : m_starter(starter)
{}

PlatformResult DocumentOpenerXdg::open(const QString& target, const QString& workingFolder)
{
    if (target.isEmpty())
        return PlatformResult::failed(QStringLiteral("nothing to open"));
    // xdg-open would read it as an option, and so might the program it hands the target to.
    if (target.startsWith(QLatin1Char('-')))
        return PlatformResult::failed(QStringLiteral("refused to open %1: it starts with \"-\"").arg(target));

    const QFileInfo file(QDir(workingFolder.isEmpty() ? QDir::currentPath() : workingFolder).absoluteFilePath(target));
    if (file.isFile() && file.isExecutable())
        return m_starter.start(file.absoluteFilePath(), {}, workingFolder).result;
    return m_starter.start(QStringLiteral("xdg-open"), {target}, workingFolder).result;
}
