// Start-up of the real vexpad until the first paint of its keyboard window: for each run, the time
// from starting the process until the window is mapped, until its pixels are first drawn (read back
// from the X server), and until it is ready (placed and drawn, unchanged for three polls). Polls the
// window every 2 ms until it is drawn, so the figures carry up to ~2 ms of polling delay.
//
// Needs an X server and a window manager; run it through the test wrapper, e.g.
//   tests/tools/run-isolated.sh --wm -- build/bin/bench_vexpad_startup [--runs N] [vexpad arguments]
// Without vexpad arguments the keyboard starts with its options' first layout (none written: the
// German standard layout); "ADF45F21-4635-4083-8E0B-1D2778550BAD" starts the built-in Standard1.
#include "E2eHarness.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Figures
{
    std::vector<double> mapped, painted, ready;
};

void report(const char* what, std::vector<double> ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    if (ms.size() == 1)
        std::printf("  %-24s %7.1f ms\n", what, ms.front());
    else
        std::printf(
            "  %-24s median %7.1f ms  min %7.1f ms  max %7.1f ms\n", what, ms[ms.size() / 2], ms.front(), ms.back());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    int runs = 10;
    if (arguments.size() >= 2 && arguments.first() == QLatin1String("--runs")) {
        runs = std::max(1, arguments.at(1).toInt());
        arguments = arguments.mid(2);
    }
    if (!e2e::XConnection().isOpen()) {
        std::fprintf(stderr, "bench_vexpad_startup: no X display; run it through tests/tools/run-isolated.sh --wm\n");
        return 2;
    }
    e2e::writeKeyboardOptions({});

    Figures first, rest;
    for (int i = 0; i < runs; ++i) {
        e2e::VexpadProcess vexpad(QStringLiteral(ORVEX_VEXPAD_PATH));
        QElapsedTimer clock;
        clock.start();
        if (!vexpad.start(arguments)) {
            std::fprintf(stderr, "bench_vexpad_startup: %s\n", qPrintable(vexpad.errorString()));
            return 1;
        }
        const double readyMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        Figures& f = i == 0 ? first : rest;
        f.mapped.push_back(static_cast<double>(vexpad.mappedAfterNs()) / 1e6);
        f.painted.push_back(static_cast<double>(vexpad.paintedAfterNs()) / 1e6);
        f.ready.push_back(readyMs);
        vexpad.terminate();
    }
    std::printf("vexpad start-up (%s), %d runs\n",
                arguments.isEmpty() ? "no argument" : qPrintable(arguments.join(QLatin1Char(' '))),
                runs);
    std::printf(" first run (cold caches):\n");
    report("window mapped", first.mapped);
    report("first paint", first.painted);
    report("ready (placed, still)", first.ready);
    if (!rest.mapped.empty()) {
        std::printf(" later runs:\n");
        report("window mapped", rest.mapped);
        report("first paint", rest.painted);
        report("ready (placed, still)", rest.ready);
    }
    return 0;
}
