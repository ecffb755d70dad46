#include "WindowManagerHold.h"

#include "E2eHarness.h"
#include "WindowManagerProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <csignal>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace e2e {

namespace {

// The window manager of this display: the openbox run-isolated.sh started, or the one a test started
// in its place.
qint64 windowManagerOfThisDisplay()
{
    for (const QString& name : WindowManagerProcess::known()) {
        if (const qint64 pid = WindowManagerProcess::runningOnThisDisplay(name.toLatin1()))
            return pid;
    }
    return 0;
}

// Whether a child of the root window carries that process id (_NET_WM_PID), mapped or not.
bool hasTopLevelWindowOf(Display* display, qint64 pid)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return false;
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(
                display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data)
                == Success
            && data && items == 1 && format == 32)
            found = static_cast<qint64>(*reinterpret_cast<unsigned long*>(data)) == pid;
        if (data)
            XFree(data);
    }
    if (children)
        XFree(children);
    return found;
}

} // namespace

bool WindowManagerHold::waitForWindowOf(qint64 pid, int timeoutMs)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    // A window that goes while it is looked at is no error of the test's.
    const auto ignoreErrors = XSetErrorHandler([](Display*, XErrorEvent*) {
        return 0;
    });
    const bool found = waitFor(
        [&] {
            return hasTopLevelWindowOf(display, pid);
        },
        timeoutMs);
    XCloseDisplay(display);
    XSetErrorHandler(ignoreErrors);
    return found;
}

WindowManagerHold::WindowManagerHold()
    : m_pid(windowManagerOfThisDisplay())
{
    if (m_pid && ::kill(static_cast<pid_t>(m_pid), SIGSTOP) != 0)
        m_pid = 0;
}

WindowManagerHold::~WindowManagerHold()
{
    release();
}

void WindowManagerHold::release()
{
    if (m_pid)
        ::kill(static_cast<pid_t>(m_pid), SIGCONT);
    m_pid = 0;
}

} // namespace e2e
