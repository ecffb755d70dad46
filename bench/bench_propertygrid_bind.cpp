// Time to show a key in the property grid the first time (rows and controls built) and to show another
// key of the same layout (controls re-bound), which the key inspector does on every click. Offscreen,
// no display needed: QT_QPA_PLATFORM=offscreen build/bin/bench_propertygrid_bind
#include "BenchUsage.h"

#include "layout/LayoutTranslators.h"
#include "layout/TLetterLineModel.h"
#include "propertygrid/TPropertyGrid.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr const char* kUsage =
    "Usage: bench_propertygrid_bind\n"
    "Time to show a key in the property grid the first time and to show another key. Needs a display or\n"
    "QT_QPA_PLATFORM=offscreen.\n";

} // namespace

int main(int argc, char** argv)
{
    if (bench::answeredHelp(argc, argv, kUsage))
        return 0;
    QApplication app(argc, argv);
    RegisterLayoutPropertyTranslators();
    std::vector<std::unique_ptr<TLetterModel>> keys;
    // Captions cycle through A to Z and widths through 1 to 3, for example i=28 gives "C" with
    // width 2.
    for (int i = 0; i < 64; ++i) {
        auto key = std::make_unique<TLetterModel>();
        key->Caption = std::string(1, static_cast<char>('A' + i % 26));
        key->WidthScale = 1 + i % 3;
        keys.push_back(std::move(key));
    }
    TLetterLineModel layout;
    const TTypeKinds kinds{tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkWChar, tkLString, tkWString};

    constexpr int rounds = 50;
    std::vector<double> bind;
    for (int i = 0; i < rounds; ++i) {
        // A new grid each round makes SetObject build its rows and controls from nothing, which is
        // the first-show cost.
        TPropertyGrid grid;
        grid.Types = kinds;
        grid.resize(380, 560);
        grid.show();
        QElapsedTimer t;
        t.start();
        grid.SetObject(keys[0].get());
        bind.push_back(t.nsecsElapsed() / 1e6);
        // Deferred deletions are run now so objects from the destroyed grids do not pile up across
        // rounds.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TPropertyGrid grid;
    grid.Types = kinds;
    grid.resize(380, 560);
    grid.show();
    grid.SetObject(keys[0].get());
    std::vector<double> rebind;
    std::vector<double> otherClass;
    for (int i = 0; i < 500; ++i) {
        QElapsedTimer t;
        t.start();
        // 1 + i % 63 steps through keys 1 to 63 and never picks key 0, so every call changes the
        // key: i=62 gives key 63 and i=63 gives key 1.
        grid.SetObject(keys[static_cast<std::size_t>(1 + i % 63)].get());
        rebind.push_back(t.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        // The line model is a different class, so switching to it and back makes the grid rebuild
        // twice.
        grid.SetObject(&layout);
        grid.SetObject(keys[0].get());
        otherClass.push_back(t.nsecsElapsed() / 1e6);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // ms is taken by value and sorted; the median index is size/2 and the p90 index is size*9/10,
    // so 500 runs give indexes 250 and 450.
    const auto report = [](const char* what, std::vector<double> ms) {
        std::sort(ms.begin(), ms.end());
        std::printf("%-44s median %8.3f ms   p90 %8.3f ms   (%zu runs)\n",
                    what,
                    ms[ms.size() / 2],
                    ms[ms.size() * 9 / 10],
                    ms.size());
    };
    report("bind a key (new grid, 22 rows built)", bind);
    report("rebind to another key (controls kept)", rebind);
    report("layout then key again (two rebuilds)", otherClass);
    return 0;
}
