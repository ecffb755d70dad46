#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

namespace e2e {

// Another window manager on the test's display in place of the openbox run-isolated.sh started, for
// tests that must hold under the window managers people use: the one that runs is ended, the named one
// started and waited for. It is ended when this object goes, and the display then has none until another
// is started.
class WindowManagerProcess
{
public:
    WindowManagerProcess();
    ~WindowManagerProcess();
    WindowManagerProcess(const WindowManagerProcess&) = delete;
    WindowManagerProcess& operator=(const WindowManagerProcess&) = delete;

    // The window managers this knows how to start: openbox, metacity, xfwm4, icewm, fluxbox.
    static QStringList known();
    // Whether its program is on PATH.
    static bool isInstalled(const QString& name);
    // The process of that name (as /proc/<pid>/comm has it) whose environment names this display; 0
    // when there is none.
    static qint64 runningOnThisDisplay(const QByteArray& name);

    // Ends every known window manager of this display, starts the named one and waits until it manages
    // the display (its check window named on the root window). False with errorString() set otherwise.
    bool start(const QString& name, int timeoutMs = 20000);
    QString errorString() const
    {
        return m_error;
    }

private:
    std::unique_ptr<QProcess> m_process;
    QString m_error;
};

} // namespace e2e
