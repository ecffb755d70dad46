#pragma once

#include "platform/ProcessStarter.h"

#include <map>

class ChildProcess;

// Starts programs with posix_spawn, each in a session of its own, and watches each through a pidfd
// (ChildProcess). Programs still running when the starter is destroyed run on; the application reaps
// them when they end.
class ProcessStarterPosix : public ProcessStarter
{
    Q_OBJECT

public:
    explicit ProcessStarterPosix(QObject* parent = nullptr);
    ~ProcessStarterPosix() override;

    Started start(const QString& program, const QStringList& arguments, const QString& workingFolder) override;
    void end(Handle handle) override;
    bool isRunning(Handle handle) const override;

    // The system's process id of a running program, 0 for none (for diagnostics and tests).
    qint64 processId(Handle handle) const;

    // The absolute path start() would run for program, empty when there is none (see ProcessStarter).
    static QString resolveProgram(const QString& program, const QString& workingFolder);

private:
    void forget(Handle handle);

    std::map<Handle, ChildProcess*> m_processes;
    Handle m_lastHandle = 0;
};
