// The real vexedit under Xvfb and openbox, changed through its dialogs as a user does it: a layout
// file opened, "Neu..." with the generator (2 keys per row, 3 rows of "Zwischenraum") by keyboard and
// mouse, saved with "Speichern unter...". The file must be the one the editor's own commands write for
// the same choices, byte for byte.
#include "E2eHarness.h"
#include "FileBytes.h"
#include "VexeditSession.h"
#include "editor/DocumentCycle.h"
#include "editor/EditorActions.h"
#include "editor/EditorDialogsFake.h"
#include "editor/TMainForm.h"
#include "editor/dialogs/TNewLayoutForm.h"
#include "layout/LayoutText.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace e2e;

namespace {

constexpr unsigned long XK_Return = 0xff0d;
constexpr unsigned long XK_Tab = 0xff09;
constexpr unsigned long XK_Right = 0xff53;
constexpr int kTimeoutMs = 20000;

// The same document made by the editor's commands in this process: the file opened, the generator's
// choice applied by the new-layout dialog of the window, saved.
QByteArray expectedFile(const QString& opened, const QString& saved, const QString& settings)
{
    EditorDialogsFake dialogs;
    TMainForm form(dialogs, {});
    form.SettingsFile = settings;
    form.LoadSettings();
    form.Document().LoadCommandLineFile(opened);
    auto* dialog = form.findChild<TNewLayoutForm*>();
    dialog->findChild<QTabWidget*>(QStringLiteral("mainTabWidget"))->setCurrentIndex(2);
    dialog->findChild<QSpinBox*>(QStringLiteral("columnsSpinBox"))->setValue(2);
    dialog->findChild<QSpinBox*>(QStringLiteral("rowsSpinBox"))->setValue(3);
    dialog->findChild<QComboBox*>(QStringLiteral("letterTypeComboBox"))->setCurrentText(QStringLiteral("Zwischenraum"));
    form.Document().runNewLayoutDialog = [&] {
        return dialog->ApplySelection(form.LayoutOptions(), *form.LetterPanel1());
    };
    form.Actions().NewLayoutAction->trigger();
    if (!form.Document().SaveToChosenFile(saved))
        return {};
    return readAll(saved);
}

} // namespace

class TestVexeditDialogs : public QObject
{
    Q_OBJECT

private slots:
    void generatorThenSaveAs()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("layout.vxl");
        {
            TLetterLineModel lines;
            TOXLayoutOptionContainer options;
            QVERIFY(LoadLayoutFile(QStringLiteral(ORVEX_KEYBOARD_LAYOUTS_DIR "/intern_demo1VXL.vxl"), options, lines));
            QVERIFY(SaveLayoutFile(file, options, lines));
        }
        const QByteArray expected = expectedFile(file, dir.filePath("expected.vxl"), dir.filePath("no-settings.ini"));
        QVERIFY(!expected.isEmpty());
        {
            // The reference is the generated grid, not the file as opened.
            TLetterLineModel lines;
            TOXLayoutOptionContainer options;
            QVERIFY(LoadLayoutFile(dir.filePath("expected.vxl"), options, lines));
            QCOMPARE(lines.LineCount(), 3);
            for (int r = 0; r < 3; ++r) {
                QCOMPARE(lines.LetterCount(r), 2);
                QCOMPARE(lines.GetLetter(r, 1)->LetterType, ltNone);
            }
        }

        XConnection x;
        QVERIFY(x.isOpen());
        VexeditSession editor(x);
        // The save dialog opens in the working folder: a bare file name is enough to type.
        QVERIFY2(editor.start(file, dir.path()), qPrintable(editor.errorString()));
        const XWindow mainWindow = editor.mainWindow();

        // Datei > Neu...: the page tabs have the focus; the third page is the generator.
        QVERIFY2(editor.chooseFromMenu('d', 'n'), qPrintable(editor.errorString()));
        XWindow dialog = 0;
        QTRY_VERIFY_WITH_TIMEOUT(x.title(dialog = x.activeWindow()) == QStringLiteral("Neues Tastaturlayout erstellen"),
                                 10000);
        QVERIFY(x.ping(dialog));
        QVERIFY(x.tapKeysym(XK_Right));
        QVERIFY(x.tapKeysym(XK_Right));
        // "Spalten:" (keys per row), "Zeilen:", the key type by its first letter.
        QVERIFY(x.tapKeysym(XK_Tab));
        QVERIFY(x.typeText("2"));
        QVERIFY(x.tapKeysym(XK_Tab));
        QVERIFY(x.typeText("3"));
        QVERIFY(x.tapKeysym(XK_Tab));
        QVERIFY(x.typeText("z"));
        QVERIFY(x.ping(dialog));
        // "Übernehmen" is a speed button at the bottom left: a click of the mouse.
        const QRect bounds = x.geometry(dialog);
        x.click(QPoint(bounds.left() + 80, bounds.bottom() - 38));
        QTRY_COMPARE_WITH_TIMEOUT(x.activeWindow(), mainWindow, 10000);
        QVERIFY(x.ping(mainWindow));

        // Datei > Speichern unter...: a new name in the working folder.
        QVERIFY2(editor.chooseFromMenu('d', 'u'), qPrintable(editor.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(x.activeWindow() != mainWindow && x.activeWindow() != 0, 10000);
        QVERIFY(x.ping(x.activeWindow()));
        QVERIFY(x.typeText("made.vxl"));
        QVERIFY(x.tapKeysym(XK_Return));
        const QString made = dir.filePath("made.vxl");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(made), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(x.activeWindow(), mainWindow, 10000);
        QCOMPARE(readAll(made), expected);

        // Saved: the editor closes without a question.
        QVERIFY2(editor.close(), qPrintable(editor.errorString()));
    }
};

QTEST_MAIN(TestVexeditDialogs)
#include "TestVexeditDialogs.moc"
