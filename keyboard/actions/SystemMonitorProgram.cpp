/*
 * Picks the program Ctrl+Alt+Del starts: a set option wins, else the known task managers are
 * probed in list order through the caller's lookup.
 */
#include "keyboard/actions/SystemMonitorProgram.h"

#include "platform/posix/ProgramSearchPath.h"

QStringList KnownSystemMonitors()
{
    return {QStringLiteral("gnome-system-monitor"),
            QStringLiteral("mate-system-monitor"),
            QStringLiteral("xfce4-taskmanager"),
            QStringLiteral("lxtask")};
}

QString SystemMonitorProgram(const QString& configured, const std::function<bool(const QString&)>& isFound)
{
    // Trimmed first, so an option of only blanks counts as unset and "  top " gives "top".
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
    return !FindProgramOnPath(program).isEmpty();
}
