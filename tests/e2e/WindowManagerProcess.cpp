#include "WindowManagerProcess.h"

#include "E2eHarness.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <csignal>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace e2e {

namespace {

// How each is started: without a session manager or compositor (Xvfb has no GLX), nothing else of a
// desktop. fluxbox and icewm write their default settings into the run's own home.
QStringList argumentsOf(const QString& name)
{
    if (name == QLatin1String("openbox"))
        return {QStringLiteral("--sm-disable")};
    if (name == QLatin1String("metacity"))
        return {QStringLiteral("--no-composite")};
    if (name == QLatin1String("xfwm4"))
        return {QStringLiteral("--compositor=off"), QStringLiteral("--sm-client-disable")};
    return {};
}

// The window _NET_SUPPORTING_WM_CHECK of the root names, when that window exists; 0 otherwise.
unsigned long checkWindow(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    unsigned long window = 0;
    if (XGetWindowProperty(
            display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after, &data)
            == Success
        && data && items == 1 && format == 32)
        window = *reinterpret_cast<unsigned long*>(data);
    if (data)
        XFree(data);
    XWindowAttributes attributes;
    if (window && !XGetWindowAttributes(display, window, &attributes))
        window = 0;
    return window;
}

} // namespace

WindowManagerProcess::WindowManagerProcess() = default;

WindowManagerProcess::~WindowManagerProcess()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(3000);
        }
    }
}

QStringList WindowManagerProcess::known()
{
    return {QStringLiteral("openbox"),
            QStringLiteral("metacity"),
            QStringLiteral("xfwm4"),
            QStringLiteral("icewm"),
            QStringLiteral("fluxbox")};
}

bool WindowManagerProcess::isInstalled(const QString& name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

qint64 WindowManagerProcess::runningOnThisDisplay(const QByteArray& name)
{
    const QByteArray display = "DISPLAY=" + qgetenv("DISPLAY");
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name || processHasEnded(pid))
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(display))
            return pid;
    }
    return 0;
}

bool WindowManagerProcess::start(const QString& name, int timeoutMs)
{
    if (!known().contains(name) || !isInstalled(name)) {
        m_error = QStringLiteral("%1 is not installed (scripts/install-deps.sh installs it)").arg(name);
        return false;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        m_error = QStringLiteral("cannot open the display");
        return false;
    }
    // The display can have one window manager at a time: the one there lets go of it when it ends.
    for (const QString& other : known()) {
        if (const qint64 pid = runningOnThisDisplay(other.toLatin1())) {
            ::kill(static_cast<pid_t>(pid), SIGTERM);
            if (!waitFor(
                    [pid] {
                        return processHasEnded(pid);
                    },
                    timeoutMs)) {
                m_error = QStringLiteral("%1 (process %2) did not end").arg(other).arg(pid);
                XCloseDisplay(display);
                return false;
            }
        }
    }
    // fluxbox sets the wallpaper of its style with a helper that, finding no program to do it with,
    // opens a message window of its own: the style's overlay in the run's home turns the wallpaper off.
    if (name == QLatin1String("fluxbox")) {
        const QString folder = QDir::home().filePath(QStringLiteral(".fluxbox"));
        QFile overlay(QDir(folder).filePath(QStringLiteral("overlay")));
        if (!QDir().mkpath(folder) || !overlay.open(QIODevice::WriteOnly) || overlay.write("background: none\n") < 0) {
            m_error = QStringLiteral("cannot write %1").arg(overlay.fileName());
            XCloseDisplay(display);
            return false;
        }
    }
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(name);
    m_process->setArguments(argumentsOf(name));
    // fluxbox names every setting its fresh settings file lacks.
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    m_process->start();
    if (!m_process->waitForStarted(timeoutMs)) {
        m_error = QStringLiteral("%1 did not start: %2").arg(name, m_process->errorString());
        XCloseDisplay(display);
        return false;
    }
    // Ready once it has named its own check window on the root; one that another left behind is gone.
    const bool ready = waitFor(
        [&] {
            return m_process->state() == QProcess::Running && checkWindow(display) != 0;
        },
        timeoutMs);
    XCloseDisplay(display);
    if (!ready)
        m_error = QStringLiteral("%1 did not take the display").arg(name);
    return ready;
}

} // namespace e2e
