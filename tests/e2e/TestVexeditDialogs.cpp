// The real vexedit under Xvfb and openbox, changed through its dialogs as a user does it, by keyboard and
// mouse: a layout file opened, "Neu..." with the generator (2 keys per row, 3 rows of "Zwischenraum"),
// saved with "Speichern unter..."; then key (0,0) made a Shift key with its standard picture and caption
// ("Tastentyp wählen...", F3), key (0,1) an external action key "/usr/bin/xterm" of kind "cpwait" with the
// parameters "-e top" (F3, second page), key (1,0) a Unicode key "$20AC" (the key inspector's "Tastentyp",
// then Aktionen > Tasten > "UniCode-Taste erstellen..."), and saved again. Each file must be the one the
// editor's own window writes for the same input, byte for byte.
//
// That window is a twin in this process, never put on the screen: every step goes to the real program
// through XTEST and to the twin through Qt Test. The twin holds the expected document, and, laid out at
// the size of the program's window, tells where each control of the program lies: same code, style and
// fonts on the same display. The file made with the dialogs alone in an offscreen test
// (tests/data/editor_dialogs/made-with-dialogs.vxl) cannot be the reference here: in the program the
// keys take the font of the editor's panel (Arial, 12 points, bold), and the generator keeps the
// layout's options, so the Unicode mark of the file opened first stays.
#include "E2eHarness.h"
#include "EditorTwin.h"
#include "FileBytes.h"
#include "VexeditSession.h"
#include "common/ProgramLocale.h"
#include "editor/DocumentCycle.h"
#include "editor/EditorActions.h"
#include "editor/EditorDialogsFake.h"
#include "editor/TMainForm.h"
#include "editor/dialogs/TNewLayoutForm.h"
#include "editor/dialogs/TSelectKeyTypeForm.h"
#include "editor/dialogs/TSelectUniCodeKeyForm.h"
#include "editor/inspector/TKeyInspectorForm.h"
#include "editor/inspector/TLayoutOptionsPage.h"
#include "layout/LayoutText.h"
#include "layout/TKwSpeedButton.h"
#include "layout/TLetterPanel.h"
#include "layout/TUnicodeLabel.h"
#include "persistence/IniFile.h"
#include "propertygrid/TPropertyGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace vexedit;

using namespace e2e;

namespace {

// Where a spin box's up arrow lies in it.
QPoint upArrowOf(const QSpinBox* spin)
{
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.frame = spin->hasFrame();
    option.subControls =
        QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.buttonSymbols = spin->buttonSymbols();
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    return spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, spin).center();
}

} // namespace

class TestVexeditDialogs : public QObject
{
    Q_OBJECT

private slots:
    // The program's own texts and Qt's, German in both.
    void initTestCase()
    {
        ProgramLocale::installGermanTranslations();
    }

    void dialogsThenSaveAs()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("layout.vxl");
        QVERIFY(writeDemoLayout(file));

        // The twin starts as the program does: settings (none), then the file.
        EditorDialogsFake twinDialogs;
        TMainForm twin(twinDialogs, {});
        twin.ShowSplash = false;
        twin.SettingsFile = dir.filePath("no-settings.ini");
        keepOffScreen(twin);
        twin.show();
        twin.Document().LoadCommandLineFile(file);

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
        // The same choice in the twin's dialog.
        auto* newLayout = twin.findChild<TNewLayoutForm*>();
        newLayout->findChild<QTabWidget*>(QStringLiteral("mainTabWidget"))->setCurrentIndex(2);
        newLayout->findChild<QSpinBox*>(QStringLiteral("columnsSpinBox"))->setValue(2);
        newLayout->findChild<QSpinBox*>(QStringLiteral("rowsSpinBox"))->setValue(3);
        newLayout->findChild<QComboBox*>(QStringLiteral("letterTypeComboBox"))
            ->setCurrentText(QStringLiteral("Zwischenraum"));
        twin.Document().runNewLayoutDialog = [&](const std::function<void()>& beforeReplacing) {
            beforeReplacing();
            return newLayout->ApplySelection(twin.LayoutOptions(), *twin.LetterPanel1());
        };
        twin.Actions().NewLayoutAction->trigger();
        {
            // The reference is the generated grid, not the file as opened.
            const TLetterLineModel& lines = *twin.LetterPanel1()->LetterLineModel();
            QCOMPARE(lines.LineCount(), 3);
            for (int r = 0; r < 3; ++r) {
                QCOMPARE(lines.LetterCount(r), 2);
                QCOMPARE(lines.GetLetter(r, 1)->LetterType, ltNone);
            }
        }

        // Datei > Speichern unter...: a new name in the working folder.
        saveAs(editor, x, "made.vxl");
        if (QTest::currentTestFailed())
            return;
        QVERIFY(twin.Document().SaveToChosenFile(dir.filePath("expected.vxl")));
        QCOMPARE(readAll(dir.filePath("made.vxl")), readAll(dir.filePath("expected.vxl")));

        // Key (0,0): a click makes it the active key; F3, "Umschalt" with its standard picture and caption.
        auto* keyType = twin.findChild<TSelectKeyTypeForm*>();
        auto* keyTypeApply = keyType->findChild<TKwSpeedButton*>(QStringLiteral("applyButton"));
        QVERIFY(clickBoth(x, mainWindow, mainWindow, keyButton(twin, 0, 0)));
        QVERIFY(runBoth(keyType, twin.Actions().SetKeyTypeAction, [&] {
            QVERIFY(x.tapKeysym(XK_F3));
            const XWindow window = editor.waitForActiveWindow(QStringLiteral("Tastentyp wählen"));
            QVERIFY2(window, qPrintable(editor.errorString()));
            QVERIFY(clickBoth(x, mainWindow, window, keyType->KindButton(TSelectKeyTypeForm::skShift)));
            for (const char* name : {"standardPictureCheckBox", "standardCaptionCheckBox"}) {
                auto* check = keyType->findChild<QCheckBox*>(QLatin1String(name));
                QVERIFY(clickBoth(x, mainWindow, window, check, QPoint(8, check->height() / 2)));
            }
            QVERIFY(clickBoth(x, mainWindow, window, keyTypeApply));
        }));
        QVERIFY2(editor.waitUntilActive(), qPrintable(editor.errorString()));

        // Key (0,1): F3, page "Aktionstasten", an external action with its program, its parameters and
        // the third kind of the list, which the tab order puts just before the parameters.
        QVERIFY(clickBoth(x, mainWindow, mainWindow, keyButton(twin, 0, 1)));
        QVERIFY(runBoth(keyType, twin.Actions().SetKeyTypeAction, [&] {
            QVERIFY(x.tapKeysym(XK_F3));
            const XWindow window = editor.waitForActiveWindow(QStringLiteral("Tastentyp wählen"));
            QVERIFY2(window, qPrintable(editor.errorString()));
            QTabBar* pages = keyType->findChild<QTabWidget*>(QStringLiteral("mainTabWidget"))->tabBar();
            QVERIFY(clickBoth(x, mainWindow, window, pages, pages->tabRect(TSelectKeyTypeForm::ActionPage).center()));
            auto* external = keyType->findChild<QRadioButton*>(QStringLiteral("externalActionRadioButton"));
            QVERIFY(clickBoth(x, mainWindow, window, external, QPoint(8, external->height() / 2)));
            QVERIFY(clickBoth(
                x, mainWindow, window, keyType->findChild<QLineEdit*>(QStringLiteral("externalActionLineEdit"))));
            QVERIFY(replaceBoth(x, mainWindow, keyType, "/usr/bin/xterm"));
            QVERIFY(
                clickBoth(x, mainWindow, window, keyType->findChild<QLineEdit*>(QStringLiteral("parametersLineEdit"))));
            QVERIFY(replaceBoth(x, mainWindow, keyType, "-e top"));
            for (const KeyStroke& stroke : {kBackTab, kHome, kDown, kDown})
                QVERIFY(keyBoth(x, mainWindow, keyType, stroke));
            QVERIFY(clickBoth(x, mainWindow, window, keyTypeApply));
        }));
        QVERIFY2(editor.waitUntilActive(), qPrintable(editor.errorString()));

        // Key (1,0): the key inspector makes it a Unicode key (the type's name typed into "Tastentyp"),
        // then Aktionen > Tasten > "UniCode-Taste erstellen..." gives it "$20AC" as caption and value.
        QVERIFY(clickBoth(x, mainWindow, mainWindow, keyButton(twin, 1, 0)));
        const XWindow inspector = x.findWindow(editor.pid(), "vexedit", QStringLiteral("Tasten-Inspektor"));
        QVERIFY(inspector);
        TKeyInspectorForm* twinInspector = twin.KeyInspectorForm();
        auto* typeBox = qobject_cast<QComboBox*>(inspectorControl(*twinInspector, QStringLiteral("LetterType")));
        QVERIFY(typeBox && typeBox->lineEdit());
        QVERIFY(clickBoth(x, mainWindow, inspector, typeBox->lineEdit()));
        QTRY_COMPARE_WITH_TIMEOUT(x.activeWindow(), inspector, 10000);
        QVERIFY(x.ping(inspector));
        QVERIFY(replaceBoth(x, mainWindow, twinInspector, "ltunicodekey"));
        QVERIFY(keyBoth(x, mainWindow, twinInspector, kReturn));
        QCOMPARE(twin.LetterPanel1()->LetterLineModel()->GetLetter(1, 0)->LetterType, ltUniCodeKey);
        // Back to the main window with a click on the key, which stays the active key.
        QVERIFY(clickBoth(x, mainWindow, mainWindow, keyButton(twin, 1, 0)));
        auto* unicode = twin.findChild<TSelectUniCodeKeyForm*>();
        QVERIFY(runBoth(unicode, twin.Actions().GetUniCodeKeyAction, [&] {
            QVERIFY2(editor.chooseFromMenu('a', "au"), qPrintable(editor.errorString()));
            const XWindow window = editor.waitForActiveWindow(QStringLiteral("Unicode ID wählen"));
            QVERIFY2(window, qPrintable(editor.errorString()));
            // A click on a string edits its row; Enter keeps it.
            for (const char* label : {"StandardCaptionLabel", "StandardValueLabel"}) {
                QVERIFY(clickBoth(x, mainWindow, window, unicode->findChild<TUnicodeLabel*>(QLatin1String(label))));
                QVERIFY(replaceBoth(x, mainWindow, unicode, "$20AC"));
                QVERIFY(keyBoth(x, mainWindow, unicode, kReturn));
            }
            QVERIFY(
                clickBoth(x, mainWindow, window, unicode->findChild<TKwSpeedButton*>(QStringLiteral("applyButton"))));
        }));
        QVERIFY2(editor.waitUntilActive(), qPrintable(editor.errorString()));

        QVERIFY(twin.Document().SaveToChosenFile(dir.filePath("expected-keys.vxl")));
        {
            // The reference holds the keys asked for.
            TLetterLineModel lines;
            TOXLayoutOptionContainer options;
            QVERIFY(LoadLayoutFile(dir.filePath("expected-keys.vxl"), options, lines));
            const TLetterModel& shift = *lines.GetLetter(0, 0);
            QCOMPARE(shift.LetterType, ltShift);
            QCOMPARE(shift.Caption, AnsiString("Umschalt"));
            QCOMPARE(shift.InternalGlyphIndex, 27);
            const TLetterModel& action = *lines.GetLetter(0, 1);
            QCOMPARE(action.LetterType, ltAction);
            QCOMPARE(action.ActionName, AnsiString("/usr/bin/xterm"));
            QCOMPARE(action.LetterValue, AnsiString("cpwait"));
            QCOMPARE(action.ShiftValue, AnsiString("-e top"));
            const TLetterModel& euro = *lines.GetLetter(1, 0);
            QCOMPARE(euro.LetterType, ltUniCodeKey);
            QCOMPARE(euro.Caption, AnsiString("$20AC"));
            QCOMPARE(euro.LetterValue, AnsiString("$20AC"));
        }
        saveAs(editor, x, "keys.vxl");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(readAll(dir.filePath("keys.vxl")), readAll(dir.filePath("expected-keys.vxl")));

        // Saved: the editor closes without a question.
        QVERIFY2(editor.close(), qPrintable(editor.errorString()));
    }

    // A command changes the active key, and the key inspector shows the change at once: one click on the
    // arrow of "Tastenfarbe" after "Farbe wählen..." (F4, red) goes one up from red, and Return in
    // "Tastentyp" after "Built-In-Taste (Layout) erstellen..." keeps the new type. Neither writes back
    // the value the key had before the command.
    void inspectorShowsWhatCommandsDid()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("layout.vxl");
        QVERIFY(writeDemoLayout(file));
        QVERIFY(writeDemoLayout(dir.filePath("inner.vxl")));
        QVERIFY(writeSideBySideSettings());

        EditorDialogsFake twinDialogs;
        TMainForm twin(twinDialogs, {});
        twin.ShowSplash = false;
        keepOffScreen(twin);
        twin.show();
        twin.Document().LoadCommandLineFile(file);

        XConnection x;
        QVERIFY(x.isOpen());
        VexeditSession editor(x);
        QVERIFY2(editor.start(file, dir.path()), qPrintable(editor.errorString()));
        const XWindow mainWindow = editor.mainWindow();
        const XWindow inspector = x.findWindow(editor.pid(), "vexedit", QStringLiteral("Tasten-Inspektor"));
        QVERIFY(inspector);
        TKeyInspectorForm* twinInspector = twin.KeyInspectorForm();

        // Key (0,0), "Ende": F4, and in the colour dialog red through its fields "Rot", "Grün" and "Blau"
        // (their mnemonics select what they hold); Return takes the colour.
        QVERIFY(clickBoth(x, mainWindow, mainWindow, keyButton(twin, 0, 0)));
        QVERIFY(x.tapKeysym(XK_F4));
        XWindow colorDialog = 0;
        QTRY_VERIFY_WITH_TIMEOUT((colorDialog = x.activeWindow()) != mainWindow && colorDialog != 0, 10000);
        QVERIFY(x.ping(colorDialog));
        for (const auto& [mnemonic, value] : {std::pair{'r', "255"}, std::pair{'g', "0"}, std::pair{'u', "0"}}) {
            QVERIFY(x.tapKeysymWith(XK_Alt_L, static_cast<unsigned long>(mnemonic)));
            QVERIFY(x.typeText(value));
        }
        QVERIFY(x.ping(colorDialog));
        QVERIFY(x.tapKeysym(XK_Return));
        QVERIFY2(editor.waitUntilActive(), qPrintable(editor.errorString()));
        twinDialogs.colorAnswers = {QColor(255, 0, 0)};
        twin.Actions().SelectColorAction->trigger();

        // One click on the up arrow of "Tastenfarbe" in the inspector.
        resizeLike(x, inspector, twinInspector);
        auto* colorSpin = qobject_cast<QSpinBox*>(inspectorControl(*twinInspector, QStringLiteral("Color")));
        QVERIFY(colorSpin);
        QCOMPARE(colorSpin->value(), 0x0000FF);
        QVERIFY(clickBoth(x, mainWindow, inspector, colorSpin, upArrowOf(colorSpin)));
        QVERIFY2(editor.waitUntilActive() || x.ping(inspector), qPrintable(editor.errorString()));

        // Key (1,1), "Eingabe" (a key-code key): Aktionen > Tasten > "Built-In-Taste (Layout) erstellen...",
        // with a layout file of the working folder.
        QVERIFY(clickBoth(x, mainWindow, mainWindow, keyButton(twin, 1, 1)));
        QCOMPARE(twin.GetActiveLetter()->LetterType, ltKeyCodeOnly);
        QVERIFY2(editor.chooseFromMenu('a', "ai"), qPrintable(editor.errorString()));
        XWindow fileDialog = 0;
        QTRY_VERIFY_WITH_TIMEOUT((fileDialog = x.activeWindow()) != mainWindow && fileDialog != 0, 10000);
        QVERIFY(x.ping(fileDialog));
        QVERIFY(x.typeText("inner.vxl"));
        QVERIFY(x.tapKeysym(XK_Return));
        QVERIFY2(editor.waitUntilActive(), qPrintable(editor.errorString()));
        twinDialogs.openAnswers = {dir.filePath("inner.vxl")};
        twin.Actions().GetBuiltInLayoutKeyAction->trigger();
        QCOMPARE(twin.GetActiveLetter()->LetterType, ltInternalAction);

        // Return in the inspector's "Tastentyp" writes the type it shows.
        resizeLike(x, inspector, twinInspector);
        auto* typeBox = qobject_cast<QComboBox*>(inspectorControl(*twinInspector, QStringLiteral("LetterType")));
        QVERIFY(typeBox && typeBox->lineEdit());
        QCOMPARE(typeBox->currentText(), QStringLiteral("ltInternalAction"));
        QVERIFY(clickBoth(x, mainWindow, inspector, typeBox->lineEdit()));
        QTRY_COMPARE_WITH_TIMEOUT(x.activeWindow(), inspector, 10000);
        QVERIFY(x.ping(inspector));
        QVERIFY(keyBoth(x, mainWindow, twinInspector, kReturn));
        // Back to the main window with a click on the key, which stays the active key.
        QVERIFY(clickBoth(x, mainWindow, mainWindow, keyButton(twin, 1, 1)));

        saveAs(editor, x, "made.vxl");
        if (QTest::currentTestFailed())
            return;
        TLetterLineModel lines;
        TOXLayoutOptionContainer options;
        QVERIFY(LoadLayoutFile(dir.filePath("made.vxl"), options, lines));
        QCOMPARE(lines.GetLetter(0, 0)->Color, TColor(0x000100)); // red, one up
        const TLetterModel& builtIn = *lines.GetLetter(1, 1);
        QCOMPARE(builtIn.LetterType, ltInternalAction);
        QCOMPARE(builtIn.ActionName, AnsiString("changelayoutaction"));
        QCOMPARE(builtIn.ShiftValue, AnsiString("builtin"));
        // The twin, given the same input, made the same file.
        QVERIFY(twin.Document().SaveToChosenFile(dir.filePath("expected.vxl")));
        QCOMPARE(readAll(dir.filePath("made.vxl")), readAll(dir.filePath("expected.vxl")));
        QVERIFY2(editor.close(), qPrintable(editor.errorString()));
    }

    // The mouse wheel turned over the controls of "Layout-Eigenschaften" on its way changes nothing: not
    // the screen position (which would dock the keyboard), not a margin, not the colour. The editor then
    // closes without asking, and the file stays as it was.
    void wheelOverTheOptionsPageChangesNothing()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("layout.vxl");
        QVERIFY(writeDemoLayout(file));
        const QByteArray original = readAll(file);
        QVERIFY(writeSideBySideSettings());

        EditorDialogsFake twinDialogs;
        TMainForm twin(twinDialogs, {});
        twin.ShowSplash = false;
        keepOffScreen(twin);
        twin.show();
        twin.Document().LoadCommandLineFile(file);

        XConnection x;
        QVERIFY(x.isOpen());
        VexeditSession editor(x);
        QVERIFY2(editor.start(file, dir.path()), qPrintable(editor.errorString()));
        const XWindow mainWindow = editor.mainWindow();

        QTabBar* pages = twin.findChild<QTabWidget*>(QStringLiteral("MainPageControl"))->tabBar();
        QVERIFY(clickBoth(x, mainWindow, mainWindow, pages, pages->tabRect(1).center()));
        resizeLike(x, mainWindow, &twin);
        TLayoutOptionsPage* page = twin.LayoutOptionsPage();
        QVERIFY(page->isVisible());
        const QRect bounds = x.geometry(mainWindow);
        for (const char* name : {"ScreenAlignmentComboBox",
                                 "MarginWidthSpin",
                                 "MarginHeightSpin",
                                 "MarginLeftSpin",
                                 "MarginTopSpin",
                                 "BKColorBox"}) {
            auto* control = page->findChild<QWidget*>(QLatin1String(name));
            QVERIFY2(control && control->isVisible(), name);
            const QPoint inWindow = control->mapTo(&twin, control->rect().center());
            // Nothing covers it, and the page need not scroll to show it.
            QWidget* hit = twin.childAt(inWindow);
            QVERIFY2(hit == control || control->isAncestorOf(hit), name);
            const QPoint screenPos = bounds.topLeft() + inWindow;
            x.movePointer(screenPos);
            QVERIFY(x.ping(mainWindow));
            // Two notches down, one up: towards the user and back, as on the way down a page.
            for (int button : {5, 5, 4}) {
                x.button(button, true);
                x.button(button, false);
            }
            QVERIFY(x.ping(mainWindow));
        }
        QVERIFY2(editor.close(), qPrintable(editor.errorString()));
        QCOMPARE(readAll(file), original);
    }
};

QTEST_MAIN(TestVexeditDialogs)
#include "TestVexeditDialogs.moc"
