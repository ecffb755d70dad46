// The editor: start-up to first paint (main window constructed, shown and painted, layout drawn); then,
// for a layout of 2,000 and one of 10,000 keys (the generator's limit), "Öffnen..." through the main
// window's command with the file dialog answered in advance, and one edit of one key ("Taste
// hinzufügen") and of one row ("Zeile hinzufügen") in the opened layout; last a layout of one key whose
// caption is 50 MB (a legal file under the 64 MB limit): "Öffnen...", the key clicked (the inspector and
// the structure tree show it), an edit typed into the inspector and the window closed. Each is timed
// until the panel is painted again and the controls it let go of are deleted, as the user waits for it.
// Prints milliseconds.
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise (under Xvfb: run it through
// tests/tools/run-isolated.sh --wm -- build/bin/bench_editor).
//
//   build/bin/bench_editor [--repeat R]
#include "BenchUsage.h"

#include "editor/DocumentCycle.h"
#include "editor/EditorActions.h"
#include "editor/EditorDialogsFake.h"
#include "editor/TMainForm.h"
#include "editor/inspector/TKeyInspectorForm.h"
#include "layout/LayoutTranslators.h"
#include "layout/OrvexShared.h"
#include "layout/TLetterPanel.h"
#include "propertygrid/TPropertyEdit.h"
#include "propertygrid/TPropertyGrid.h"

#include "BenchSupport.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

using namespace vexedit;

namespace {

class PaintWatch : public QObject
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

// Runs the step and the events it sets off until the panel has been painted again and nothing is left
// to do; milliseconds.
double timed(TLetterPanel& panel, const std::function<void()>& step)
{
    PaintWatch paint;
    panel.installEventFilter(&paint);
    QElapsedTimer timer;
    timer.start();
    step();
    panel.LetterButtons();
    while (!paint.painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    const double ms = bench::msSince(timer);
    panel.removeEventFilter(&paint);
    return ms;
}

void report(const char* what, const std::vector<double>& ms)
{
    std::printf("%-46s median %8.1f ms  min %8.1f ms  max %8.1f ms\n",
                what,
                bench::median(ms),
                *std::min_element(ms.begin(), ms.end()),
                *std::max_element(ms.begin(), ms.end()));
}

} // namespace

using namespace bench;

namespace {

constexpr const char* kUsage =
    "Usage: bench_editor [--repeat R]\n"
    "The editor's start-up to first paint, then opening a layout of 2,000 and of 10,000 keys and one edit of a\n"
    "key and of a row in each, then opening a layout with a 50 MB caption, clicking its key, an edit in the\n"
    "inspector and closing the window; R times each (default 5); prints milliseconds. Runs offscreen unless\n"
    "QT_QPA_PLATFORM says otherwise.\n";

// The caption's text field of the inspector; nil when the grid shows no such row.
TPropertyEdit* inspectorEdit(TMainForm& form, const char* property)
{
    TPropertyGrid& grid = *form.KeyInspectorForm()->KeyInspector();
    for (int r = 0; r < grid.RowCount(); ++r) {
        if (grid.GetRowProperty(r) && grid.GetRowProperty(r)->PropInfo.Name == property)
            return qobject_cast<TPropertyEdit*>(grid.GetCellControl(1, r));
    }
    return nullptr;
}

// A legal layout of one key captioned with 50 MB: opened, the key clicked, a caption of its Shift state
// typed into the inspector and confirmed, the window closed (its question answered "Nein").
bool bigCaption(const QTemporaryDir& dir, int repeat)
{
    constexpr std::size_t captionBytes = 50'000'000;
    const QString fileName = dir.filePath(QStringLiteral("caption50mb.vxl"));
    const bool written = writeGridLayout(fileName, 1, 1, [](int) {
        auto key = std::make_unique<TLetterModel>();
        key->Caption.reserve(captionBytes);
        while (key->Caption.size() < captionBytes)
            key->Caption += "abcdefghij";
        key->LetterValue = "a";
        return key;
    });
    if (!written) {
        std::fprintf(stderr, "bench_editor: cannot write %s\n", qPrintable(fileName));
        return false;
    }
    std::vector<double> openMs, clickMs, editMs, closeMs;
    for (int i = 0; i < repeat; ++i) {
        EditorDialogsFake dialogs;
        auto form = std::make_unique<TMainForm>(dialogs, QStringList{});
        form->ShowSplash = false;
        form->resize(1280, 900);
        form->show();
        TLetterPanel& panel = *form->LetterPanel1();
        timed(panel, [] {});
        dialogs.openAnswers.push_back(fileName);
        openMs.push_back(timed(panel, [&] {
            form->Actions().OpenDocumentAction->trigger();
        }));
        TLetterModel* key = panel.LetterLineModel()->GetLetter(0, 0);
        if (!key || key->Caption.size() != captionBytes) {
            std::fprintf(stderr, "bench_editor: the layout with the 50 MB caption did not load\n");
            return false;
        }
        clickMs.push_back(timed(panel, [&] {
            form->SetActiveLetter(key);
        }));
        TPropertyEdit* shift = inspectorEdit(*form, "ShiftCaption");
        if (!shift) {
            std::fprintf(stderr, "bench_editor: the inspector shows no key\n");
            return false;
        }
        editMs.push_back(timed(panel, [&] {
            shift->setText(QStringLiteral("NE%1").arg(i));
            shift->Apply();
        }));
        dialogs.questionAnswers.push_back(EditorDialogs::Answer::No);
        QElapsedTimer timer;
        timer.start();
        form->close();
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        closeMs.push_back(msSince(timer));
    }
    report("50 MB caption: \"Oeffnen...\" until painted", openMs);
    report("50 MB caption: key clicked until painted", clickMs);
    report("50 MB caption: inspector edit until painted", editMs);
    report("50 MB caption: window closed and gone", closeMs);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (bench::answeredHelp(argc, argv, kUsage))
        return 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    RegisterLayoutPropertyTranslators();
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
        PaintWatch paint;
        form.LetterPanel1()->installEventFilter(&paint);
        form.show();
        while (!paint.painted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        startMs.push_back(msSince(timer));
    }
    std::printf("platform %s, %d runs\n", qPrintable(QGuiApplication::platformName()), repeat);
    report("main window: construct to first paint", startMs);

    const auto makeKey = [](int n) {
        auto key = std::make_unique<TLetterModel>();
        const char letter = static_cast<char>('a' + n % 26);
        key->Caption = key->LetterValue = std::string(1, letter);
        key->ShiftCaption = key->ShiftValue = std::string(1, static_cast<char>(letter - 'a' + 'A'));
        key->LetterFontName = "Arial";
        key->LetterFontSize = 12;
        return key;
    };
    const struct
    {
        int rows;
        int keysPerRow;
    } sizes[] = {{40, 50}, {100, 100}};
    for (const auto& size : sizes) {
        const int keys = size.rows * size.keysPerRow;
        const QString fileName = dir.filePath(QStringLiteral("layout%1.vxl").arg(keys));
        if (!writeGridLayout(fileName, size.rows, size.keysPerRow, makeKey)) {
            std::fprintf(stderr, "bench_editor: cannot write %s\n", qPrintable(fileName));
            return 1;
        }
        EditorDialogsFake dialogs;
        TMainForm form(dialogs, {});
        form.ShowSplash = false;
        form.resize(1280, 900);
        form.show();
        TLetterPanel& panel = *form.LetterPanel1();
        timed(panel, [] {});
        std::vector<double> openMs, keyMs, rowMs;
        for (int i = 0; i < repeat; ++i) {
            dialogs.openAnswers.push_back(fileName);
            openMs.push_back(timed(panel, [&] {
                form.Actions().OpenDocumentAction->trigger();
            }));
            if (form.findChild<QLabel*>(QStringLiteral("MainStatusLabel"))->text()
                != QStringLiteral("\"%1\" geladen.").arg(QFileInfo(fileName).fileName())) {
                std::fprintf(stderr, "bench_editor: the layout did not load\n");
                return 1;
            }
            // An edit in the middle of the layout: a key added to the active key's row, then a row.
            form.SetActiveLetter(panel.LetterLineModel()->GetLetter(size.rows / 2, size.keysPerRow / 2));
            keyMs.push_back(timed(panel, [&] {
                form.Actions().AppendLetterAction->trigger();
            }));
            rowMs.push_back(timed(panel, [&] {
                form.Actions().AppendLineAction->trigger();
            }));
            // Opened again without a question.
            form.Document().SetModified(false);
        }
        const QByteArray label = QByteArray::number(keys) + " keys: ";
        report(label + "\"Oeffnen...\" until painted", openMs);
        report(label + "\"Taste hinzufuegen\" until painted", keyMs);
        report(label + "\"Zeile hinzufuegen\" until painted", rowMs);
    }
    if (!bigCaption(dir, repeat))
        return 1;
    std::printf("process start to end of runs: %.1f ms\n", msSince(sinceStart));
    UnRegisterLayoutPropertyTranslators();
    return 0;
}
