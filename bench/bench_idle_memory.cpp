// Memory of an idle vexpad: starts the real keyboard, waits until its window is drawn and then two
// seconds more, and prints its resident and proportional set sizes from /proc (status and
// smaps_rollup). PSS shares the shared libraries (Qt, X) among the processes that map them, so on a
// desktop running other Qt programs it is lower than here.
//
// Needs an X server and a window manager; run it through the test wrapper, e.g.
//   tests/tools/run-isolated.sh --wm -- build/bin/bench_idle_memory [--runs N] [--vexpad PATH]
//                                        [--compare PATH] [vexpad arguments]
// --vexpad measures another build of vexpad; --compare PATH starts a second build in turn with it,
// round after round, so that both meet the same machine (what the page cache holds decides how much of
// a library a fault maps). With more than one run or build, each run's figures are printed on a line
// and the medians follow.
#include "BenchSupport.h"
#include "BenchUsage.h"
#include "E2eHarness.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>
#include <map>
#include <vector>

namespace {

const QList<QByteArray> kStatusFields = {"VmRSS", "VmHWM", "RssAnon", "RssFile", "RssShmem"};
const QList<QByteArray> kRollupFields = {
    "Rss", "Pss", "Pss_Anon", "Pss_File", "Pss_Shmem", "Private_Clean", "Private_Dirty"};

// The named fields of a /proc file of "Name:   value kB" lines, as their text ("34716 kB").
std::map<QByteArray, QByteArray> readFields(const QString& fileName, const QList<QByteArray>& names)
{
    std::map<QByteArray, QByteArray> fields;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fields;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && names.contains(line.left(colon)))
            fields[line.left(colon)] = line.mid(colon + 1).trimmed();
    }
    return fields;
}

void printFields(const QString& fileName, const QList<QByteArray>& names)
{
    const std::map<QByteArray, QByteArray> fields = readFields(fileName, names);
    if (fields.empty()) {
        std::printf("  %s: cannot read\n", qPrintable(fileName));
        return;
    }
    for (const QByteArray& name : names) {
        const auto it = fields.find(name);
        if (it != fields.end())
            std::printf("  %-14s %s\n", (name + ':').constData(), it->second.constData());
    }
}

struct Build
{
    QString path;
    std::map<QByteArray, std::vector<double>> runs; // status field -> kB of each run
};

// Starts the build, waits until it is idle and calls measure with its process id; false when it did not
// start.
bool runIdle(const QString& path, const QStringList& arguments, const std::function<void(const QString& proc)>& measure)
{
    e2e::writeKeyboardOptions({});
    e2e::VexpadProcess vexpad(path);
    if (!vexpad.start(arguments)) {
        std::fprintf(stderr, "bench_idle_memory: %s\n", qPrintable(vexpad.errorString()));
        return false;
    }
    // Idle time for whatever start-up left to do (the focus timer runs meanwhile).
    QThread::sleep(2);
    measure(QStringLiteral("/proc/%1/").arg(vexpad.processId()));
    vexpad.terminate();
    return true;
}

} // namespace

namespace {

constexpr const char* kUsage =
    "Usage: bench_idle_memory [--runs N] [--vexpad PATH] [--compare PATH] [vexpad arguments]\n"
    "Resident and proportional memory of an idle vexpad, N runs (default 1); --vexpad measures another build,\n"
    "--compare starts a second build in turn with it. Needs an X server and a window manager:\n"
    "tests/tools/run-isolated.sh --wm -- build/bin/bench_idle_memory\n";

} // namespace

int main(int argc, char** argv)
{
    if (bench::answeredHelp(argc, argv, kUsage))
        return 0;
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    int runs = 1;
    std::vector<Build> builds(1);
    builds[0].path = QStringLiteral(ORVEX_VEXPAD_PATH);
    while (arguments.size() >= 2 && arguments.first().startsWith(QLatin1String("--"))) {
        if (arguments.first() == QLatin1String("--runs"))
            runs = std::max(1, arguments.at(1).toInt());
        else if (arguments.first() == QLatin1String("--vexpad"))
            builds[0].path = arguments.at(1);
        else if (arguments.first() == QLatin1String("--compare"))
            builds.push_back(Build{arguments.at(1), {}});
        else
            break;
        arguments = arguments.mid(2);
    }
    if (!e2e::XConnection().isOpen()) {
        std::fprintf(stderr, "bench_idle_memory: no X display; run it through tests/tools/run-isolated.sh --wm\n");
        return 2;
    }

    if (runs == 1 && builds.size() == 1) {
        const bool started = runIdle(builds[0].path, arguments, [&](const QString& proc) {
            std::printf("idle vexpad (%s), pid %s\n",
                        arguments.isEmpty() ? "no argument" : qPrintable(arguments.join(QLatin1Char(' '))),
                        qPrintable(proc.section(QLatin1Char('/'), 2, 2)));
            std::printf(" status:\n");
            printFields(proc + QStringLiteral("status"), kStatusFields);
            std::printf(" smaps_rollup:\n");
            printFields(proc + QStringLiteral("smaps_rollup"), kRollupFields);
        });
        return started ? 0 : 1;
    }

    // Every other round starts the builds in the opposite order, so that each follows the others alike.
    for (int round = 0; round < runs; ++round) {
        for (std::size_t i = 0; i < builds.size(); ++i) {
            Build& build = builds[round % 2 == 0 ? i : builds.size() - 1 - i];
            const bool started = runIdle(build.path, arguments, [&](const QString& proc) {
                const std::map<QByteArray, QByteArray> fields =
                    readFields(proc + QStringLiteral("status"), kStatusFields);
                std::printf("%-40s", qPrintable(build.path.right(40)));
                for (const QByteArray& name : kStatusFields) {
                    const auto it = fields.find(name);
                    const double kB = it == fields.end() ? -1 : it->second.split(' ').first().toDouble();
                    build.runs[name].push_back(kB);
                    std::printf(" %s %6.0f", name.constData(), kB);
                }
                std::printf("\n");
                std::fflush(stdout);
            });
            if (!started)
                return 1;
        }
    }
    std::printf("medians of %d runs (kB):\n", runs);
    for (const Build& build : builds) {
        std::printf("%-40s", qPrintable(build.path.right(40)));
        for (const QByteArray& name : kStatusFields)
            std::printf(" %s %6.0f", name.constData(), bench::median(build.runs.at(name)));
        std::printf("\n");
    }
    return 0;
}
