// Whole-file layout load and key-panel rebuild on a large layout (~2,000 keys): builds the layout
// with the layout library, saves it as a layout file, then times
//   - LoadLayoutFile (read the file, replace the panel's layout, rebuild every key control), and
//   - TLetterPanel::RebuildLetterButtons alone on the loaded layout,
// and prints milliseconds per run and microseconds per key. Runs on Qt's offscreen platform.
//
//   build/bin/bench_layout_load [--rows N] [--keys N] [--repeat R]
#include "layout/LayoutTranslators.h"
#include "layout/OrvexShared.h"
#include "layout/TLetterPanel.h"

#include "BenchSupport.h"
#include "BenchUsage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// A mix of the key kinds a real layout has: characters with their mode values, Unicode keys,
// key codes, mode keys, wide keys and built-in pictures.
std::unique_ptr<TLetterModel> makeKey(int n)
{
    auto key = std::make_unique<TLetterModel>();
    const char letter = static_cast<char>('a' + n % 26);
    key->Caption = key->LetterValue = key->ControlCaption = key->ControlValue = std::string(1, letter);
    key->ShiftCaption = key->ShiftValue = std::string(1, static_cast<char>(letter - 'a' + 'A'));
    key->AltRCaption = key->AltRValue = "\xE4";
    key->AltLCaption = key->AltLValue = "|";
    key->LetterFontName = "Arial";
    key->LetterFontSize = 12;
    switch (n % 10) {
    case 0:
        key->LetterType = ltUniCodeKey;
        key->Caption = key->LetterValue = key->ShiftCaption = key->AltLCaption = key->AltRCaption =
            key->ControlCaption = "$0041;$00E4;$20AC";
        break;
    case 1:
        key->LetterType = ltSpace;
        key->WidthScale = 3;
        break;
    case 2:
        key->LetterType = ltKeyCodeOnly;
        key->SetVirtualKeyCode(static_cast<std::uint8_t>(112 + n % 12));
        break;
    case 3:
        key->LetterType = ltShift;
        key->WidthScale = 2;
        break;
    case 4:
        key->InternalGlyphIndex = n % 20;
        break;
    default:
        break;
    }
    return key;
}

} // namespace

using namespace bench;

namespace {

constexpr const char* kUsage =
    "Usage: bench_layout_load [--rows N] [--keys N] [--repeat R]\n"
    "Whole-file load and panel rebuild of a layout of N rows (default 40) of N keys (default 50), R times\n"
    "(default 5); prints milliseconds per run and microseconds per key. Runs offscreen.\n";

} // namespace

int main(int argc, char** argv)
{
    if (bench::answeredHelp(argc, argv, kUsage))
        return 0;
    // Key controls are widgets; no display is needed to build and lay them out.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterLayoutPropertyTranslators();
    const int rows = argValue(argc, argv, "--rows", 40);
    const int keysPerRow = argValue(argc, argv, "--keys", 50);
    const int repeat = argValue(argc, argv, "--repeat", 5);
    const int keys = rows * keysPerRow;

    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("large.vxl"));
    if (!writeGridLayout(fileName, rows, keysPerRow, makeKey)) {
        std::fprintf(stderr, "bench_layout_load: cannot write %s\n", qPrintable(fileName));
        return 1;
    }
    std::printf("layout: %d rows x %d keys = %d keys, file %lld bytes\n",
                rows,
                keysPerRow,
                keys,
                static_cast<long long>(QFileInfo(fileName).size()));

    TLetterPanel panel;
    panel.resize(1280, 1024);
    TOXLayoutOptionContainer options;
    std::vector<double> loadMs, rebuildMs;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!LoadLayoutFile(fileName, options, panel)) {
            std::fprintf(stderr, "bench_layout_load: the layout did not load\n");
            return 1;
        }
        loadMs.push_back(msSince(timer));
        timer.start();
        panel.RebuildLetterButtons();
        rebuildMs.push_back(msSince(timer));
    }
    if (static_cast<int>(panel.LetterButtons().size()) != keys)
        std::printf("note: %zu key controls built for %d keys\n", panel.LetterButtons().size(), keys);
    const auto report = [&](const char* what, const std::vector<double>& ms) {
        std::printf("%-38s median %8.1f ms  min %8.1f ms  max %8.1f ms  %7.1f us/key\n",
                    what,
                    median(ms),
                    *std::min_element(ms.begin(), ms.end()),
                    *std::max_element(ms.begin(), ms.end()),
                    median(ms) * 1000.0 / keys);
    };
    std::printf("%d runs:\n", repeat);
    report("LoadLayoutFile (read + rebuild)", loadMs);
    report("RebuildLetterButtons", rebuildMs);
    UnRegisterLayoutPropertyTranslators();
    return 0;
}
