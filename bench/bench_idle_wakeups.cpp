// Wakeups of an idle vexpad: starts a program to type into (xterm and Tk's wish where installed, and
// the tests' orvex-keytarget, a Qt program), makes it the active window, starts the real keyboard with
// its default options beside it and, once the keyboard has been idle for two seconds, counts for S
// seconds how often each of its threads was woken: the growth of voluntary_ctxt_switches in
// /proc/PID/task/TID/status, each of which is a wait (poll, a futex, a read) that ended. Nothing is
// clicked or moved meanwhile. The keyboard's watcher process (vexpad-watcher) is counted on its own line.
//
// Needs an X server and a window manager; run it through the test wrapper, e.g.
//   tests/tools/run-isolated.sh --wm -- build/bin/bench_idle_wakeups [--seconds S] [--runs N]
//       [--vexpad PATH] [--compare PATH] [--option NAME=VALUE]...
// --vexpad measures another build of vexpad; --compare PATH starts a second build in turn with it, round
// after round; --option adds a line to the keyboard's options (KwOrvex.ini [Options]), e.g.
// --option FocusIntervall=0 or --option AutoActivate=true. With more than one run the medians follow.
#include "BenchSupport.h"
#include "BenchUsage.h"
#include "E2eHarness.h"
#include "KeyTargetProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

// Voluntary context switches of each thread of a process, by thread id, with the thread's name.
struct ThreadCount
{
    QByteArray name;
    qint64 switches = 0;
};
using ThreadCounts = std::map<QByteArray, ThreadCount>;

qint64 voluntarySwitches(const QString& statusFile)
{
    QFile file(statusFile);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("voluntary_ctxt_switches:"))
            return line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    }
    return -1;
}

ThreadCounts threadCounts(qint64 pid)
{
    ThreadCounts counts;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + QLatin1Char('/') + tid + QStringLiteral("/comm"));
        const QByteArray name = comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed() : QByteArray("?");
        const qint64 switches = voluntarySwitches(tasks + QLatin1Char('/') + tid + QStringLiteral("/status"));
        if (switches >= 0)
            counts[tid.toLatin1()] = {name, switches};
    }
    return counts;
}

// A program to type into, started for one round and ended with it.
class Target
{
public:
    virtual ~Target() = default;
    virtual QString name() const = 0;
    // Started and the window manager's active window; false with the reason printed otherwise.
    virtual bool start(const e2e::XConnection& x) = 0;
};

// xterm or wish, found by the title they were given.
class ProgramTarget final : public Target
{
public:
    ProgramTarget(QString name, QString program, QStringList arguments, QString title)
        : m_name(std::move(name))
        , m_program(std::move(program))
        , m_arguments(std::move(arguments))
        , m_title(std::move(title))
    {}
    ~ProgramTarget() override
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(3000))
                m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    QString name() const override
    {
        return m_name;
    }
    bool start(const e2e::XConnection& x) override
    {
        m_process.start(m_program, m_arguments);
        if (!m_process.waitForStarted(10000)) {
            std::fprintf(stderr, "bench_idle_wakeups: %s did not start\n", qPrintable(m_program));
            return false;
        }
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            const e2e::XWindow active = x.activeWindow();
            if (active != 0 && x.title(active) == m_title)
                return true;
            QThread::msleep(20);
        }
        std::fprintf(stderr, "bench_idle_wakeups: %s did not become the active window\n", qPrintable(m_name));
        return false;
    }

private:
    QString m_name;
    QString m_program;
    QStringList m_arguments;
    QString m_title;
    QProcess m_process;
};

class KeyTarget final : public Target
{
public:
    QString name() const override
    {
        return QStringLiteral("orvex-keytarget");
    }
    bool start(const e2e::XConnection& x) override
    {
        if (!m_process.start(QStringLiteral("Ziel"))) {
            std::fprintf(stderr, "bench_idle_wakeups: %s\n", qPrintable(m_process.errorString()));
            return false;
        }
        const QDeadlineTimer deadline(20000);
        while (x.activeWindow() != m_process.window()) {
            if (deadline.hasExpired()) {
                std::fprintf(stderr, "bench_idle_wakeups: orvex-keytarget did not become the active window\n");
                return false;
            }
            QThread::msleep(20);
        }
        return true;
    }

private:
    KeyTargetProcess m_process;
};

struct Build
{
    QString path;
    std::map<QString, std::vector<double>> perSecond; // target -> total wakeups a second of each run
};

// One round: the target, then the keyboard; prints each thread's wakeups a second and returns the
// keyboard's total (-1 when something did not start).
double measureRound(
    const e2e::XConnection& x, Target& target, const QString& vexpadPath, const QStringList& options, int seconds)
{
    e2e::writeKeyboardOptions(options);
    if (!target.start(x))
        return -1;
    e2e::VexpadProcess vexpad(vexpadPath);
    if (!vexpad.start({})) {
        std::fprintf(stderr, "bench_idle_wakeups: %s\n", qPrintable(vexpad.errorString()));
        return -1;
    }
    // Whatever start-up left to do (the first layout's spare keys, the start-up page) is done by then.
    QThread::sleep(2);
    const qint64 watcher = e2e::childProcessNamed(vexpad.processId(), "vexpad-watcher");
    const ThreadCounts before = threadCounts(vexpad.processId());
    const ThreadCounts watcherBefore = watcher != 0 ? threadCounts(watcher) : ThreadCounts();
    QThread::sleep(seconds);
    const ThreadCounts after = threadCounts(vexpad.processId());
    const ThreadCounts watcherAfter = watcher != 0 ? threadCounts(watcher) : ThreadCounts();

    const auto woken = [](const ThreadCounts& from, const ThreadCounts& to, const QByteArray& tid) {
        const auto start = from.find(tid);
        return to.at(tid).switches - (start == from.end() ? 0 : start->second.switches);
    };
    std::printf("  %s, %s:\n", qPrintable(target.name()), qPrintable(vexpadPath.right(40)));
    qint64 total = 0;
    for (const auto& [tid, count] : after) {
        const qint64 n = woken(before, after, tid);
        total += n;
        std::printf("    %-18s %6.2f /s\n", count.name.constData(), double(n) / seconds);
    }
    qint64 watcherTotal = 0;
    for (const auto& entry : watcherAfter)
        watcherTotal += woken(watcherBefore, watcherAfter, entry.first);
    std::printf("    %-18s %6.2f /s\n", "(all threads)", double(total) / seconds);
    std::printf("    %-18s %6.2f /s\n", "(vexpad-watcher)", double(watcherTotal) / seconds);
    std::fflush(stdout);
    vexpad.terminate();
    return double(total) / seconds;
}

constexpr const char* kUsage =
    "Usage: bench_idle_wakeups [--seconds S] [--runs N] [--vexpad PATH] [--compare PATH] [--option NAME=VALUE]...\n"
    "Wakeups a second of an idle vexpad beside an active xterm, wish (where installed) and orvex-keytarget,\n"
    "counted over S seconds (default 10) from each thread's voluntary context switches, N runs (default 1);\n"
    "--vexpad measures another build, --compare starts a second build in turn, --option adds an options line.\n"
    "Needs an X server and a window manager: tests/tools/run-isolated.sh --wm -- build/bin/bench_idle_wakeups\n";

} // namespace

int main(int argc, char** argv)
{
    if (bench::answeredHelp(argc, argv, kUsage))
        return 0;
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    int seconds = 10;
    int runs = 1;
    QStringList options;
    std::vector<Build> builds(1);
    builds[0].path = QStringLiteral(ORVEX_VEXPAD_PATH);
    while (arguments.size() >= 2 && arguments.first().startsWith(QLatin1String("--"))) {
        const QString& name = arguments.first();
        if (name == QLatin1String("--seconds"))
            seconds = std::max(1, arguments.at(1).toInt());
        else if (name == QLatin1String("--runs"))
            runs = std::max(1, arguments.at(1).toInt());
        else if (name == QLatin1String("--vexpad"))
            builds[0].path = arguments.at(1);
        else if (name == QLatin1String("--compare"))
            builds.push_back(Build{arguments.at(1), {}});
        else if (name == QLatin1String("--option"))
            options << arguments.at(1);
        else
            break;
        arguments = arguments.mid(2);
    }
    if (!arguments.isEmpty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const e2e::XConnection x;
    if (!x.isOpen() || !x.hasWindowManager()) {
        std::fprintf(stderr,
                     "bench_idle_wakeups: no X display with a window manager; run it through "
                     "tests/tools/run-isolated.sh --wm\n");
        return 2;
    }

    QTemporaryDir dir;
    const QString wishScript = dir.filePath(QStringLiteral("target.tcl"));
    QFile script(wishScript);
    if (!script.open(QIODevice::WriteOnly)
        || script.write("wm title . wish-Ziel\ntext .text -width 40 -height 10\nentry .entry\n"
                        "pack .text .entry\nfocus .text\n")
               < 0)
        return 1;
    script.close();
    std::vector<std::function<std::unique_ptr<Target>()>> targets;
    const QString xterm = QStandardPaths::findExecutable(QStringLiteral("xterm"));
    if (!xterm.isEmpty()) {
        targets.push_back([xterm] {
            return std::make_unique<ProgramTarget>(QStringLiteral("xterm"),
                                                   xterm,
                                                   QStringList{QStringLiteral("-title"), QStringLiteral("xterm-Ziel")},
                                                   QStringLiteral("xterm-Ziel"));
        });
    }
    const QString wish = QStandardPaths::findExecutable(QStringLiteral("wish"));
    if (!wish.isEmpty()) {
        targets.push_back([wish, wishScript] {
            return std::make_unique<ProgramTarget>(
                QStringLiteral("wish"), wish, QStringList{wishScript}, QStringLiteral("wish-Ziel"));
        });
    }
    targets.push_back([] {
        return std::make_unique<KeyTarget>();
    });

    std::printf("idle vexpad, wakeups a second over %d s (options: %s)\n",
                seconds,
                options.isEmpty() ? "the defaults" : qPrintable(options.join(QStringLiteral(", "))));
    if (xterm.isEmpty() || wish.isEmpty())
        std::printf("  (%s not installed: not measured)\n", xterm.isEmpty() ? "xterm" : "wish");
    // Every other round starts the builds in the opposite order, so that each follows the others alike.
    for (int round = 0; round < runs; ++round) {
        for (const auto& makeTarget : targets) {
            for (std::size_t i = 0; i < builds.size(); ++i) {
                Build& build = builds[round % 2 == 0 ? i : builds.size() - 1 - i];
                const std::unique_ptr<Target> target = makeTarget();
                const double perSecond = measureRound(x, *target, build.path, options, seconds);
                if (perSecond < 0)
                    return 1;
                build.perSecond[target->name()].push_back(perSecond);
            }
        }
    }
    if (runs > 1 || builds.size() > 1) {
        std::printf("medians of %d runs, all threads (wakeups a second):\n", runs);
        for (const Build& build : builds) {
            for (const auto& [target, values] : build.perSecond)
                std::printf("  %-40s %-16s %6.2f\n",
                            qPrintable(build.path.right(40)),
                            qPrintable(target),
                            bench::median(values));
        }
    }
    return 0;
}
