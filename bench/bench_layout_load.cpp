// Whole-file layout load and key-panel rebuild on a large layout (~2,000 keys): builds the layout
// with the layout library, saves it as a layout file, then times on a shown panel
//   - LoadLayoutFile (read the file, replace the panel's layout, make a control for every new key, and
//     delete the controls of the keys it replaced), and
//   - TLetterPanel::RebuildLetterButtons after ClearLetterButtons: every key gets a new control, as the
//     keys of a new layout do (the load without reading the file), and
//   - TLetterPanel::RebuildLetterButtons after a panel option every control takes from the panel
//     (Transparent) changed: the same controls, each made up again and placed,
// and prints milliseconds per run and microseconds per key. Runs on Qt's offscreen platform.
//
// The panel must be shown: a hidden panel only marks its controls out of date and builds them when it
// is shown, and a rebuild with nothing changed keeps every control as it is, so neither would measure
// a build.
//
//   build/bin/bench_layout_load [--rows N] [--keys N] [--repeat R]
#include "layout/LayoutTranslators.h"
#include "layout/OrvexShared.h"
#include "layout/TLetterPanel.h"

#include "BenchSupport.h"
#include "BenchUsage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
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
    "Whole-file load of a layout of N rows (default 40) of N keys (default 50) into a shown panel, a rebuild\n"
    "of its key controls from none, and one after a panel option changed (every control made up again), R\n"
    "times each (default 5); prints milliseconds per run and microseconds per key. Runs offscreen.\n";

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
    panel.show();
    // Showing posts the first build; it runs before the timed loads.
    QCoreApplication::processEvents();
    // Controls a load or rebuild discards are deleted from the event loop; a run ends when they are gone.
    const auto deleteDiscarded = [] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    TOXLayoutOptionContainer options;
    std::vector<double> loadMs, newControlsMs, optionChangedMs;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!LoadLayoutFile(fileName, options, panel)) {
            std::fprintf(stderr, "bench_layout_load: the layout did not load\n");
            return 1;
        }
        if (panel.LetterButtonsOutOfDate()) {
            std::fprintf(stderr, "bench_layout_load: the panel did not build its key controls\n");
            return 1;
        }
        deleteDiscarded();
        loadMs.push_back(msSince(timer));

        panel.ClearLetterButtons();
        deleteDiscarded();
        timer.start();
        panel.RebuildLetterButtons();
        newControlsMs.push_back(msSince(timer));

        panel.Transparent = !panel.Transparent;
        timer.start();
        panel.RebuildLetterButtons();
        optionChangedMs.push_back(msSince(timer));
    }
    if (static_cast<int>(panel.LetterButtons().size()) != keys)
        std::printf("note: %zu key controls built for %d keys\n", panel.LetterButtons().size(), keys);
    const auto report = [&](const char* what, const std::vector<double>& ms) {
        std::printf("%-40s median %8.1f ms  min %8.1f ms  max %8.1f ms  %7.1f us/key\n",
                    what,
                    median(ms),
                    *std::min_element(ms.begin(), ms.end()),
                    *std::max_element(ms.begin(), ms.end()),
                    median(ms) * 1000.0 / keys);
    };
    std::printf("%d runs:\n", repeat);
    report("LoadLayoutFile (read + new controls)", loadMs);
    report("RebuildLetterButtons, every control new", newControlsMs);
    report("RebuildLetterButtons, option changed", optionChangedMs);
    UnRegisterLayoutPropertyTranslators();
    return 0;
}
