#pragma once

#include "platform/ProcessStarter.h"

#include <set>
#include <vector>

// Records every start and end in order and starts nothing; the test ends programs with finish().
class ProcessStarterFake : public ProcessStarter
{
    Q_OBJECT

public:
    struct Start
    {
        QString program;
        QStringList arguments;
        QString workingFolder;
        Handle handle = 0;

        friend bool operator==(const Start&, const Start&) = default;
    };

    using ProcessStarter::ProcessStarter;

    // A failing result is recorded too but gives no handle.
    Started start(const QString& program, const QStringList& arguments, const QString& workingFolder) override;
    // Recorded; the program keeps running until finish().
    void end(Handle handle) override;
    bool isRunning(Handle handle) const override;

    // Ends a running program the way the real starter reports it.
    void finish(Handle handle, Outcome outcome, int exitCode);

    const std::vector<Start>& starts() const
    {
        return m_starts;
    }
    // "end <handle>" for every end() call, in order.
    const QStringList& ends() const
    {
        return m_ends;
    }
    // The answer of the following starts.
    void setStartResult(const PlatformResult& result)
    {
        m_startResult = result;
    }

private:
    std::vector<Start> m_starts;
    QStringList m_ends;
    std::set<Handle> m_running;
    PlatformResult m_startResult;
    Handle m_lastHandle = 0;
};
