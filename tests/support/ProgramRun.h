#pragma once

// Runs a program to its end, as a user would from a shell, and keeps what it said.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct ProgramRun
{
    bool finished = false; // ended by itself within the time (else it was killed)
    int exitCode = -1;     // -1 after a crash
    QString out;
    QString err;
};

// environment: the test's own, changed by the caller; a program that has not ended after timeoutMs is
// killed.
inline ProgramRun runProgram(const QString& program,
                             const QStringList& arguments,
                             const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                             int timeoutMs = 60000)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProgramRun run;
    run.finished = process.waitForFinished(timeoutMs);
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    if (process.exitStatus() == QProcess::NormalExit && process.error() != QProcess::FailedToStart)
        run.exitCode = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}
