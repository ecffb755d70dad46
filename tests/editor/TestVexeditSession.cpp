// The editor on a real X server with a window manager: a layout file opened from the command line and
// saved without edits keeps its bytes; keys added and deleted with the keyboard shortcuts (also while
// a tool window is active) give the expected file; closing a changed document asks.
#include "EditorTestSupport.h"
#include "FileBytes.h"
#include "Screenshots.h"
#include "editor/EditorActions.h"
#include "layout/OrvexShared.h"
#include "layout/TLetterSpeedButton.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTest>

namespace {

// A key press as the focused window gets it, through Qt's shortcut handling.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    QVERIFY(target);
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

} // namespace

class TestVexeditSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
    }

    void openAndSaveKeepsBytes()
    {
        const QString fixture = QStringLiteral(ORVEX_KEYBOARD_LAYOUTS_DIR "/intern_standard1VXL.vxl");
        QTemporaryDir dir;
        const QString copy = dir.filePath("standard.vxl");
        QVERIFY(writeLibraryCopy(fixture, copy));
        const QByteArray original = readAll(copy);
        EditorUnderTest editor({copy});
        editor.form->show();
        QVERIFY(QTest::qWaitForWindowActive(editor.form.get()));
        editor.dialogs.saveAnswers.push_back(copy);
        editor.dialogs.questionAnswers.push_back(EditorDialogs::Answer::Yes);
        press(Qt::Key_F2);
        QCOMPARE(editor.dialogs.kinds(), QStringList({"save", "question"}));
        QCOMPARE(mainStatusText(*editor.form), QStringLiteral("\"standard.vxl\" gespeichert."));
        QCOMPARE(readAll(copy), original);
    }

    void editWithShortcuts()
    {
        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // The tool windows came up without taking the focus from the main window.
        QVERIFY(form.KeyStructureForm()->isVisible());
        QCOMPARE(QApplication::activeWindow(), &form);
        setLayout(*form.LetterPanel1(), "a b|c");
        const auto click = [&](const char* caption) {
            auto* button = qobject_cast<TLetterSpeedButton*>(
                form.LetterPanel1()->FindLetterButton(findKey(editor.lines(), caption)));
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
        };
        click("a");
        press(Qt::Key_Insert); // "<?>" behind b, active
        press(Qt::Key_X);      // fast input: the new key becomes X
        QCOMPARE(describeLayout(editor.lines()), QStringLiteral("a b X|c"));
        click("c");
        press(Qt::Key_Delete, Qt::ControlModifier); // c and its row go
        QCOMPARE(describeLayout(editor.lines()), QStringLiteral("a b X"));
        press(Qt::Key_Insert, Qt::ControlModifier); // a new row with "<?>"
        QCOMPARE(describeLayout(editor.lines()), QStringLiteral("a b X|<?>"));

        // The main window's shortcuts work while a tool window is active.
        QWidget* structure = form.KeyStructureForm();
        QVERIFY(structure->isVisible());
        structure->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(structure));
        click("b");
        structure->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(structure));
        QTest::keyClick(structure, Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier); // row 0 goes
        QCOMPARE(describeLayout(editor.lines()), QStringLiteral("<?>"));
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        saveArtifact(screenshot(form), QStringLiteral("vexedit-session.png"));
        editor.dialogs.saveAnswers.push_back(editor.path("edited"));
        press(Qt::Key_F2);
        QCOMPARE(form.Document().DocumentFileName(), editor.path("edited"));
        TLetterLineModel onDisk;
        TOXLayoutOptionContainer options;
        QVERIFY(LoadLayoutFile(editor.path("edited"), options, onDisk));
        QCOMPARE(describeLayout(onDisk), QStringLiteral("<?>"));
        QVERIFY(!form.Document().Modified());
    }

    void closingAChangedDocumentAsks()
    {
        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        press(Qt::Key_Insert, Qt::ControlModifier);
        editor.dialogs.questionAnswers = {EditorDialogs::Answer::Cancel, EditorDialogs::Answer::No};
        form.Actions().CloseApplicationAction->trigger();
        QVERIFY(form.isVisible());
        QCOMPARE(editor.dialogs.kinds(), QStringList({"question"}));
        form.Actions().CloseApplicationAction->trigger();
        QVERIFY(!form.isVisible());
        QCOMPARE(editor.dialogs.kinds(), QStringList({"question", "question"}));
    }
};

QTEST_MAIN(TestVexeditSession)
#include "TestVexeditSession.moc"
