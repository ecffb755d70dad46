// Start-up of the real vexpad side by side with the programs it is measured against: xvkbd (when
// installed), the lightest X keyboard, and an empty Qt window with vexpad's window flags
// (bench_empty_window). The three are started in turn, round after round, so that whatever else the
// machine does weighs on each alike. For each start it reads the window back from the X server and
// prints the medians of
//   mapped:      from starting the process until its top-level window is viewable;
//   fully drawn: until the window's pixels took the value they then keep (the time of the first poll
//                that showed the final pixels and place; a keyboard must show more than one colour).
// The window is polled about every millisecond (each read of its pixels takes about as long), and
// counts as settled after 400 ms without change. vexpad's ratios to the others follow, and the hash of
// vexpad's final pixels, to compare the picture of two builds.
//
// Needs an X server and a window manager; run it through the test wrapper, e.g.
//   tests/tools/run-isolated.sh --wm -- build/bin/bench_vexpad_startup [--runs N] [--vexpad PATH] [vexpad arguments]
// --vexpad measures another build of vexpad; --compare PATH starts a second build of vexpad in turn
// with the others (to compare before and after a change in one run); --picture FILE saves vexpad's
// final window as PNG.
// Without vexpad arguments the keyboard starts with its options' first layout (none written: the
// German standard layout); "ADF45F21-4635-4083-8E0B-1D2778550BAD" starts the built-in Standard1.
#include "BenchSupport.h"
#include "BenchUsage.h"
#include "E2eHarness.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include <csignal>

namespace {

constexpr int kSettleMs = 400;

struct Program
{
    QString name;
    QString path;
    QStringList arguments;
    QByteArray wmClass;
    QString titlePrefix;
    // False for a program that does not set _NET_WM_PID (xvkbd): its window is found by class alone.
    bool setsPid = true;
    bool mayBeUniform = false;
    std::vector<double> mapped, drawn;
    std::map<QByteArray, int> finalHashes;
};

struct Run
{
    double mappedMs = -1;
    double drawnMs = -1;
    QByteArray finalHash;
    QImage picture;
};

// Starts the program and watches its window until it has been still for kSettleMs.
bool measure(const e2e::XConnection& x, const Program& program, Run& run, QString& error)
{
    QProcess process;
    process.setProgram(program.path);
    process.setArguments(program.arguments);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start();
    if (!process.waitForStarted(10000)) {
        error = QStringLiteral("%1 did not start: %2").arg(program.path, process.errorString());
        return false;
    }
    const qint64 pid = program.setsPid ? process.processId() : 0;
    const QDeadlineTimer deadline(20000);
    e2e::XWindow window = 0;
    QByteArray lastHash;
    QRect lastGeometry;
    double changedMs = -1;
    bool ok = false;
    while (!deadline.hasExpired() && process.state() == QProcess::Running) {
        const double now = bench::msSince(clock);
        if (!window) {
            window = x.findWindow(pid, program.wmClass, program.titlePrefix);
            if (window)
                run.mappedMs = bench::msSince(clock);
        }
        if (window) {
            bool uniform = true;
            const QByteArray hash = x.pixelHash(window, &uniform);
            const QRect geometry = x.geometry(window);
            const bool counts = !hash.isEmpty() && (program.mayBeUniform || !uniform);
            if (hash != lastHash || geometry != lastGeometry) {
                changedMs = counts ? now : -1;
                lastHash = hash;
                lastGeometry = geometry;
            } else if (changedMs >= 0 && now - changedMs >= kSettleMs) {
                run.drawnMs = changedMs;
                run.finalHash = hash.toHex().left(12);
                run.picture = x.grabScreen().copy(geometry);
                ok = true;
                break;
            }
        }
        QThread::usleep(window ? 500 : 1000);
    }
    if (!ok)
        error = QStringLiteral("%1: no settled window (%2)")
                    .arg(program.name, window ? QStringLiteral("never still") : QStringLiteral("no window"));
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(3000);
    }
    return ok;
}

} // namespace

namespace {

constexpr const char* kUsage =
    "Usage: bench_vexpad_startup [--runs N] [--vexpad PATH] [--compare PATH] [--picture FILE] [vexpad arguments]\n"
    "Start-up of the real vexpad (mapped, fully drawn) beside xvkbd and an empty window, medians of N rounds\n"
    "(default 15); --vexpad measures another build, --compare starts a second build in turn, --picture saves\n"
    "vexpad's final window as PNG. Needs an X server and a window manager:\n"
    "tests/tools/run-isolated.sh --wm -- build/bin/bench_vexpad_startup\n";

} // namespace

int main(int argc, char** argv)
{
    if (bench::answeredHelp(argc, argv, kUsage))
        return 0;
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    int runs = 15;
    QString vexpadPath = QStringLiteral(ORVEX_VEXPAD_PATH);
    QString picturePath;
    QString comparePath;
    while (arguments.size() >= 2 && arguments.first().startsWith(QLatin1String("--"))) {
        if (arguments.first() == QLatin1String("--runs"))
            runs = std::max(1, arguments.at(1).toInt());
        else if (arguments.first() == QLatin1String("--vexpad"))
            vexpadPath = arguments.at(1);
        else if (arguments.first() == QLatin1String("--picture"))
            picturePath = arguments.at(1);
        else if (arguments.first() == QLatin1String("--compare"))
            comparePath = arguments.at(1);
        else
            break;
        arguments = arguments.mid(2);
    }
    const e2e::XConnection x;
    if (!x.isOpen()) {
        std::fprintf(stderr, "bench_vexpad_startup: no X display; run it through tests/tools/run-isolated.sh --wm\n");
        return 2;
    }
    e2e::writeKeyboardOptions({});

    std::vector<Program> programs;
    programs.push_back(
        {QStringLiteral("vexpad"), vexpadPath, arguments, QByteArrayLiteral("vexpad"), QStringLiteral("Tastatur")});
    if (!comparePath.isEmpty()) {
        programs.push_back({QStringLiteral("vexpad (compared)"),
                            comparePath,
                            arguments,
                            QByteArrayLiteral("vexpad"),
                            QStringLiteral("Tastatur")});
    }
    programs.push_back({QStringLiteral("empty Qt window"),
                        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench_empty_window")),
                        {},
                        QByteArrayLiteral("bench_empty_window"),
                        QStringLiteral("Leer")});
    programs.back().mayBeUniform = true;
    const QString xvkbd = QStandardPaths::findExecutable(QStringLiteral("xvkbd"));
    if (!xvkbd.isEmpty()) {
        programs.push_back({QStringLiteral("xvkbd"), xvkbd, {}, QByteArrayLiteral("xvkbd"), QStringLiteral("xvkbd")});
        programs.back().setsPid = false;
    }

    // One round before the count: it fills the file caches for all of them. A keyboard started right
    // after another one ended tends to be slower (in runs of one build against a copy of itself, the
    // one that always came second was 20 to 40 % slower), so every other round starts them in the
    // opposite order: each build follows the other as often as it is followed.
    for (int round = -1; round < runs; ++round) {
        for (std::size_t i = 0; i < programs.size(); ++i) {
            Program& program = programs[round % 2 == 0 ? i : programs.size() - 1 - i];
            Run run;
            QString error;
            if (!measure(x, program, run, error)) {
                std::fprintf(stderr, "bench_vexpad_startup: %s\n", qPrintable(error));
                return 1;
            }
            if (round < 0)
                continue;
            if (&program == &programs.front() && !picturePath.isEmpty())
                run.picture.save(picturePath, "PNG");
            program.mapped.push_back(run.mappedMs);
            program.drawn.push_back(run.drawnMs);
            ++program.finalHashes[run.finalHash];
        }
    }

    std::printf("start-up, medians of %d alternating runs (vexpad %s)\n",
                runs,
                arguments.isEmpty() ? "without argument" : qPrintable(arguments.join(QLatin1Char(' '))));
    std::printf("  %-18s %12s %14s\n", "", "mapped", "fully drawn");
    for (const Program& program : programs)
        std::printf("  %-18s %9.1f ms %11.1f ms\n",
                    qPrintable(program.name),
                    bench::median(program.mapped),
                    bench::median(program.drawn));
    if (xvkbd.isEmpty())
        std::printf("  (xvkbd is not installed: no comparison with it)\n");
    const auto isVexpad = [](const Program& program) {
        return program.name.startsWith(QLatin1String("vexpad"));
    };
    for (const Program& build : programs) {
        if (!isVexpad(build))
            continue;
        for (const Program& other : programs) {
            if (isVexpad(other))
                continue;
            std::printf("  %s / %-7s %9.2f x %12.2f x\n",
                        &build == &programs.front() ? "vexpad" : "compared",
                        qPrintable(other.name.section(QLatin1Char(' '), 0, 0)),
                        bench::median(build.mapped) / bench::median(other.mapped),
                        bench::median(build.drawn) / bench::median(other.drawn));
        }
    }
    for (const Program& build : programs) {
        if (!isVexpad(build))
            continue;
        std::printf("  %s's final pixels:", &build == &programs.front() ? "vexpad" : "compared");
        for (const auto& [hash, count] : build.finalHashes)
            std::printf(" %s (%d x)", hash.constData(), count);
        std::printf("\n");
    }
    return 0;
}
