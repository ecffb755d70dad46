/*
 * Picks the system monitor program to start. A configured name, once trimmed and non-empty, wins;
 * otherwise the first known monitor that isFound accepts is used, else an empty string. IsOnPath
 * is one such test.
 */
#include "keyboard/SystemMonitorProgram.h"

#include <QDir>
#include <QStandardPaths>

QStringList KnownSystemMonitors()
{
    return {QStringLiteral("gnome-system-monitor"),
            QStringLiteral("mate-system-monitor"),
            QStringLiteral("xfce4-taskmanager"),
            QStringLiteral("lxtask")};
}

QString SystemMonitorProgram(const QString& configured, const std::function<bool(const QString&)>& isFound)
{
    if (!configured.trimmed().isEmpty())
        return configured.trimmed();
    const QStringList known = KnownSystemMonitors();
    for (const QString& program : known) {
        if (isFound(program))
            return program;
    }
    return {};
}

bool IsOnPath(const QString& program)
{
    QStringList folders;
    const QStringList entries =
        QString::fromLocal8Bit(qgetenv("PATH")).split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString& entry : entries) {
        if (QDir::isAbsolutePath(entry))
            folders.append(entry);
    }
    // Only absolute PATH entries are searched. With none, the program counts as not found, because
    // an empty folder list would make findExecutable search the system PATH.
    return !folders.isEmpty() && !QStandardPaths::findExecutable(program, folders).isEmpty();
}
