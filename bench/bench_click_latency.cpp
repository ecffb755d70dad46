// Click-to-key latency of the real vexpad: a real pointer click (XTEST) on a letter key of the
// keyboard window, timed from the button release (vexpad acts on the release) until
// orvex-keytarget has logged the key press, over N clicks alternating between two keys. Before each
// click the pointer rests on the key, the previous click's keys are all up again, and vexpad and the
// target are idle (each answered two pings), as with a hand; for keys that type several characters, or
// a character with modifiers, the first key press counts.
// The time includes the window manager's click-to-focus grab, vexpad's delivery, the X server and
// the target's event handling and log write; the log is polled every 0.1 ms.
//
// Needs an X server and a window manager; run it through the test wrapper, e.g.
//   tests/tools/run-isolated.sh --wm -- build/bin/bench_click_latency [--clicks N] [--key NAME]
// --key clicks only that key of the end-to-end test layout (tests/e2e/TestLayout.h), e.g. "€", which
// the US keymap lacks and vexpad types on a spare key.
//
// Then a second case, a quick hand on a slow key: a click on the "unicode" key (four of its five
// characters are missing from the keymap and typed on spare keys, mapped when the layout was loaded; the
// one it has waits 20 ms before its modifiers go back) and 50 ms later a click on "a", timed from the
// first button release until the target has logged both keys' text, in order. --rounds N sets how often
// (default 10).
//
// Last, with the Polish keymap set, clicks on the Unicode key "ł", which that keymap has a key for
// (AltGr+L): timed as the first case.
#include "BenchSupport.h"
#include "BenchUsage.h"
#include "E2eHarness.h"
#include "KeyTargetProcess.h"
#include "LogTail.h"
#include "TestLayout.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <utility>
#include <vector>

namespace {

constexpr const char* kUsage =
    "Usage: bench_click_latency [--clicks N] [--key NAME] [--rounds N]\n"
    "Click-to-key latency of the real vexpad over N clicks (default 50), on one key of the end-to-end test\n"
    "layout only with --key, and N rounds of the quick second click (default 10). Needs an X server and a\n"
    "window manager: tests/tools/run-isolated.sh --wm -- build/bin/bench_click_latency\n";

} // namespace

int main(int argc, char** argv)
{
    if (bench::answeredHelp(argc, argv, kUsage))
        return 0;
    QApplication app(argc, argv);
    int clicks = 50;
    int rounds = 10;
    QString onlyKey;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--clicks") == 0)
            clicks = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--key") == 0)
            onlyKey = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));
    }
    const e2e::XConnection x;
    if (!x.isOpen()) {
        std::fprintf(stderr, "bench_click_latency: no X display; run it through tests/tools/run-isolated.sh --wm\n");
        return 2;
    }
    e2e::setKeyboardLayout(QStringLiteral("us"));
    e2e::writeKeyboardOptions({});

    QTemporaryDir dir;
    const e2e::TestLayout layout;
    const QString layoutFile = dir.filePath(QStringLiteral("latency.vxl"));
    if (!layout.save(layoutFile))
        return 1;

    // The target, with a log of our own to read as it grows.
    const QString logFile = dir.filePath(QStringLiteral("keys.jsonl"));
    QProcess target;
    target.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    target.start(KeyTargetProcess::programPath(), {QStringLiteral("--log"), logFile});
    bench::LogTail tail(logFile);
    const QDeadlineTimer targetUp(15000);
    while (!(tail.sawLine("\"event\":\"activate\"") && tail.sawLine("\"event\":\"ready\"")) && !targetUp.hasExpired())
        QThread::msleep(5);
    if (targetUp.hasExpired()) {
        std::fprintf(stderr, "bench_click_latency: the target program did not become active\n");
        return 1;
    }

    e2e::VexpadProcess vexpad(QStringLiteral(ORVEX_VEXPAD_PATH));
    if (!vexpad.start({layoutFile})) {
        std::fprintf(stderr, "bench_click_latency: %s\n", qPrintable(vexpad.errorString()));
        return 1;
    }
    tail.newPresses();
    const auto keyAt = [&](const QString& name) {
        return e2e::keyRect(layout.model(), layout.key(name), vexpad.panelArea()).center();
    };
    if (!onlyKey.isEmpty() && !layout.key(onlyKey)) {
        std::fprintf(stderr, "bench_click_latency: the layout has no key \"%s\"\n", qPrintable(onlyKey));
        return 2;
    }
    const QPoint keys[2] = {keyAt(onlyKey.isEmpty() ? QStringLiteral("a") : onlyKey),
                            keyAt(onlyKey.isEmpty() ? QStringLiteral("b") : onlyKey)};

    // Click-to-key times over clicks alternating between two places.
    const auto measure = [&](const QPoint(&at)[2], int count, int& lost) {
        std::vector<double> times;
        for (int i = 0; i < count; ++i) {
            x.movePointer(at[i % 2]);
            // Keyboard and target idle, and what the previous click typed read off the log.
            if (!x.ping(vexpad.window()) || !x.ping(vexpad.window()) || !x.ping(tail.window())
                || !x.ping(tail.window()))
                break;
            tail.newPresses();
            x.button(1, true);
            QElapsedTimer clock;
            clock.start();
            x.button(1, false);
            const QDeadlineTimer deadline(5000);
            while (tail.newPresses() == 0 && !deadline.hasExpired())
                QThread::usleep(100);
            if (deadline.hasExpired())
                ++lost;
            else
                times.push_back(bench::msSince(clock));
            // The click's delivery has ended before the next click (a Unicode key holds its modifiers
            // 20 ms after its character).
            while (!tail.allReleased() && !deadline.hasExpired()) {
                tail.newPresses();
                QThread::usleep(100);
            }
            x.waitUntilPointerFree();
        }
        std::sort(times.begin(), times.end());
        return times;
    };
    int lost = 0;
    std::vector<double> ms = measure(keys, clicks, lost);

    // A slow key, then a plain key 50 ms later: both must arrive, in order, without the second click
    // waiting for the first key's delivery.
    const QPoint slowKey = keyAt(QStringLiteral("unicode"));
    const QPoint plainKey = keyAt(QStringLiteral("a"));
    const QString slowThenPlain = QString::fromUtf8("H\u00e4\u20ac\u0167\U0001F600a");
    std::vector<double> bothMs;
    int wrong = 0;
    for (int i = 0; i < rounds; ++i) {
        x.movePointer(slowKey);
        if (!x.ping(vexpad.window()) || !x.ping(vexpad.window()) || !x.ping(tail.window()) || !x.ping(tail.window()))
            break;
        tail.newPresses();
        tail.takeTyped();
        x.button(1, true);
        QElapsedTimer clock;
        clock.start();
        x.button(1, false);
        QThread::msleep(50);
        // openbox may still hold the first press in its click-to-focus grab (it reloads its key bindings
        // for each keymap change of the spare keys); a motion and a click sent meanwhile come out at the
        // previous position.
        x.waitUntilPointerFree();
        x.movePointer(plainKey);
        x.button(1, true);
        x.button(1, false);
        QString typed;
        const QDeadlineTimer deadline(5000);
        while (typed.size() < slowThenPlain.size() && !deadline.hasExpired()) {
            tail.newPresses();
            typed += tail.takeTyped();
            QThread::usleep(100);
        }
        if (typed == slowThenPlain)
            bothMs.push_back(bench::msSince(clock));
        else
            ++wrong;
        x.waitUntilPointerFree();
    }

    // A Unicode key whose character the keymap has a key for: "ł" under the Polish keymap is AltGr+L,
    // typed on that key like a plain letter (no spare key to map and let settle).
    std::vector<double> ownKeyMs;
    int ownKeyLost = 0;
    if (onlyKey.isEmpty() && layout.key(QStringLiteral("ł")) && e2e::setKeyboardLayout(QStringLiteral("pl"))) {
        const QPoint ownKey[2] = {keyAt(QStringLiteral("ł")), keyAt(QStringLiteral("ł"))};
        x.waitUntilWindowManagerIdle();
        ownKeyMs = measure(ownKey, clicks, ownKeyLost);
    }

    vexpad.terminate();
    target.terminate();
    target.waitForFinished(3000);

    if (!bothMs.empty()) {
        std::sort(bothMs.begin(), bothMs.end());
        std::printf("slow key (\"unicode\", 4 characters on spare keys) then \"a\" 50 ms later: first release until "
                    "both arrived, %zu rounds%s\n",
                    bothMs.size(),
                    wrong ? qPrintable(QStringLiteral(" (%1 lost or out of order)").arg(wrong)) : "");
        std::printf("  median %6.2f ms  min %6.2f ms  max %6.2f ms\n",
                    bothMs[bothMs.size() / 2],
                    bothMs.front(),
                    bothMs.back());
    } else {
        std::fprintf(
            stderr, "bench_click_latency: slow key then plain key: nothing arrived in order (%d rounds)\n", wrong);
    }

    const auto print = [](const char* what, const std::vector<double>& times, int lostClicks) {
        const auto at = [&times](double q) {
            return times[std::min(times.size() - 1, static_cast<std::size_t>(q * static_cast<double>(times.size())))];
        };
        std::printf("click (button release) to key press logged by the target, %s, %zu clicks%s\n",
                    what,
                    times.size(),
                    lostClicks ? qPrintable(QStringLiteral(" (%1 lost)").arg(lostClicks)) : "");
        std::printf("  median %6.2f ms  p95 %6.2f ms  min %6.2f ms  max %6.2f ms  mean %6.2f ms\n",
                    at(0.5),
                    at(0.95),
                    times.front(),
                    times.back(),
                    std::accumulate(times.begin(), times.end(), 0.0) / static_cast<double>(times.size()));
    };
    if (ms.empty()) {
        std::fprintf(stderr, "bench_click_latency: no key arrived\n");
        return 1;
    }
    print(onlyKey.isEmpty() ? "keys a/b" : qPrintable(QStringLiteral("key ") + onlyKey), ms, lost);
    if (!ownKeyMs.empty())
        print("Unicode key \"\u0142\" on its own key (Polish keymap, AltGr+L)", ownKeyMs, ownKeyLost);
    return 0;
}
