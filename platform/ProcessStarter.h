#pragma once

#include "platform/PlatformResult.h"

#include <QObject>
#include <QStringList>

// Starts other programs and tells when they end, without ever waiting for them: the stand-in for
// CreateProcess followed by a wait. Contract for every implementation:
// - the program is one element of the argument vector: never split at blanks, never given to a shell;
// - a program without a "/" is looked up in the absolute folders of PATH only, never in the current
//   folder; a program with a "/" is a path (a relative one counts from the working folder);
// - the started program reads and writes /dev/null and inherits no other descriptor of ours;
// - every started program is reaped: no zombie is left once finished() has been emitted;
// - a started program does not depend on the starter: destroying the starter stops watching it, never
//   ends it (as a launcher's programs outlive the launcher), and it is still reaped when it ends.
class ProcessStarter : public QObject
{
    Q_OBJECT

public:
    // Names one started program in finished() and end(); 0 names none. Never reused within one starter.
    using Handle = quint64;

    enum class Outcome
    {
        // The program ended by itself; exitCode is its exit status.
        Exited,
        // It was killed by a signal (end() included); exitCode means nothing.
        Crashed,
        // The system refused to run it after start() had answered (bad executable format and the like).
        FailedToStart,
    };
    Q_ENUM(Outcome)

    struct Started
    {
        PlatformResult result;
        Handle handle = 0;
    };

    using QObject::QObject;
    ~ProcessStarter() override = default;

    // Starts program with the arguments in workingFolder (empty: our own current folder). A program that
    // cannot be found or is not an executable file, and a working folder that does not exist, fail here
    // with nothing started; finished() follows only a successful start. A file the system cannot run as
    // a program at all (no executable format: a document with the execute bit) answers NotSupported.
    virtual Started start(const QString& program, const QStringList& arguments, const QString& workingFolder) = 0;

    // Asks the program to end (SIGTERM) and kills it if it has not after a short grace period.
    // finished() reports the end. Unknown or finished handles are ignored.
    virtual void end(Handle handle) = 0;

    virtual bool isRunning(Handle handle) const = 0;

signals:
    // Emitted once per successful start(), from the event loop, never from within start().
    void finished(ProcessStarter::Handle handle, ProcessStarter::Outcome outcome, int exitCode);
};
