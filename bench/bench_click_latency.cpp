// Click-to-key latency of the real vexpad: a real pointer click (XTEST) on a letter key of the
// keyboard window, timed from the button release (vexpad acts on the release) until
// orvex-keytarget has logged the key press, over N clicks alternating between two keys. Before each
// click the pointer rests on the key and vexpad and the target are idle (each answered two pings),
// as with a hand; for keys that type several characters the first one counts.
// The time includes the window manager's click-to-focus grab, vexpad's delivery, the X server and
// the target's event handling and log write; the log is polled every 0.1 ms.
//
// Needs an X server and a window manager; run it through the test wrapper, e.g.
//   tests/tools/run-isolated.sh --wm -- build/bin/bench_click_latency [--clicks N] [--key NAME]
// --key clicks only that key of the end-to-end test layout (tests/e2e/TestLayout.h), e.g. "€", which
// the US keymap lacks and vexpad types on a spare key.
#include "E2eHarness.h"
#include "KeyTargetProcess.h"
#include "TestLayout.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

// Reads the lines a running program appends to its log.
class LogTail
{
public:
    explicit LogTail(const QString& fileName)
        : m_file(fileName)
    {}

    // The number of new lines that log a key press.
    int newPresses()
    {
        if (!m_file.isOpen() && !m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return 0;
        m_pending += m_file.readAll();
        int presses = 0;
        for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
            if (m_pending.left(end).contains("\"event\":\"press\""))
                ++presses;
            m_pending.remove(0, end + 1);
        }
        return presses;
    }
    bool sawLine(const QByteArray& text)
    {
        if (!m_file.isOpen() && !m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return false;
        m_seen += m_file.readAll();
        return m_seen.contains(text);
    }
    // The target's window, from its "ready" line.
    e2e::XWindow window() const
    {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("\"window\":(\\d+)")).match(QString::fromUtf8(m_seen));
        return m.hasMatch() ? m.captured(1).toULong() : 0;
    }

private:
    QFile m_file;
    QByteArray m_pending;
    QByteArray m_seen;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int clicks = 50;
    QString onlyKey;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--clicks") == 0)
            clicks = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--key") == 0)
            onlyKey = QString::fromLocal8Bit(argv[i + 1]);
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
    LogTail tail(logFile);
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

    std::vector<double> ms;
    int lost = 0;
    for (int i = 0; i < clicks; ++i) {
        x.movePointer(keys[i % 2]);
        // Keyboard and target idle, and what the previous click typed read off the log.
        if (!x.ping(vexpad.window()) || !x.ping(vexpad.window()) || !x.ping(tail.window()) || !x.ping(tail.window()))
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
            ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        x.waitUntilPointerFree();
    }
    vexpad.terminate();
    target.terminate();
    target.waitForFinished(3000);

    if (ms.empty()) {
        std::fprintf(stderr, "bench_click_latency: no key arrived\n");
        return 1;
    }
    std::sort(ms.begin(), ms.end());
    const auto at = [&ms](double q) {
        return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * static_cast<double>(ms.size())))];
    };
    std::printf("click (button release) to key press logged by the target, keys %s, %zu clicks%s\n",
                onlyKey.isEmpty() ? "a/b" : qPrintable(onlyKey),
                ms.size(),
                lost ? qPrintable(QStringLiteral(" (%1 lost)").arg(lost)) : "");
    std::printf("  median %6.2f ms  p95 %6.2f ms  min %6.2f ms  max %6.2f ms  mean %6.2f ms\n",
                at(0.5),
                at(0.95),
                ms.front(),
                ms.back(),
                std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size()));
    return 0;
}
