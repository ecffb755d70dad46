// What a file costs the keyboard before it is shown or refused: time and peak memory (VmHWM) of
//   - refusing a 200 MB file that is no layout,
//   - refusing a 60 MB file that is no layout (under the size limit: refused by its beginning),
//   - refusing a 60 MB file of one word (the letter A throughout; refused by the length of its first
//     word),
//   - loading a layout of 6,000 keys (100 rows of 60; generated here),
//   - loading a layout with one key captioned with 30 MB,
// and for the layouts that load, the first paint and a click on a key with the repaint that follows.
// Each case runs in a child process of its own, so that each peak is its own; the files are sparse
// (but the one-word file, which takes 60 MB of the temporary folder while it runs). Prints figures, asserts nothing;
// runs on Qt's offscreen platform.
//
//   build/bin/bench_layout_refusal
#include "layout/OrvexShared.h"
#include "layout/TKwSpeedButton.h"
#include "layout/TLetterPanel.h"

#include "BenchSupport.h"
#include "BenchUsage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

// A field of /proc/self/status in kB ("VmHWM"), -1 when it cannot be read.
long long statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

bool writeSparse(const QString& path, const QByteArray& head, qint64 size)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(head) == head.size() && f.resize(size);
}

// A file of size bytes of the letter A: one word from its first byte to its last.
bool writeOneWord(const QString& path, qint64 size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block(1 << 20, 'A');
    for (qint64 written = 0; written < size; written += block.size()) {
        if (f.write(block) != block.size())
            return false;
    }
    return true;
}

std::unique_ptr<TLetterModel> makeKey(int n)
{
    auto key = std::make_unique<TLetterModel>();
    const char letter = static_cast<char>('a' + n % 26);
    key->Caption = key->LetterValue = std::string(1, letter);
    key->ShiftCaption = key->ShiftValue = std::string(1, static_cast<char>(letter - 'a' + 'A'));
    key->AltRCaption = key->AltRValue = "\xE4";
    key->LetterType = n % 7 == 0 ? ltKeyCodeOnly : ltSimpleKey;
    if (n % 11 == 0)
        key->InternalGlyphIndex = n % 32;
    return key;
}

bool writeLayout(const QString& path, int rows, int keysPerRow, std::size_t captionBytes)
{
    return bench::writeGridLayout(path, rows, keysPerRow, [captionBytes](int n) {
        auto key = makeKey(n);
        if (captionBytes > 0 && n == 0)
            key->Caption = std::string(captionBytes, 'W');
        return key;
    });
}

// The child: one load, then its figures on one line.
int runCase(const char* kind, const QString& path)
{
    TLetterPanel panel;
    panel.resize(1280, 400);
    TOXLayoutOptionContainer options;
    QStringList errors;
    const long long before = statusKb("VmHWM");
    QElapsedTimer timer;
    timer.start();
    const bool loaded = LoadLayoutFile(path, options, panel, &errors);
    const double loadMs = bench::msSince(timer);
    double paintMs = 0;
    double clickMs = 0;
    if (loaded && std::strcmp(kind, "paint") == 0 && panel.LetterButtons().size() > 1) {
        timer.start();
        panel.grab();
        paintMs = bench::msSince(timer);
        auto* other = qobject_cast<TKwSpeedButton*>(panel.LetterButtons()[1]);
        timer.start();
        if (other)
            other->click();
        panel.grab();
        clickMs = bench::msSince(timer);
    }
    const QString result = loaded ? QStringLiteral("loaded")
                                  : QStringLiteral("refused: ") + errors.value(0).replace(path, QStringLiteral("…"));
    std::printf("%9.1f ms %9.1f ms %9.1f ms %9lld kB %9lld kB  %s\n",
                loadMs,
                paintMs,
                clickMs,
                before,
                statusKb("VmHWM"),
                qPrintable(result.left(60)));
    return 0;
}

} // namespace

namespace {

constexpr const char* kUsage =
    "Usage: bench_layout_refusal\n"
    "Time and peak memory of refusing huge files that are no layout and of loading a layout of 6,000 keys and\n"
    "one with a 30 MB caption, each in a child process of its own. Runs offscreen.\n";

} // namespace

int main(int argc, char** argv)
{
    if (bench::answeredHelp(argc, argv, kUsage))
        return 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--case") == 0)
        return runCase(argv[2], QString::fromLocal8Bit(argv[3]));

    QTemporaryDir dir;
    const qint64 mb = 1 << 20;
    struct Case
    {
        const char* name;
        const char* kind;
        QString path;
    };
    const Case cases[] = {
        {"200 MB, no layout", "load", dir.filePath(QStringLiteral("big.bin"))},
        {"60 MB, no layout", "load", dir.filePath(QStringLiteral("under-limit.bin"))},
        {"60 MB, one word", "load", dir.filePath(QStringLiteral("one-word.vxl"))},
        {"6,000 keys", "paint", dir.filePath(QStringLiteral("keys6000.vxl"))},
        {"30 MB caption", "paint", dir.filePath(QStringLiteral("caption.vxl"))},
    };
    if (!writeSparse(cases[0].path,
                     QByteArrayLiteral("\x7f"
                                       "ELF\x02\x01\x01"),
                     200 * mb)
        || !writeSparse(cases[1].path, QByteArrayLiteral("PK\x03\x04"), 60 * mb)
        || !writeOneWord(cases[2].path, 60 * mb) || !writeLayout(cases[3].path, 100, 60, 0)
        || !writeLayout(cases[4].path, 2, 20, 30u << 20)) {
        std::fprintf(stderr, "bench_layout_refusal: cannot write the files\n");
        return 1;
    }
    std::printf("%-28s %11s %12s %12s %12s %12s %12s  %s\n",
                "case",
                "file",
                "load",
                "first paint",
                "click+paint",
                "VmHWM before",
                "after",
                "result");
    for (const Case& c : cases) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--case"), QString::fromLatin1(c.kind), c.path});
        child.waitForFinished(-1);
        std::printf("%-28s %8.1f MB %s",
                    c.name,
                    static_cast<double>(QFileInfo(c.path).size()) / mb,
                    child.readAllStandardOutput().constData());
        // Qt's own notes on standard error matter only when a case broke.
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            std::fprintf(stderr, "%s\n", child.readAllStandardError().constData());
        std::fflush(stdout);
    }
    return 0;
}
