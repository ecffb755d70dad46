#pragma once
// The real vexedit under the test's X server and window manager, started with a layout file and driven
// through its main window with real key presses.
#include "E2eHarness.h"

#include <QProcess>
#include <QString>

#include <functional>

class TLetterLineModel;

namespace e2e {

// The shipped demo layout written to file as the layout writer writes it (the shipped files have other
// blanks between blocks), so that vexedit saves it again byte for byte; its keys go to lines when given.
bool writeDemoLayout(const QString& file, TLetterLineModel* lines = nullptr);

class VexeditSession
{
public:
    explicit VexeditSession(const XConnection& x);
    ~VexeditSession(); // a vexedit still running is killed
    VexeditSession(const VexeditSession&) = delete;
    VexeditSession& operator=(const VexeditSession&) = delete;

    // Starts vexedit with the layout file, in that working folder (its file dialogs open there), and
    // waits until its main window is the active window and has handled its first events.
    bool start(const QString& layoutFile, const QString& workingFolder = QString(), int timeoutMs = 20000);
    // Only starts the program: its windows may not be shown yet.
    bool launch(const QString& layoutFile, const QString& workingFolder = QString());
    // Waits until the main window of the launched program is shown and active and has handled its first
    // events.
    bool waitUntilStarted(int timeoutMs = 20000);
    // Before start: vexedit may write no file past bytes (ulimit -f), and starts with SIGXFSZ at its
    // default action, which ends a program that goes past the limit unless it sees to it itself.
    void setFileSizeLimit(qint64 bytes);
    // Before start: what vexedit writes to stderr is kept (standardError) rather than passed on.
    void keepStandardError();
    QString standardError();

    qint64 pid() const
    {
        return m_process.processId();
    }
    XWindow mainWindow() const
    {
        return m_mainWindow;
    }
    QProcess& process()
    {
        return m_process;
    }
    QString errorString() const
    {
        return m_error;
    }

    // Waits until the main window is the active window again and has handled the events sent so far.
    bool waitUntilActive(int timeoutMs = 10000);
    // A menu of the menu bar opened with Alt and its mnemonic, then one of its items picked by its
    // mnemonic. Each key is sent only when the menu is ready for it: a key typed before the menu is
    // shown would reach the main window instead.
    bool chooseFromMenu(char menu, char item);
    // The same through submenus: each mnemonic of items but the last opens the next submenu, and the
    // next key goes out only once that submenu is shown.
    bool chooseFromMenu(char menu, const QByteArray& items);
    // Waits until a window of vexedit with that title is the active window; 0 after the timeout.
    XWindow waitForActiveWindow(const QString& title, int timeoutMs = 10000);
    // Closes the main window; when the editor asks about unsaved changes, answers with that mnemonic
    // ('n' for "Nein"). True when vexedit then ended with exit code 0.
    bool close(char answer = 0, int timeoutMs = 10000);

private:
    bool waitFor(const std::function<bool()>& condition, int timeoutMs, const QString& what);

    const XConnection& m_x;
    QProcess m_process;
    XWindow m_mainWindow = 0;
    QString m_error;
    bool m_keepStandardError = false;
    QString m_standardError;
};

} // namespace e2e
