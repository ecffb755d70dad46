/*
 * Records starts and ends and keeps a set of running handles; finish() is the only way a handle
 * stops running.
 */
#include "platform/fake/ProcessStarterFake.h"

ProcessStarter::Started
ProcessStarterFake::start(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    // Handles count up from 1 on successful starts only, so 0 marks a failed start.
    const Handle handle = m_startResult.ok() ? ++m_lastHandle : 0;
    m_starts.push_back({program, arguments, workingFolder, handle});
    if (handle != 0)
        m_running.insert(handle);
    return {m_startResult, handle};
}

void ProcessStarterFake::end(Handle handle)
{
    m_ends.append(QStringLiteral("end %1").arg(handle));
}

bool ProcessStarterFake::isRunning(Handle handle) const
{
    return m_running.contains(handle);
}

void ProcessStarterFake::finish(Handle handle, Outcome outcome, int exitCode)
{
    // An unknown or already finished handle emits nothing, so finished is emitted once per handle.
    if (m_running.erase(handle) == 0)
        return;
    emit finished(handle, outcome, exitCode);
}
