// D-Bus round trips of vexpad's automation interface: a property get (InSmallMode) and Simulate of a
// text of 100 characters, each timed from the call until its reply (median and mean over N calls).
// For Simulate it also times how long until the target program has received all 100 characters by
// character messages (SimulateKind 3) to its focus window; --kind 5 times synthesised input instead.
//
// Needs an X server, a window manager and a session bus; run it through the test wrapper, e.g.
//   tests/tools/run-isolated.sh --wm -- build/bin/bench_automation [--gets N] [--simulates N] [--kind K]
#include "AutomationTestClient.h"
#include "BenchSupport.h"
#include "BenchUsage.h"
#include "E2eHarness.h"
#include "KeyTargetProcess.h"
#include "LogTail.h"

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

void report(const char* what, std::vector<qint64> ns)
{
    if (ns.empty())
        return;
    std::sort(ns.begin(), ns.end());
    const double mean = std::accumulate(ns.begin(), ns.end(), 0.0) / double(ns.size());
    std::printf("%-44s n=%-4zu median %8.3f ms  mean %8.3f ms  max %8.3f ms\n",
                what,
                ns.size(),
                double(ns[ns.size() / 2]) / 1e6,
                mean / 1e6,
                double(ns.back()) / 1e6);
}

} // namespace

namespace {

constexpr const char* kUsage =
    "Usage: bench_automation [--gets N] [--simulates N] [--kind K]\n"
    "Round trips of vexpad's automation interface over D-Bus: N property gets (default 500) and N Simulate\n"
    "calls of 100 characters (default 10), by SimulateKind K (default 3). Needs an X server, a window manager\n"
    "and a session bus: tests/tools/run-isolated.sh --wm -- build/bin/bench_automation\n";

} // namespace

int main(int argc, char** argv)
{
    if (bench::answeredHelp(argc, argv, kUsage))
        return 0;
    QApplication app(argc, argv);
    const int gets = bench::argValue(argc, argv, "--gets", 500);
    const int simulates = bench::argValue(argc, argv, "--simulates", 10);
    const int kind = bench::argValue(argc, argv, "--kind", 3);

    e2e::KeyboardSession session(QStringLiteral(ORVEX_VEXPAD_PATH));
    if (!session.start({})) {
        std::fprintf(stderr, "bench_automation: %s\n", qPrintable(session.errorString()));
        return 1;
    }
    QDeadlineTimer named(20000);
    while (!QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("vexpad.OrvexAutomation"))) {
        if (named.hasExpired()) {
            std::fprintf(stderr, "bench_automation: vexpad did not take its bus name\n");
            return 1;
        }
        QThread::msleep(10);
    }
    AutomationTestClient client(QStringLiteral("bench"));
    QElapsedTimer clock;

    std::vector<qint64> getTimes;
    for (int i = 0; i < gets; ++i) {
        clock.start();
        const QDBusMessage reply = client.get(QStringLiteral("InSmallMode"));
        getTimes.push_back(clock.nsecsElapsed());
        if (reply.type() != QDBusMessage::ReplyMessage) {
            std::fprintf(stderr, "bench_automation: %s\n", qPrintable(reply.errorMessage()));
            return 1;
        }
    }
    report("property get (InSmallMode)", getTimes);

    client.set(QStringLiteral("SimulateKind"), kind);
    client.set(QStringLiteral("CurrentFocusHandle"), int(session.x().inputFocus()));
    QString text;
    for (int i = 0; i < 100; ++i)
        text += QChar(u'a' + i % 26);
    std::vector<qint64> callTimes;
    std::vector<qint64> arrivalTimes;
    // Read as it grows: reading the whole log again at each look would take the target's and the
    // keyboard's time on a busy machine.
    bench::LogTail tail(session.target().logPath());
    tail.newPresses();
    tail.takeTyped();
    for (int i = 0; i < simulates; ++i) {
        QString arrived;
        clock.start();
        const QDBusMessage reply = client.call(QStringLiteral("Simulate"), {text});
        callTimes.push_back(clock.nsecsElapsed());
        if (reply.type() != QDBusMessage::ReplyMessage) {
            std::fprintf(stderr, "bench_automation: %s\n", qPrintable(reply.errorMessage()));
            return 1;
        }
        const QDeadlineTimer deadline(30000);
        for (;;) {
            tail.newPresses();
            arrived += tail.takeTyped();
            if (arrived.size() >= text.size() || deadline.hasExpired())
                break;
            QThread::usleep(200);
        }
        arrivalTimes.push_back(clock.nsecsElapsed());
        if (arrived != text) {
            std::fprintf(
                stderr, "bench_automation: the target received \"%s\" in place of the text\n", qPrintable(arrived));
            return 1;
        }
    }
    report("Simulate, 100 characters: reply", callTimes);
    report("Simulate, 100 characters: all at the target", arrivalTimes);
    return 0;
}
