#include "PlacedWindow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace e2e {

namespace {

// True once condition holds; the test's own events go on meanwhile. False after the timeout.
template <typename Condition>
bool waitFor(Condition condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    return true;
}

} // namespace

bool waitUntilPlaced(const XConnection& x, XWindow window, XWindow pinged, int timeoutMs)
{
    const bool framed = waitFor(
        [&] {
            return x.isViewable(window) && x.topLevelOf(window) != window;
        },
        timeoutMs);
    const XWindow answering = pinged ? pinged : window;
    return framed && x.ping(answering, timeoutMs) && x.ping(answering, timeoutMs)
           && x.waitUntilWindowManagerIdle(timeoutMs);
}

QRect placedGeometry(const XConnection& x, XWindow window, int timeoutMs)
{
    return waitUntilPlaced(x, window, 0, timeoutMs) ? x.geometry(window) : QRect();
}

} // namespace e2e
