// The real vexedit under Xvfb and openbox: text typed into the key inspector goes into the key when the
// user leaves the field by Tab or by a click on another key of the layout, and the saved file holds it.
// A twin of the editor's window in this process tells where the controls lie and makes the same
// document from the same input (EditorTwin.h).
#include "E2eHarness.h"
#include "EditorTwin.h"
#include "FileBytes.h"
#include "VexeditSession.h"
#include "editor/DocumentCycle.h"
#include "editor/EditorDialogsFake.h"
#include "editor/TMainForm.h"
#include "editor/inspector/TKeyInspectorForm.h"
#include "layout/LayoutText.h"
#include "layout/TLetterPanel.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vexedit;

using namespace e2e;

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
};

QTEST_MAIN(TestVexeditInspectorInput)
#include "TestVexeditInspectorInput.moc"
