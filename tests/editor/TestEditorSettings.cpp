// The editor's settings file: defaults, garbage, values in any letter case, bounds moved back onto the
// screen, the maximised window, a file that cannot be written, and the main window applying them.
#include "EditorTestSupport.h"
#include "editor/EditorActions.h"
#include "editor/EditorSettings.h"

#include <QAction>
#include <QFile>
#include <QSettings>
#include <QTest>

namespace {

// The screen that every read() clamps against. With 1920x1080, the default 680x530 main window
// centres at ((1920-680)/2, (1080-530)/2) = (620, 275).
const QRect kScreen(0, 0, 1920, 1080);

// Replaces any earlier content of the file with the given INI text, so each case starts from
// exactly these bytes.
void writeIni(const QString& fileName, const QByteArray& text)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

} // namespace

class TestEditorSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode points QStandardPaths at test locations, so the editor objects created below
        // do not use the user's real settings.
        QStandardPaths::setTestModeEnabled(true);
    }

    void read_data()
    {
        QTest::addColumn<QByteArray>("ini");
        // Each character is one boolean read back, '1' for true, in the order listed; the defaults
        // give 11100.
        QTest::addColumn<QString>("marks"); // inspector, structure, fast input, Unicode, system menu
        QTest::addColumn<int>("state");
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QRect>("inspector");
        QTest::addColumn<QRect>("structure");
        // clang-format off
        QTest::newRow("missing file: defaults")
            << QByteArray() << "11100" << 0 << QRect(620, 275, 680, 530) << QRect(5, 5, 420, 480)
            << QRect(1633, 273, 277, 263);
        // Values that are not a whole number ("ja", "x1", "12px", "abc", "1, 2") fall back to the
        // defaults, exactly as when the file is missing.
        QTest::newRow("garbage: defaults")
            << QByteArray("[MainApplication]\nShowKeyInspector=ja\nUseUniCode=x1\nMainWindowWidth=12px\n"
                          "MainWindowState=abc\n[KeyStructure]\nKeyStructureFormWidth=\"1, 2\"\n")
            << "11100" << 0 << QRect(620, 275, 680, 530) << QRect(5, 5, 420, 480) << QRect(1633, 273, 277, 263);
        // UseUniCode=7 reads as true, so a non-zero number counts as set. The structure window
        // keeps its right edge at 1910: the default is 1633+277, and here it is 1610+300.
        QTest::newRow("valid values, names in any case")
            << QByteArray("[MainApplication]\nshowkeyinspector=0\nSHOWKEYSTRUCTURE=0\nAllowFastKeyInput=0\n"
                          "UseUniCode=7\nExecuteOXWithSystemMenu=1\nMainWindowWidth=800\nmainwindowheight=600\n"
                          "MainWindowLeft=10\nMainWindowTop=20\n[KeyInspector]\nKeyInspectorFormLeft=30\n"
                          "KeyInspectorFormTop=40\nKeyInspectorFormWidth=250\nKeyInspectorFormHeight=300\n"
                          "[KeyStructure]\nKeyStructureFormWidth=300\nKeyStructureFormHeight=200\n")
            << "00011" << 0 << QRect(10, 20, 800, 600) << QRect(30, 40, 250, 300) << QRect(1610, 210, 300, 200);
        // Only the size is stored, so the position is centred from it: (1920-1000)/2 = 460 and
        // (1080-500)/2 = 290.
        QTest::newRow("defaults follow the stored size")
            << QByteArray("[MainApplication]\nMainWindowWidth=1000\nMainWindowHeight=500\n")
            << "11100" << 0 << QRect(460, 290, 1000, 500) << QRect(5, 5, 420, 480) << QRect(1633, 273, 277, 263);
        // Left 5000 with width 680 is pulled back to 1920-680 = 1240, and top -300 becomes 0. The
        // inspector's height 5000 is cut to the screen's 1080, which forces its top from 5 to 0,
        // and its left goes from -500 to 0.
        QTest::newRow("off the screen: moved back")
            << QByteArray("[MainApplication]\nMainWindowLeft=5000\nMainWindowTop=-300\n[KeyInspector]\n"
                          "KeyInspectorFormLeft=-500\nKeyInspectorFormHeight=5000\n")
            << "11100" << 0 << QRect(1240, 0, 680, 530) << QRect(0, 0, 420, 1080)
            << QRect(1633, 273, 277, 263);
        // With state 2, the stored left of 5000 is kept as read and not moved onto the screen,
        // while the unstored top still gets its centred default of 275.
        QTest::newRow("maximised: bounds not used")
            << QByteArray("[MainApplication]\nMainWindowState=2\nMainWindowLeft=5000\n")
            << "11100" << 2 << QRect(5000, 275, 680, 530) << QRect(5, 5, 420, 480) << QRect(1633, 273, 277, 263);
        // clang-format on
    }

    void read()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, marks);
        QFETCH(int, state);
        QFETCH(QRect, main);
        QFETCH(QRect, inspector);
        QFETCH(QRect, structure);
        QTemporaryDir dir;
        const QString file = dir.filePath("KwOrvexFormwright.ini");
        // An empty ini column means no file is written at all, which gives the missing-file case.
        if (!ini.isEmpty())
            writeIni(file, ini);
        // read takes the screen rectangle as an argument, so clamping does not depend on the
        // machine running the test.
        const EditorSettings s = EditorSettings::read(file, kScreen);
        const auto bit = [](bool b) {
            return b ? QLatin1Char('1') : QLatin1Char('0');
        };
        // Builds the marks string in the column's order, so one comparison covers all five flags
        // and a failure shows which one differs.
        const QString got = QString() + bit(s.ShowKeyInspector) + bit(s.ShowKeyStructure) + bit(s.AllowFastKeyInput)
                            + bit(s.UseUniCode) + bit(s.ExecuteOXWithSystemMenu);
        QCOMPARE(got, marks);
        QCOMPARE(s.MainWindowState, state);
        QCOMPARE(s.MainWindow, main);
        QCOMPARE(s.KeyInspector, inspector);
        QCOMPARE(s.KeyStructure, structure);
    }

    // Written values read back; a maximised window keeps the bounds stored before; a name stored in
    // another letter case is overwritten, not doubled.
    void writeAndReadBack()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("KwOrvexFormwright.ini");
        writeIni(file,
                 "[MainApplication]\nmainwindowwidth=900\nMainWindowHeight=700\nMainWindowLeft=1\nMainWindowTop=2\n");
        EditorSettings s = EditorSettings::read(file, kScreen);
        // The maximised state and a full-screen rectangle are set together; the read-back below
        // expects the bounds from the file (1, 2, 900, 700), not this rectangle.
        s.MainWindowState = 2;
        s.MainWindow = QRect(0, 0, 1920, 1080);
        s.UseUniCode = true;
        s.KeyInspector = QRect(50, 60, 200, 400);
        QVERIFY(s.write(file));
        const EditorSettings back = EditorSettings::read(file, kScreen);
        QCOMPARE(back.MainWindowState, 2);
        QCOMPARE(back.MainWindow, QRect(1, 2, 900, 700));
        QVERIFY(back.UseUniCode);
        QCOMPARE(back.KeyInspector, QRect(50, 60, 200, 400));
        // Reads the file with plain QSettings to see the keys and text as stored, beside what
        // EditorSettings makes of them.
        QSettings raw(file, QSettings::IniFormat);
        QVERIFY(!raw.allKeys().contains("MainApplication/MainWindowWidth"));
        // A true flag is stored as the text "1".
        QCOMPARE(raw.value("MainApplication/UseUniCode").toString(), QStringLiteral("1"));
    }

    void unwritableFileIsReported()
    {
        QTemporaryDir dir;
        // A folder where the file should be: no rights let anyone write that as a file.
        QVERIFY(QDir(dir.path()).mkdir("KwOrvexFormwright.ini"));
        const QString file = dir.filePath("KwOrvexFormwright.ini");
        QString error;
        // A default-constructed settings object is enough: the write must fail on the folder, and
        // the error text must name the path.
        QVERIFY(!EditorSettings().write(file, &error));
        QVERIFY(error.contains(file));

        // The same failure through the main window: SaveSettings returns false and opens exactly
        // one message dialog, as recorded in editor.dialogs.
        EditorUnderTest editor;
        editor.form->SettingsFile = file;
        QVERIFY(!editor.form->SaveSettings());
        QCOMPARE(editor.dialogs.kinds(), QStringList({"message"}));
        QVERIFY(editor.dialogs.calls.first().text.startsWith("Die Einstellungen konnten nicht gespeichert werden."));
    }

    // The main window puts the marks on its menu items, shows the tool windows by them and gives the
    // panel and the layout the Unicode mark.
    void mainWindowAppliesSettings()
    {
        EditorUnderTest editor;
        // The INI goes into the form's own settings file before LoadSettings is called, since
        // LoadSettings reads from SettingsFile.
        writeIni(editor.form->SettingsFile,
                 "[MainApplication]\nShowKeyInspector=0\nShowKeyStructure=1\nAllowFastKeyInput=0\nUseUniCode=1\n"
                 "[KeyInspector]\nKeyInspectorFormLeft=33\nKeyInspectorFormTop=44\nKeyInspectorFormWidth=222\n"
                 "KeyInspectorFormHeight=333\n");
        TMainForm& form = *editor.form;
        form.LoadSettings();
        QVERIFY(!form.Actions().ShowKeyInspectorAction->isChecked());
        QVERIFY(form.Actions().ShowKeyStructureAction->isChecked());
        QVERIFY(!form.Actions().AllowFastKeyInputAction->isChecked());
        QVERIFY(form.Actions().UseUniCodeAction->isChecked());
        QVERIFY(!form.KeyInspectorForm()->isVisible());
        QVERIFY(form.KeyStructureForm()->isVisible());
        QCOMPARE(form.KeyInspectorForm()->size(), QSize(222, 333));
        QVERIFY(form.LetterPanel1()->UniCode);
        QVERIFY(editor.lines().UniCode);
        // Applying settings changes no layout content, so the document stays unmodified.
        QVERIFY(!form.Document().Modified());

        // The menu toggles the tool window; closing the window takes the mark off.
        form.Actions().ShowKeyInspectorAction->trigger();
        QVERIFY(form.KeyInspectorForm()->isVisible());
        form.KeyInspectorForm()->close();
        QVERIFY(!form.Actions().ShowKeyInspectorAction->isChecked());

        // Saved and read again: the same marks.
        QVERIFY(form.SaveSettings());
        // Reads the saved file apart from the form, to confirm what SaveSettings wrote, including
        // the inspector mark that closing the window cleared.
        const EditorSettings back = EditorSettings::read(form.SettingsFile, kScreen);
        QVERIFY(!back.ShowKeyInspector);
        QVERIFY(back.ShowKeyStructure);
        QVERIFY(!back.AllowFastKeyInput);
        QVERIFY(back.UseUniCode);
    }
};

// QTEST_MAIN runs the private slots in order with an application object that can show the main
// window and its tool windows.
QTEST_MAIN(TestEditorSettings)
#include "TestEditorSettings.moc"
