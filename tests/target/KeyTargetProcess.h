#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// Runs orvex-keytarget for a test and reads what it received. The process is ended (by its own
// QProcess) when this object goes.
class KeyTargetProcess
{
public:
    // The program typed into: orvex-keytarget (Qt), its Tk twin (wish, a text widget), its plain Xlib twin
    // (orvex-keytarget-xlib, which answers a ping the moment it reads it), or xterm with a program that
    // writes what the terminal gets into the text file (its log has "ready" alone).
    enum class Toolkit
    {
        Qt,
        Tk,
        Xterm,
        Xlib,
    };

    KeyTargetProcess();
    // busyMs: the target blocks its event loop that long after each key press (not xterm).
    explicit KeyTargetProcess(Toolkit toolkit, int busyMs = 0);
    ~KeyTargetProcess();

    // Starts the program and waits (up to timeoutMs) for its "ready" line. False with errorString() set
    // when it did not come up.
    bool start(const QString& title = {}, int timeoutMs = 15000);
    // Ends the program and waits for it.
    void stop();

    quint64 window() const
    {
        return m_window;
    }
    // The process typed into (xterm's for xterm).
    qint64 processId() const
    {
        return m_pid;
    }
    QString errorString() const
    {
        return m_error;
    }

    // Every line of the log so far.
    QList<QJsonObject> events() const;
    // The "press" events' texts joined: what the edit was typed, as Qt saw it.
    QString pressedText() const;
    // True when the window has been activated at least once more often than deactivated, by the log.
    bool isActive() const;
    // The edit's current text (from the text file).
    QString text() const;
    // The log file the program appends to, one JSON object per line.
    QString logPath() const;

    static QString programPath();
    // Whether the program of the toolkit is installed (wish, xterm).
    static bool isAvailable(Toolkit toolkit);

private:
    Toolkit m_toolkit = Toolkit::Qt;
    int m_busyMs = 0;
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    quint64 m_window = 0;
    qint64 m_pid = 0;
    QString m_error;
};
