// The editor: start-up to first paint (main window constructed, shown and painted, layout drawn), and
// "Öffnen..." of a layout of ~2,000 keys followed by a rebuild of the key buttons, through the main
// window's command with the file dialog answered in advance. Prints milliseconds.
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise (under Xvfb: run it through
// tests/tools/run-isolated.sh --wm -- build/bin/bench_editor).
//
//   build/bin/bench_editor [--rows N] [--keys N] [--repeat R]
#include "editor/EditorActions.h"
#include "editor/EditorDialogsFake.h"
#include "editor/TMainForm.h"
#include "layout/LayoutTranslators.h"
#include "layout/OrvexShared.h"
#include "layout/TLetterPanel.h"

#include "BenchSupport.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

class FirstPaint : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

} // namespace

using namespace bench;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    RegisterLayoutPropertyTranslators();
    const int rows = argValue(argc, argv, "--rows", 40);
    const int keysPerRow = argValue(argc, argv, "--keys", 50);
    const int repeat = argValue(argc, argv, "--repeat", 5);
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());

    std::vector<double> startMs;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer timer;
        timer.start();
        EditorDialogsFake dialogs;
        TMainForm form(dialogs, {});
        form.ShowSplash = false;
        FirstPaint paint;
        form.LetterPanel1()->installEventFilter(&paint);
        form.show();
        while (!paint.painted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        startMs.push_back(msSince(timer));
    }

    const QString fileName = dir.filePath(QStringLiteral("large.vxl"));
    const auto makeKey = [](int n) {
        auto key = std::make_unique<TLetterModel>();
        const char letter = static_cast<char>('a' + n % 26);
        key->Caption = key->LetterValue = std::string(1, letter);
        key->ShiftCaption = key->ShiftValue = std::string(1, static_cast<char>(letter - 'a' + 'A'));
        key->LetterFontName = "Arial";
        key->LetterFontSize = 12;
        return key;
    };
    if (!writeGridLayout(fileName, rows, keysPerRow, makeKey)) {
        std::fprintf(stderr, "bench_editor: cannot write %s\n", qPrintable(fileName));
        return 1;
    }

    EditorDialogsFake dialogs;
    TMainForm form(dialogs, {});
    form.ShowSplash = false;
    form.resize(1280, 900);
    form.show();
    QCoreApplication::processEvents();
    std::vector<double> openMs, rebuildMs;
    for (int i = 0; i < repeat; ++i) {
        dialogs.openAnswers.push_back(fileName);
        QElapsedTimer timer;
        timer.start();
        form.Actions().OpenDocumentAction->trigger();
        form.LetterPanel1()->LetterButtons();
        openMs.push_back(msSince(timer));
        if (form.MainStatusText() != QStringLiteral("\"large.vxl\" geladen.")) {
            std::fprintf(stderr, "bench_editor: the layout did not load\n");
            return 1;
        }
        timer.start();
        form.RebuildLetterPanel();
        form.LetterPanel1()->LetterButtons();
        rebuildMs.push_back(msSince(timer));
    }
    const auto report = [](const char* what, const std::vector<double>& ms) {
        std::printf("%-40s median %8.1f ms  min %8.1f ms  max %8.1f ms\n",
                    what,
                    median(ms),
                    *std::min_element(ms.begin(), ms.end()),
                    *std::max_element(ms.begin(), ms.end()));
    };
    std::printf("platform %s, %d runs, layout %d keys\n", qPrintable(QGuiApplication::platformName()), repeat,
                rows * keysPerRow);
    report("main window: construct to first paint", startMs);
    report("Oeffnen... (load + rebuild)", openMs);
    report("rebuild key buttons", rebuildMs);
    std::printf("process start to end of runs: %.1f ms\n", msSince(sinceStart));
    UnRegisterLayoutPropertyTranslators();
    return 0;
}
