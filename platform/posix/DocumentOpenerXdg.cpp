#include "platform/posix/DocumentOpenerXdg.h"

#include "platform/ProcessStarter.h"
#include "platform/posix/ProcessStarterPosix.h"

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

    // A program is started itself: a bare name from PATH only (never from the current folder, as for
    // every program the keyboard starts), a path when it names an executable file. What the system
    // then cannot run as a program (a document with the execute bit, as every file on vfat, NTFS and
    // SMB mounts has) is a document after all.
    QString program;
    if (!target.contains(QLatin1Char('/'))) {
        program = ProcessStarterPosix::resolveProgram(target, workingFolder);
    } else {
        const QFileInfo file(
            QDir(workingFolder.isEmpty() ? QDir::currentPath() : workingFolder).absoluteFilePath(target));
        if (file.isFile() && file.isExecutable())
            program = file.absoluteFilePath();
    }
    if (!program.isEmpty()) {
        const PlatformResult started = m_starter.start(program, {}, workingFolder).result;
        if (started.status != PlatformResult::Status::NotSupported)
            return started;
    }
    return m_starter.start(QStringLiteral("xdg-open"), {target}, workingFolder).result;
}
