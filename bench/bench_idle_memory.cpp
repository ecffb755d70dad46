// Memory of an idle vexpad: starts the real keyboard, waits until its window is drawn and then two
// seconds more, and prints its resident and proportional set sizes from /proc (status and
// smaps_rollup). PSS shares the shared libraries (Qt, X) among the processes that map them, so on a
// desktop running other Qt programs it is lower than here.
//
// Needs an X server and a window manager; run it through the test wrapper, e.g.
//   tests/tools/run-isolated.sh --wm -- build/bin/bench_idle_memory [vexpad arguments]
#include "E2eHarness.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>

namespace {

// The values (in kB) of the named fields of a /proc file of "Name:   value kB" lines.
void printFields(const QString& fileName, const QList<QByteArray>& names)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        std::printf("  %s: cannot read\n", qPrintable(fileName));
        return;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && names.contains(line.left(colon)))
            std::printf("  %-14s %s\n", line.left(colon + 1).constData(), line.mid(colon + 1).trimmed().constData());
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (!e2e::XConnection().isOpen()) {
        std::fprintf(stderr, "bench_idle_memory: no X display; run it through tests/tools/run-isolated.sh --wm\n");
        return 2;
    }
    e2e::writeKeyboardOptions({});
    e2e::VexpadProcess vexpad(QStringLiteral(ORVEX_VEXPAD_PATH));
    if (!vexpad.start(arguments)) {
        std::fprintf(stderr, "bench_idle_memory: %s\n", qPrintable(vexpad.errorString()));
        return 1;
    }
    // Idle time for whatever start-up left to do (the focus timer runs meanwhile).
    QThread::sleep(2);
    const QString proc = QStringLiteral("/proc/%1/").arg(vexpad.processId());
    std::printf("idle vexpad (%s), pid %lld\n",
                arguments.isEmpty() ? "no argument" : qPrintable(arguments.join(QLatin1Char(' '))),
                static_cast<long long>(vexpad.processId()));
    std::printf(" status:\n");
    printFields(proc + QStringLiteral("status"), {"VmRSS", "VmHWM", "RssAnon", "RssFile", "RssShmem"});
    std::printf(" smaps_rollup:\n");
    printFields(proc + QStringLiteral("smaps_rollup"),
                {"Rss", "Pss", "Pss_Anon", "Pss_File", "Pss_Shmem", "Private_Clean", "Private_Dirty"});
    vexpad.terminate();
    return 0;
}
