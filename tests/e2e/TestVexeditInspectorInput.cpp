// The real vexedit under Xvfb and openbox: text typed into the key inspector goes into the key when the
// user leaves the field by Tab or by a click on another key of the layout, and the saved file holds it;
// a command started while the text is still typed works on the key with that text; the keys that edit
// text stay in the field typed into (no key is deleted or added); a number refused puts back the value
// the key had. A twin of the editor's window in this process tells where the controls lie and makes the
// same document from the same input (EditorTwin.h).
#include "E2eHarness.h"
#include "EditorTwin.h"
#include "FileBytes.h"
#include "VexeditSession.h"
#include "editor/DocumentCycle.h"
#include "editor/EditorActions.h"
#include "editor/EditorDialogsFake.h"
#include "editor/TMainForm.h"
#include "editor/dialogs/TSelectInternalPictureForm.h"
#include "editor/dialogs/TSelectKeyTypeForm.h"
#include "editor/dialogs/TSelectUniCodeKeyForm.h"
#include "editor/inspector/TKeyInspectorForm.h"
#include "editor/inspector/TLayoutOptionsPage.h"
#include "layout/LayoutText.h"
#include "layout/TKwSpeedButton.h"
#include "layout/TLetterPanel.h"
#include "persistence/Kwobjecttools.h"
#include "persistence/UniCodeTools.h"

#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vexedit;

using namespace e2e;

namespace {

// The program started on the demo layout beside its twin, windows side by side, and key (0,0) made the
// active key in both. That key is a character key "a" there: the key-type dialog writes its captions.
struct Session
{
    QTemporaryDir dir;
    EditorDialogsFake twinDialogs;
    std::unique_ptr<TMainForm> twin;
    XConnection x;
    std::unique_ptr<VexeditSession> editor;
    XWindow mainWindow = 0;
    XWindow inspector = 0;
    TLetterLineModel original;

    TKeyInspectorForm* twinInspector() const
    {
        return twin->KeyInspectorForm();
    }
    // A field of key (0,0) in the inspector clicked: it has the focus.
    bool clickField(const QString& property)
    {
        resizeLike(x, inspector, twinInspector());
        if (!clickBoth(x, mainWindow, inspector, inspectorControl(*twinInspector(), property)))
            return false;
        return QTest::qWaitFor(
                   [this] {
                       return x.activeWindow() == inspector;
                   },
                   10000)
               && x.ping(inspector);
    }
    // Back in the main window with a click on key (0,0), which stays the active key.
    bool backToMainWindow()
    {
        return clickBoth(x, mainWindow, mainWindow, keyButton(*twin, 0, 0)) && editor->waitUntilActive();
    }
    // Saved as the file given (in the working folder) and read back.
    bool saveAndRead(TLetterLineModel& lines, TOXLayoutOptionContainer& options)
    {
        saveAs(*editor, x, "made.vxl");
        return !QTest::currentTestFailed() && LoadLayoutFile(dir.filePath("made.vxl"), options, lines);
    }
};

void start(Session& s)
{
    const QString file = s.dir.filePath("layout.vxl");
    QVERIFY(writeDemoLayout(file));
    TOXLayoutOptionContainer options;
    QVERIFY(LoadLayoutFile(file, options, s.original));
    TLetterModel& first = *s.original.GetLetter(0, 0);
    first.LetterType = ltSimpleKey;
    first.Caption = first.LetterValue = first.AltLCaption = first.AltLValue = "a";
    first.AltRCaption = first.AltRValue = first.ControlCaption = first.ControlValue = "a";
    first.ShiftCaption = first.ShiftValue = "A";
    first.ActionName.clear();
    QVERIFY(SaveLayoutFile(file, options, s.original));
    QVERIFY(writeSideBySideSettings());
    s.twin = std::make_unique<TMainForm>(s.twinDialogs, QStringList());
    s.twin->ShowSplash = false;
    keepOffScreen(*s.twin);
    s.twin->show();
    s.twin->Document().LoadCommandLineFile(file);
    QVERIFY(s.x.isOpen());
    s.editor = std::make_unique<VexeditSession>(s.x);
    QVERIFY2(s.editor->start(file, s.dir.path()), qPrintable(s.editor->errorString()));
    s.mainWindow = s.editor->mainWindow();
    s.inspector = s.x.findWindow(s.editor->pid(), "vexedit", QStringLiteral("Tasten-Inspektor"));
    QVERIFY(s.inspector);
    QVERIFY(clickBoth(s.x, s.mainWindow, s.mainWindow, keyButton(*s.twin, 0, 0)));
}

// Rows of captions, as the layout's structure.
QStringList captionsOf(const TLetterLineModel& lines)
{
    QStringList rows;
    for (int r = 0; r < lines.LineCount(); ++r) {
        QStringList keys;
        for (int i = 0; i < lines.LetterCount(r); ++i)
            keys << QString::fromLatin1(lines.GetLetter(r, i)->Caption.c_str());
        rows << keys.join(QLatin1Char(' '));
    }
    return rows;
}

// Taps a key with Ctrl (and Shift) held, as a hand does.
bool tapWithControl(const XConnection& x, unsigned long keysym, bool shift = false)
{
    if (!x.holdKeysym(XK_Control_L, true))
        return false;
    const bool tapped = shift ? x.tapKeysymWith(XK_Shift_L, keysym) : x.tapKeysym(keysym);
    return x.holdKeysym(XK_Control_L, false) && tapped;
}

} // namespace

class TestVexeditInspectorInput : public QObject
{
    Q_OBJECT

private slots:
    void typedTextIsSavedOnceLeft()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("layout.vxl");
        QVERIFY(writeDemoLayout(file));
        QVERIFY(writeSideBySideSettings());

        EditorDialogsFake twinDialogs;
        TMainForm twin(twinDialogs, {});
        twin.ShowSplash = false;
        keepOffScreen(twin);
        twin.show();
        twin.Document().LoadCommandLineFile(file);
        const TLetterLineModel& twinLines = *twin.LetterPanel1()->LetterLineModel();
        const AnsiString secondCaption = twinLines.GetLetter(0, 1)->Caption;
        const AnsiString secondShiftCaption = twinLines.GetLetter(0, 1)->ShiftCaption;

        XConnection x;
        QVERIFY(x.isOpen());
        VexeditSession editor(x);
        QVERIFY2(editor.start(file, dir.path()), qPrintable(editor.errorString()));
        const XWindow mainWindow = editor.mainWindow();
        const XWindow inspector = x.findWindow(editor.pid(), "vexedit", QStringLiteral("Tasten-Inspektor"));
        QVERIFY(inspector);
        TKeyInspectorForm* twinInspector = twin.KeyInspectorForm();

        // Key (0,0) clicked; "Beschriftung" typed into and left with Tab.
        QVERIFY(clickBoth(x, mainWindow, mainWindow, keyButton(twin, 0, 0)));
        resizeLike(x, inspector, twinInspector);
        QVERIFY(clickBoth(x, mainWindow, inspector, inspectorControl(*twinInspector, QStringLiteral("Caption"))));
        QTRY_COMPARE_WITH_TIMEOUT(x.activeWindow(), inspector, 10000);
        QVERIFY(x.ping(inspector));
        QVERIFY(replaceBoth(x, mainWindow, twinInspector, "NE3"));
        QVERIFY(keyBoth(x, mainWindow, twinInspector, kTab));

        // "Umschalt-Beschriftung" typed into and left with a click on key (0,1) in the layout: the text
        // goes into key (0,0), which it was typed for.
        QVERIFY(clickBoth(x, mainWindow, inspector, inspectorControl(*twinInspector, QStringLiteral("ShiftCaption"))));
        QTRY_COMPARE_WITH_TIMEOUT(x.activeWindow(), inspector, 10000);
        QVERIFY(x.ping(inspector));
        QVERIFY(replaceBoth(x, mainWindow, twinInspector, "NE4"));
        QVERIFY(clickBoth(x, mainWindow, mainWindow, keyButton(twin, 0, 1)));
        QVERIFY2(editor.waitUntilActive(), qPrintable(editor.errorString()));

        saveAs(editor, x, "made.vxl");
        if (QTest::currentTestFailed())
            return;
        TLetterLineModel lines;
        TOXLayoutOptionContainer options;
        QVERIFY(LoadLayoutFile(dir.filePath("made.vxl"), options, lines));
        QCOMPARE(lines.GetLetter(0, 0)->Caption, AnsiString("NE3"));
        QCOMPARE(lines.GetLetter(0, 0)->ShiftCaption, AnsiString("NE4"));
        QCOMPARE(lines.GetLetter(0, 1)->Caption, secondCaption);
        QCOMPARE(lines.GetLetter(0, 1)->ShiftCaption, secondShiftCaption);
        // The twin, given the same input, made the same file.
        QVERIFY(twin.Document().SaveToChosenFile(dir.filePath("expected.vxl")));
        QCOMPARE(readAll(dir.filePath("made.vxl")), readAll(dir.filePath("expected.vxl")));
        QVERIFY2(editor.close(), qPrintable(editor.errorString()));
    }

    // A command started while text typed into the inspector is not yet confirmed works on the key with
    // that text: F3 pressed in the field, then "Übernehmen" without a change (the dialog shows key "a" as
    // a letter key, and writes the letter into every caption and value); F7 and F4 pressed in the field;
    // "UniCode-Taste erstellen..." from the main window's menu bar, opened with the mouse while the field
    // has the focus. The file saved afterwards holds the typed text.
    void commandsTakeTypedText_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QByteArray>("typed");
        QTest::newRow("F3, Übernehmen; Beschriftung") << "F3"
                                                      << "Caption" << QByteArray("XYZ");
        QTest::newRow("F3, Übernehmen; Wert") << "F3"
                                              << "LetterValue" << QByteArray("xyz");
        QTest::newRow("F7, Übernehmen; Beschriftung") << "F7"
                                                      << "Caption" << QByteArray("XYZ");
        QTest::newRow("F4, Return; Beschriftung") << "F4"
                                                  << "Caption" << QByteArray("XYZ");
        QTest::newRow("menu bar, UniCode-Taste erstellen..., Übernehmen; Beschriftung")
            << "unicode"
            << "Caption" << QByteArray("XYZ");
    }

    void commandsTakeTypedText()
    {
        QFETCH(QString, command);
        QFETCH(QString, property);
        QFETCH(QByteArray, typed);
        Session s;
        start(s);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(s.clickField(property));
        QVERIFY(replaceBoth(s.x, s.mainWindow, s.twinInspector(), typed));

        TMainForm& twin = *s.twin;
        const auto apply = [&](QWidget* dialog, const QString& title) {
            const XWindow window = s.editor->waitForActiveWindow(title);
            QVERIFY2(window, qPrintable(s.editor->errorString()));
            QVERIFY(clickBoth(
                s.x, s.mainWindow, window, dialog->findChild<TKwSpeedButton*>(QStringLiteral("applyButton"))));
        };
        if (command == QLatin1String("F3")) {
            auto* dialog = twin.findChild<TSelectKeyTypeForm*>();
            QVERIFY(runBoth(dialog, twin.Actions().SetKeyTypeAction, [&] {
                QVERIFY(s.x.tapKeysym(XK_F3));
                apply(dialog, QStringLiteral("Tastentyp wählen"));
            }));
        } else if (command == QLatin1String("F7")) {
            auto* dialog = twin.findChild<TSelectInternalPictureForm*>();
            QVERIFY(runBoth(dialog, twin.Actions().SetInternalPictureAction, [&] {
                QVERIFY(s.x.tapKeysym(XK_F7));
                apply(dialog, dialog->windowTitle());
            }));
        } else if (command == QLatin1String("F4")) {
            QVERIFY(s.x.tapKeysym(XK_F4));
            XWindow dialog = 0;
            QTRY_VERIFY_WITH_TIMEOUT((dialog = s.x.activeWindow()) != s.inspector && dialog != s.mainWindow && dialog,
                                     10000);
            QVERIFY(s.x.ping(dialog));
            QVERIFY(s.x.tapKeysym(XK_Return));
        } else {
            auto* dialog = twin.findChild<TSelectUniCodeKeyForm*>();
            QVERIFY(runBoth(dialog, twin.Actions().GetUniCodeKeyAction, [&] {
                // "Aktionen" in the menu bar clicked; "Tasten", "UniCode-Taste erstellen..." by their
                // mnemonics.
                QMenuBar* bar = twin.menuBar();
                QAction* actions = nullptr;
                for (QAction* entry : bar->actions()) {
                    if (entry->menu() && entry->menu()->objectName() == QLatin1String("AktionenMenu"))
                        actions = entry;
                }
                QVERIFY(actions);
                const QRect bounds = s.x.geometry(s.mainWindow);
                s.x.click(bounds.topLeft() + bar->mapTo(&twin, bar->actionGeometry(actions).center()));
                QTRY_COMPARE_WITH_TIMEOUT(s.x.openMenus(s.editor->pid()).size(), 1, 10000);
                QVERIFY(s.x.tapKeysym('a'));
                QTRY_COMPARE_WITH_TIMEOUT(s.x.openMenus(s.editor->pid()).size(), 2, 10000);
                QVERIFY(s.x.tapKeysym('u'));
                apply(dialog, QStringLiteral("Unicode ID wählen"));
            }));
        }
        QTRY_VERIFY_WITH_TIMEOUT(s.x.activeWindow() == s.mainWindow || s.x.activeWindow() == s.inspector, 10000);
        QVERIFY(s.x.ping(s.mainWindow));
        QVERIFY(s.backToMainWindow());
        TLetterLineModel lines;
        TOXLayoutOptionContainer options;
        QVERIFY(s.saveAndRead(lines, options));
        const TLetterModel& key = *lines.GetLetter(0, 0);
        const AnsiString value = GetStrPropValue(&key, GetPropInfoByName(&key, property.toStdString()));
        // A Unicode key holds its captions and values as notation.
        const bool notation = key.LetterType == ltUniCodeKey || key.LetterType == ltMultipleUniCodeKeys;
        QCOMPARE(notation ? UnicodeNotationToWideString(value) : QString::fromLatin1(value.c_str()),
                 QString::fromLatin1(typed));
        QVERIFY2(s.editor->close(), qPrintable(s.editor->errorString()));
    }

    // The keys that edit text stay in the field typed into, also where they are the shortcuts of
    // commands: in "Beschriftung", "Breitenskalierung" and the ratio of "Layout-Eigenschaften" Home,
    // Ctrl+Del, Insert, Ctrl+Insert, Ctrl+Shift+Del, Ctrl+A and the arrows edit the field, and no key or
    // row is deleted or added.
    void editingKeysStayInFields()
    {
        Session s;
        start(s);
        if (QTest::currentTestFailed())
            return;
        const XConnection& x = s.x;
        const auto keysInField = [&] {
            QVERIFY(x.tapKeysym(XK_Insert));
            QVERIFY(tapWithControl(x, XK_Insert));
            QVERIFY(tapWithControl(x, XK_Delete, true));
            QVERIFY(tapWithControl(x, 'a'));
            QVERIFY(x.tapKeysym(XK_Right));
        };
        // "eins zwei": Home, Ctrl+Del deletes "eins "; End, Left, Del deletes the "i"; "1" typed.
        QVERIFY(s.clickField(QStringLiteral("Caption")));
        QVERIFY(replaceBoth(x, s.mainWindow, s.twinInspector(), "eins zwei"));
        QVERIFY(x.tapKeysym(XK_Home));
        QVERIFY(tapWithControl(x, XK_Delete));
        keysInField();
        QVERIFY(x.tapKeysym(XK_End));
        QVERIFY(x.tapKeysym(XK_Left));
        QVERIFY(x.tapKeysym(XK_Delete));
        QVERIFY(x.typeText("1"));
        QVERIFY(x.tapKeysym(XK_Tab));
        QVERIFY(x.ping(s.inspector));
        // "12": Home, Ctrl+Del clears it; "4" typed.
        QVERIFY(s.clickField(QStringLiteral("WidthScale")));
        QVERIFY(replaceBoth(x, s.mainWindow, s.twinInspector(), "12"));
        QVERIFY(x.tapKeysym(XK_Home));
        QVERIFY(tapWithControl(x, XK_Delete));
        keysInField();
        QVERIFY(x.typeText("4"));
        QVERIFY(x.tapKeysym(XK_Tab));
        QVERIFY(x.ping(s.inspector));
        // The options page, which has no active key: its ratio.
        QVERIFY(s.backToMainWindow());
        TMainForm& twin = *s.twin;
        QTabBar* pages = twin.findChild<QTabWidget*>(QStringLiteral("MainPageControl"))->tabBar();
        QVERIFY(clickBoth(x, s.mainWindow, s.mainWindow, pages, pages->tabRect(1).center()));
        resizeLike(x, s.mainWindow, &twin);
        QVERIFY(clickBoth(x,
                          s.mainWindow,
                          s.mainWindow,
                          twin.LayoutOptionsPage()->findChild<QLineEdit*>(QStringLiteral("AspectRationEdit"))));
        QVERIFY(replaceBoth(x, s.mainWindow, &twin, "1,5"));
        QVERIFY(x.tapKeysym(XK_Home));
        keysInField();
        QVERIFY(x.tapKeysym(XK_Tab));
        QVERIFY(x.ping(s.mainWindow));

        TLetterLineModel lines;
        TOXLayoutOptionContainer options;
        QVERIFY(s.saveAndRead(lines, options));
        QStringList expected = captionsOf(s.original);
        QStringList firstRow = expected[0].split(QLatin1Char(' '));
        firstRow[0] = QStringLiteral("zwe1");
        expected[0] = firstRow.join(QLatin1Char(' '));
        QCOMPARE(captionsOf(lines), expected);
        QCOMPARE(lines.GetLetter(0, 0)->WidthScale, 4);
        QCOMPARE(options.AspectRatio, 1.5F);
        QVERIFY2(s.editor->close(), qPrintable(s.editor->errorString()));
    }

    // Number fields of key (0,0) given a number they refuse, then left with Tab, or given one they take,
    // then Escape: each keeps the value the key had, also in the file saved afterwards.
    void refusedNumbersPutBackTheValue()
    {
        Session s;
        start(s);
        if (QTest::currentTestFailed())
            return;
        const struct
        {
            const char* property;
            const char* typed;
            unsigned long leave;
        } cases[] = {
            {"WidthScale", "150", XK_Tab},
            {"LetterColor", "99999999999", XK_Tab},
            {"InternalGlyphIndex", "999", XK_Tab},
            {"Color", "4", XK_Escape},
            {"LetterFontSize", "40", XK_Escape},
        };
        for (const auto& c : cases) {
            QVERIFY2(s.clickField(QLatin1String(c.property)), c.property);
            QVERIFY2(replaceBoth(s.x, s.mainWindow, s.twinInspector(), c.typed), c.property);
            QVERIFY(s.x.tapKeysym(c.leave));
            QVERIFY(s.x.ping(s.inspector));
        }
        QVERIFY(s.backToMainWindow());
        TLetterLineModel lines;
        TOXLayoutOptionContainer options;
        QVERIFY(s.saveAndRead(lines, options));
        const TLetterModel& saved = *lines.GetLetter(0, 0);
        const TLetterModel& original = *s.original.GetLetter(0, 0);
        for (const auto& c : cases) {
            const TPropInfo info = GetPropInfoByName(&saved, c.property);
            QVERIFY2(GetOrdPropValue(&saved, info) == GetOrdPropValue(&original, info), c.property);
        }
        QVERIFY2(s.editor->close(), qPrintable(s.editor->errorString()));
    }
};

QTEST_MAIN(TestVexeditInspectorInput)
#include "TestVexeditInspectorInput.moc"
