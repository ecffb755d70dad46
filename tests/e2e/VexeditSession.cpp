/*
 * Drives the vexedit editor for end-to-end tests over X: it launches the program, waits for its
 * main window (found by process id, class and title) to become active and answer a ping, picks
 * menu entries by tapping Alt and accelerator letters while counting the open menus, and closes
 * it, answering its question window when asked. Every wait goes through waitFor, which polls a
 * condition while running the Qt event loop and leaves a message in m_error when time runs out.
 * setFileSizeLimit and keepStandardError take effect only when called before launch.
 */
#include "VexeditSession.h"

#include "layout/LayoutText.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <csignal>
#include <sys/resource.h>

namespace e2e {

namespace {

// Held while tapping a menu's letter, so that the letter opens that menu by its accelerator.
constexpr unsigned long XK_Alt_L = 0xffe9;
const QString kMainTitle = QStringLiteral("Formwright für Orvex");
const QString kQuestionTitle = QStringLiteral("Formwright für Kw Orvex");

} // namespace

// With lines given, the loaded lines are also left there for the caller; otherwise a local model
// is used. Saving is skipped when loading fails.
bool writeDemoLayout(const QString& file, TLetterLineModel* lines)
{
    TLetterLineModel read;
    TOXLayoutOptionContainer options;
    TLetterLineModel& model = lines ? *lines : read;
    return LoadLayoutFile(QStringLiteral(ORVEX_KEYBOARD_LAYOUTS_DIR "/intern_demo1VXL.vxl"), options, model)
           && SaveLayoutFile(file, options, model);
}

VexeditSession::VexeditSession(const XConnection& x)
    : m_x(x)
{}

// A process still running is killed, with up to 5 s to end.
VexeditSession::~VexeditSession()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

// The condition is checked before the deadline, so one already true succeeds even with a timeout
// of 0. Each round handles events for up to 10 ms and then sleeps 10 ms, so a 100 ms timeout gives
// about five checks.
bool VexeditSession::waitFor(const std::function<bool()>& condition, int timeoutMs, const QString& what)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) {
            m_error = QStringLiteral("vexedit: %1 within %2 ms").arg(what).arg(timeoutMs);
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    return true;
}

bool VexeditSession::start(const QString& layoutFile, const QString& workingFolder, int timeoutMs)
{
    return launch(layoutFile, workingFolder) && waitUntilStarted(timeoutMs);
}

bool VexeditSession::launch(const QString& layoutFile, const QString& workingFolder)
{
    if (!workingFolder.isEmpty())
        m_process.setWorkingDirectory(workingFolder);
    // Without keepStandardError, vexedit's standard error goes straight to the test's own, and
    // standardError then reads nothing.
    m_process.setProcessChannelMode(m_keepStandardError ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(ORVEX_BIN_DIR "/vexedit"), {layoutFile});
    if (m_process.waitForStarted())
        return true;
    m_error = QStringLiteral("vexedit did not start: %1").arg(m_process.errorString());
    return false;
}

bool VexeditSession::waitUntilStarted(int timeoutMs)
{
    return waitFor(
               [this] {
                   // The window is stored as soon as it is found; every later call works on
                   // m_mainWindow.
                   return (m_mainWindow = m_x.findWindow(pid(), "vexedit", kMainTitle)) != 0;
               },
               timeoutMs,
               QStringLiteral("no main window"))
           && waitUntilActive();
}

void VexeditSession::setFileSizeLimit(qint64 bytes)
{
    // Runs in the child between fork and exec: only async-signal-safe calls.
    m_process.setChildProcessModifier([bytes] {
        // Soft and hard limits are both set to bytes. SIGXFSZ is reset to its default action, so a
        // write past the limit ends vexedit by that signal.
        const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_DFL);
    });
}

void VexeditSession::keepStandardError()
{
    m_keepStandardError = true;
}

QString VexeditSession::standardError()
{
    // Reading drains the channel, so each call appends what has arrived since the last one and
    // returns everything so far.
    m_standardError += QString::fromLocal8Bit(m_process.readAllStandardError());
    return m_standardError;
}

bool VexeditSession::waitUntilActive(int timeoutMs)
{
    if (!waitFor(
            [this] {
                return m_x.activeWindow() == m_mainWindow;
            },
            timeoutMs,
            QStringLiteral("the main window did not become active")))
        return false;
    // Being active is not enough; the ping shows that the window's client is handling events.
    if (m_x.ping(m_mainWindow, timeoutMs))
        return true;
    m_error = QStringLiteral("vexedit: the main window did not answer");
    return false;
}

bool VexeditSession::chooseFromMenu(char menu, char item)
{
    return chooseFromMenu(menu, QByteArray(1, item));
}

bool VexeditSession::chooseFromMenu(char menu, const QByteArray& items)
{
    const QString name = QStringLiteral("Alt+%1, %2").arg(QLatin1Char(menu)).arg(QString::fromLatin1(items));
    // Waits for exactly count open menus of the process, then for the main window to answer a
    // ping.
    const auto menusOpen = [this, &name](qsizetype count) {
        return waitFor(
                   [this, count] {
                       return m_x.openMenus(pid()).size() == count;
                   },
                   10000,
                   name + QStringLiteral(": not %1 menus open").arg(count))
               && m_x.ping(m_mainWindow);
    };
    // Empty items are refused. Alt with the menu letter must leave exactly one menu open.
    if (items.isEmpty() || !waitUntilActive() || !m_x.tapKeysymWith(XK_Alt_L, static_cast<unsigned long>(menu))
        || !menusOpen(1))
        return false;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const bool last = i == items.size() - 1;
        // Every item but the last opens a submenu, and the last closes all of them. For items
        // "ab": one menu after Alt, two after 'a', none after 'b'.
        if (!m_x.tapKeysym(static_cast<unsigned long>(items.at(i))) || !menusOpen(last ? 0 : i + 2))
            return false;
    }
    return true;
}

XWindow VexeditSession::waitForActiveWindow(const QString& title, int timeoutMs)
{
    XWindow window = 0;
    const bool found = waitFor(
        [&] {
            window = m_x.activeWindow();
            return window != 0 && m_x.title(window) == title;
        },
        timeoutMs,
        QStringLiteral("no active window \"%1\"").arg(title));
    // A matching window that does not answer the ping also gives 0.
    return found && m_x.ping(window) ? window : 0;
}

bool VexeditSession::close(char answer, int timeoutMs)
{
    if (!m_x.closeWindow(m_mainWindow)) {
        m_error = QStringLiteral("vexedit: the main window could not be closed");
        return false;
    }
    // An answer of 0 means no question is expected; otherwise that key is tapped in the question
    // window.
    if (answer
        && (!waitForActiveWindow(kQuestionTitle, timeoutMs) || !m_x.tapKeysym(static_cast<unsigned long>(answer))))
        return false;
    if (!m_process.waitForFinished(timeoutMs)) {
        m_error = QStringLiteral("vexedit did not end");
        return false;
    }
    // Only a normal exit with code 0 counts; a process ended by a signal fails here too.
    if (m_process.exitStatus() != QProcess::NormalExit || m_process.exitCode() != 0) {
        m_error = QStringLiteral("vexedit ended with %1").arg(m_process.exitCode());
        return false;
    }
    return true;
}

} // namespace e2e
