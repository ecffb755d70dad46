// The document cycle: open, save, save as with its overwrite question, save as template, the status
// texts and the files on disk; the question about unsaved changes; one run through Qt's real file
// dialog.
#include "EditorTestSupport.h"
#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "editor/DocumentCycle.h"
#include "editor/EditorActions.h"
#include "editor/EditorDialogsQt.h"
#include "editor/TemplateDirectory.h"
#include "layout/OrvexShared.h"

#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <limits>

#include <sys/stat.h>

namespace {

// Opens with truncation, so an existing file is replaced whole. A failed open makes QVERIFY return
// from this helper only: the test is marked failed, but the caller goes on.
void writeAll(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The layout files in the folder, sorted.
QStringList layoutFiles(const QString& dir)
{
    QStringList result;
    // Searches subfolders too, so a file written into "missing/new.vxl" would show up as that
    // relative path. Only .vxl and .vxt files count. Sorting makes the list independent of the
    // iterator's order, so it can be compared with the sorted lists in the data rows.
    QDirIterator it(dir, {"*.vxl", "*.vxt"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        result << QDir(dir).relativeFilePath(it.next());
    result.sort();
    return result;
}

// Decodes the letters of the "questions" column. 'J' is Yes and 'N' is No. Every other character,
// such as 'A', is Cancel.
EditorDialogs::Answer answerOf(QChar c)
{
    return c == QLatin1Char('J')   ? EditorDialogs::Answer::Yes
           : c == QLatin1Char('N') ? EditorDialogs::Answer::No
                                   : EditorDialogs::Answer::Cancel;
}

// The layout "x y" saved as old.vxl, and a file that is no layout.
void prepareFolder(EditorUnderTest& editor)
{
    // The panel first holds "x y" and is saved as old.vxl. It is then switched to "a b|c", so the
    // panel and the file differ. A row can then tell from old.vxl whether a save overwrote it ("a
    // b|c") or left it alone ("x y").
    setLayout(*editor.form->LetterPanel1(), "x y");
    QVERIFY(SaveLayoutFile(editor.path("old.vxl"), editor.form->LayoutOptions(), *editor.form->LetterPanel1()));
    writeAll(editor.path("bad.vxl"), "TLETTERLINEMODEL(kaputt");
    setLayout(*editor.form->LetterPanel1(), "a b|c");
}

} // namespace

// Data-driven Qt tests of the document commands. Each slot builds its own EditorUnderTest, which
// has a fake dialog object. Answers are queued in the fake before an action is triggered, and the
// dialog calls it records are checked afterwards.
class TestDocumentCycle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt's test mode sends QStandardPaths lookups, and with them the template folder, to test
        // locations instead of the user's own folders.
        QStandardPaths::setTestModeEnabled(true);
    }

    void command_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("startName");       // document name before, relative; empty: none
        QTest::addColumn<QStringList>("openAnswers"); // relative paths; "" cancels
        QTest::addColumn<QStringList>("saveAnswers");
        QTest::addColumn<QString>("questions"); // J, N, A answers to the overwrite question
        QTest::addColumn<QString>("name");      // document name after
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("layout");    // the panel's layout after
        QTest::addColumn<QStringList>("files"); // layout files on disk after
        QTest::addColumn<QString>("oldFile");   // what old.vxl holds after
        // clang-format off
        const QStringList base = {"bad.vxl", "old.vxl"};
        // `base` is what prepareFolder leaves on disk. Only rows that create a file list more
        // files than this.
        QTest::newRow("open")
            << "open" << "" << QStringList{"old.vxl"} << QStringList{} << ""
            << "old.vxl" << "\"old.vxl\" geladen." << "x y" << base << "x y";
        // The empty answer becomes a null QString, which the open command takes as a cancel. The
        // name stays empty, the status stays empty and the panel keeps "a b|c".
        QTest::newRow("open cancelled")
            << "open" << "" << QStringList{""} << QStringList{} << ""
            << "" << "" << "a b|c" << base << "x y";
        // A failed load keeps the previous name and the panel's layout. Only the status text
        // changes.
        QTest::newRow("open a file that is no layout")
            << "open" << "old.vxl" << QStringList{"bad.vxl"} << QStringList{} << ""
            << "old.vxl" << "FEHLER beim Laden..." << "a b|c" << base << "x y";
        // Without a document name, "save" must ask through the save dialog. The new name and
        // new.vxl on disk both follow from the one answer.
        QTest::newRow("save without a name asks")
            << "save" << "" << QStringList{} << QStringList{"new.vxl"} << ""
            << "new.vxl" << "\"new.vxl\" gespeichert." << "a b|c" << QStringList{"bad.vxl", "new.vxl", "old.vxl"} << "x y";
        // With a name, "save" writes at once: no answer is queued, and the check on unexpected
        // calls would fail if a dialog opened. old.vxl then holds "a b|c".
        QTest::newRow("save with a name writes")
            << "save" << "old.vxl" << QStringList{} << QStringList{} << ""
            << "old.vxl" << "\"old.vxl\" gespeichert." << "a b|c" << base << "a b|c";
        // An empty save answer cancels. The name, the empty status and old.vxl all stay as they
        // were.
        QTest::newRow("save as, cancelled")
            << "saveas" << "old.vxl" << QStringList{} << QStringList{""} << ""
            << "old.vxl" << "" << "a b|c" << base << "x y";
        // Choosing an existing file raises the overwrite question. 'J' lets the save replace
        // old.vxl.
        QTest::newRow("save as over a file: Ja")
            << "saveas" << "" << QStringList{} << QStringList{"old.vxl"} << "J"
            << "old.vxl" << "\"old.vxl\" gespeichert." << "a b|c" << base << "a b|c";
        // Trace: the first answer old.vxl exists, so the question comes and is answered 'N'. The
        // save dialog opens again and takes other.vxl. old.vxl keeps "x y", and the document is
        // now named other.vxl.
        QTest::newRow("save as over a file: Nein asks again")
            << "saveas" << "" << QStringList{} << QStringList{"old.vxl", "other.vxl"} << "N"
            << "other.vxl" << "\"other.vxl\" gespeichert." << "a b|c" << QStringList{"bad.vxl", "old.vxl", "other.vxl"} << "x y";
        // 'A' ends the whole command, so the start name bad.vxl stays and nothing is written.
        QTest::newRow("save as over a file: Abbrechen")
            << "saveas" << "bad.vxl" << QStringList{} << QStringList{"old.vxl"} << "A"
            << "bad.vxl" << "" << "a b|c" << base << "x y";
        // The target folder does not exist. The error status is set, the name stays old.vxl and no
        // file appears under "missing".
        QTest::newRow("save as into a missing folder keeps the name")
            << "saveas" << "old.vxl" << QStringList{} << QStringList{"missing/new.vxl"} << ""
            << "old.vxl" << "FEHLER beim Speichern..." << "a b|c" << base << "x y";
        // The saved name points into a folder that does not exist. "save" tries that path
        // directly, without a dialog, and reports the error.
        QTest::newRow("save with a name into a folder gone")
            << "save" << "gone/doc.vxl" << QStringList{} << QStringList{} << ""
            << "gone/doc.vxl" << "FEHLER beim Speichern..." << "a b|c" << base << "x y";
        // The template error status names only the file name "abc.vxt", not the folder.
        QTest::newRow("template in a missing folder")
            << "template" << "old.vxl" << QStringList{} << QStringList{"missing/abc.vxt"} << ""
            << "old.vxl" << "FEHLER beim Speichern des Templates \"abc.vxt\"." << "a b|c" << base << "x y";
        QTest::newRow("template cancelled")
            << "template" << "" << QStringList{} << QStringList{""} << ""
            << "" << "" << "a b|c" << base << "x y";
        // clang-format on
    }

    // Builds the start state from the row, triggers one action, and then checks the dialogs, the
    // name, the status, the panel, the files and the contents of old.vxl.
    void command()
    {
        QFETCH(QString, command);
        QFETCH(QString, startName);
        QFETCH(QStringList, openAnswers);
        QFETCH(QStringList, saveAnswers);
        QFETCH(QString, questions);
        QFETCH(QString, name);
        QFETCH(QString, status);
        QFETCH(QString, layout);
        QFETCH(QStringList, files);
        QFETCH(QString, oldFile);

        EditorUnderTest editor;
        prepareFolder(editor);
        TMainForm& form = *editor.form;
        // Empty stays a null QString. An empty answer then reads as a cancel, and an empty "name"
        // compares equal to an unnamed document. Any other value is joined to the test folder.
        const auto absolute = [&](const QString& relative) {
            return relative.isEmpty() ? QString() : editor.path(relative);
        };
        // Only rows with a start name set one. The others start as an unnamed document.
        if (!startName.isEmpty())
            form.Document().SetDocumentFileName(absolute(startName));
        // Answers are queued in the order they are to be used. The "Nein asks again" row relies on
        // this order for its second save answer.
        for (const QString& a : openAnswers)
            editor.dialogs.openAnswers.push_back(absolute(a));
        for (const QString& a : saveAnswers)
            editor.dialogs.saveAnswers.push_back(absolute(a));
        for (QChar c : questions)
            editor.dialogs.questionAnswers.push_back(answerOf(c));

        EditorActions& a = form.Actions();
        // Any command other than "open", "save" and "saveas" triggers the template action.
        QAction* action = command == "open"     ? a.OpenDocumentAction
                          : command == "save"   ? a.SaveDocumentAction
                          : command == "saveas" ? a.SaveDocumentAsAction
                                                : a.SaveAsTemplateAction;
        action->trigger();

        // No dialog opened beyond those the queues foresaw. An empty question queue also proves
        // that every queued overwrite answer was used, so a 'J' row fails if no question came.
        QCOMPARE(editor.dialogs.unexpectedCalls, 0);
        QVERIFY(editor.dialogs.questionAnswers.empty());
        QCOMPARE(form.Document().DocumentFileName(), absolute(name));
        QCOMPARE(mainStatusText(form), status);
        QCOMPARE(describeLayout(editor.lines()), layout);
        QCOMPARE(layoutFiles(editor.dir.path()), files);
        TLetterLineModel onDisk;
        TOXLayoutOptionContainer options;
        // old.vxl must still be a loadable layout after every row. Its contents then show whether
        // the command overwrote it.
        QVERIFY(LoadLayoutFile(editor.path("old.vxl"), options, onDisk));
        QCOMPARE(describeLayout(onDisk), oldFile);
        // The file status is checked only when the document had or got a name. Example: the name
        // old.vxl gives editor.path("old.vxl") followed by five spaces as the text, and the bare
        // path as the hint.
        if (!name.isEmpty() || !startName.isEmpty()) {
            QCOMPARE(fileStatusText(form), absolute(name) + "     ");
            QCOMPARE(fileStatusHint(form), absolute(name));
        }
    }

    // A failed open or save keeps its status text and tells the user why in a message: the reader's
    // complaints, or the system's reason for a save that could not write every byte.
    void failuresTellWhy_data()
    {
        // Each "message" value is a part that the message dialog's text must contain, not the
        // whole text.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("answer"); // relative path for the file dialog
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        // clang-format off
        QTest::newRow("open a file that is no layout")
            << "open" << "bad.vxl" << "FEHLER beim Laden..." << "Die Datei \"bad.vxl\" konnte nicht geladen werden:\n";
        QTest::newRow("open a value that is no number")
            << "open" << "number.vxl" << "FEHLER beim Laden..." << "Zeile 3: Wert von \"WidthScale\" ist keine Zahl: \"abc\"";
        QTest::newRow("open a named pipe")
            << "open" << "pipe.vxl" << "FEHLER beim Laden..." << "ist keine gewöhnliche Datei, sondern eine benannte Pipe";
        QTest::newRow("save into a missing folder")
            << "saveas" << "missing/new.vxl" << "FEHLER beim Speichern..." << "kann nicht gespeichert werden: Datei oder Ordner gibt es nicht";
        QTest::newRow("template into a missing folder")
            << "template" << "missing/abc.vxt" << "FEHLER beim Speichern des Templates \"abc.vxt\"." << "gibt es nicht";
        // clang-format on
    }

    // Each row runs against the same folder: the two files from prepareFolder, a file with a
    // non-numeric value and a named pipe.
    void failuresTellWhy()
    {
        QFETCH(QString, command);
        QFETCH(QString, answer);
        QFETCH(QString, status);
        QFETCH(QString, message);
        EditorUnderTest editor;
        prepareFolder(editor);
        writeAll(editor.path("number.vxl"),
                 "TLETTERLINEMODEL(\r\n  NEWLETTERLINE(\r\n    TLETTERMODEL(WidthScale=INTEGER(abc););););");
        // mkfifo must return 0, or the test fails here. With mode 0600 only the owner may read and
        // write the pipe. The "pipe" row expects the loader to refuse it by its kind, with a
        // message naming a named pipe.
        QCOMPARE(::mkfifo(QFile::encodeName(editor.path("pipe.vxl")).constData(), 0600), 0);
        // An "open" row answers the open dialog. Every other command takes its path from the save
        // dialog.
        if (command == "open")
            editor.dialogs.openAnswers.push_back(editor.path(answer));
        else
            editor.dialogs.saveAnswers.push_back(editor.path(answer));
        // Any command other than "open" and "saveas" falls to the template action, as in
        // command().
        EditorActions& a = editor.form->Actions();
        (command == "open"     ? a.OpenDocumentAction
         : command == "saveas" ? a.SaveDocumentAsAction
                               : a.SaveAsTemplateAction)
            ->trigger();
        QCOMPARE(mainStatusText(*editor.form), status);
        // The last dialog must be a message. QVERIFY2 prints its full text when the expected part
        // is missing.
        QCOMPARE(editor.dialogs.kinds().last(), QStringLiteral("message"));
        const QString text = editor.dialogs.calls.last().text;
        QVERIFY2(text.contains(message), qPrintable(text));
        // A layout without an option block lacks nothing: that is no complaint.
        QVERIFY2(!text.contains("TOXLayoutOptionContainer"), qPrintable(text));
        // Every failure leaves the panel with the layout that prepareFolder left there.
        QCOMPARE(describeLayout(editor.lines()), QStringLiteral("a b|c"));
    }

    // "Speichern" on a disk that takes only part of the file: the file keeps its bytes, the status
    // says the save failed and the message says why. (The save runs in a child process whose files may
    // not grow past 1 KB; it tells by its exit code what it saw.)
    void saveOnAFullDiskKeepsTheFile()
    {
        // The save goes to the named old.vxl, so no save dialog is involved.
        EditorUnderTest editor;
        prepareFolder(editor);
        // The bytes are read before the attempt, so they can be compared after the save failed.
        const QByteArray old = readAll(editor.path("old.vxl"));
        TMainForm& form = *editor.form;
        form.Document().SetDocumentFileName(editor.path("old.vxl"));
        // Twenty-six keys, so the file the save would write outgrows the 1024-byte limit the child
        // process runs under.
        setLayout(*form.LetterPanel1(), "a b c d e f g h i j k l m n o p q r s t u v w x y z");
        // Every check runs inside the child. The lambda returns whether the status, the one
        // message dialog and its reason all matched, and the test passes only on outcome 0.
        const int outcome = runUnderFileSizeLimit(1024, [&] {
            form.Actions().SaveDocumentAction->trigger();
            return mainStatusText(form) == QLatin1String("FEHLER beim Speichern...")
                   && editor.dialogs.kinds() == QStringList{"message"}
                   && editor.dialogs.calls.last().text.contains("größer, als das System erlaubt");
        });
        QCOMPARE(outcome, 0);
        // Back in this process: old.vxl must have exactly its earlier bytes, and no further layout
        // file may be left in the folder.
        QCOMPARE(readAll(editor.path("old.vxl")), old);
        QCOMPARE(layoutFiles(editor.dir.path()), QStringList({"bad.vxl", "old.vxl"}));
    }

    // One empty open answer and two empty save answers cancel each of the three commands right
    // after its dialog. The three recorded requests can then be checked, and no file is touched.
    void dialogRequests()
    {
        EditorUnderTest editor;
        editor.dialogs.openAnswers.push_back(QString());
        editor.dialogs.saveAnswers = {QString(), QString()};
        editor.form->Actions().OpenDocumentAction->trigger();
        editor.form->Actions().SaveDocumentAsAction->trigger();
        editor.form->Actions().SaveAsTemplateAction->trigger();
        QCOMPARE(editor.dialogs.calls.size(), 3);
        const FileDialogRequest open = editor.dialogs.calls[0].request;
        QCOMPARE(open.title, QStringLiteral("Layoutdatei als Projekt öffnen"));
        QCOMPARE(open.filters, QStringList({"OX-Layout Dateien (*.vxl)", "Alle Dateien (*)"}));
        QCOMPARE(open.defaultSuffix, QStringLiteral("vxl"));
        const FileDialogRequest save = editor.dialogs.calls[1].request;
        QCOMPARE(save.filters, QStringList({"OX Layout Dateien (*.vxl)", "Alle Dateien (*)"}));
        QCOMPARE(save.defaultSuffix, QStringLiteral("vxl"));
        const FileDialogRequest templ = editor.dialogs.calls[2].request;
        QCOMPARE(templ.filters, QStringList({"Layout-Templates (*.vxt)"}));
        QCOMPARE(templ.defaultSuffix, QStringLiteral("vxt"));
        // The template dialog starts in the folder that TemplateDirectory() returns. Under Qt's
        // test mode that path must end in the named subfolder.
        QCOMPARE(templ.directory, TemplateDirectory());
        QVERIFY(templ.directory.endsWith("/KwOrvexFormwright/templates/"));
        // The folder is there once a template is to be saved.
        QVERIFY(QFileInfo(templ.directory).isDir());
    }

    // A template goes into the template folder and the document keeps its name and changed state.
    void templateKeepsTheDocument()
    {
        // The template folder is removed first, so the command itself must create it before the
        // save can succeed.
        EditorUnderTest editor;
        QDir(TemplateDirectory()).removeRecursively();
        editor.form->Document().SetDocumentFileName(editor.path("doc.vxl"));
        // Marks the document changed, so the end can show that saving a template does not clear
        // that state.
        editor.form->Document().ContentChanged();
        // The answer is an absolute path inside the template folder, not a path in the editor's
        // test folder.
        editor.dialogs.saveAnswers.push_back(TemplateDirectory() + "abc.vxt");
        editor.form->Actions().SaveAsTemplateAction->trigger();
        QCOMPARE(mainStatusText(*editor.form), QStringLiteral("Template \"abc.vxt\" wurde gespeichert."));
        QVERIFY(QFileInfo::exists(TemplateDirectory() + "abc.vxt"));
        QCOMPARE(editor.form->Document().DocumentFileName(), editor.path("doc.vxl"));
        QCOMPARE(fileStatusText(*editor.form), editor.path("doc.vxl") + "     ");
        QVERIFY(editor.form->Document().Modified());
    }

    // Each row is either a window close or an "open" that may be preceded by the question about
    // unsaved changes.
    void unsavedChanges_data()
    {
        QTest::addColumn<QString>("command"); // close, open
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("named");     // the document has a file
        QTest::addColumn<QString>("answer"); // J, N, A; empty: no question expected
        QTest::addColumn<QStringList>("saveAnswers");
        QTest::addColumn<QStringList>("dialogs"); // the dialogs that ran, in order
        QTest::addColumn<bool>("goesOn");         // the window closed / the open dialog ran
        QTest::addColumn<bool>("written");        // doc.vxl holds the layout
        // clang-format off
        QTest::newRow("close unchanged") << "close" << false << true << "" << QStringList{} << QStringList{} << true << false;
        QTest::newRow("close changed: Ja saves") << "close" << true << true << "J" << QStringList{}
                                                 << QStringList{"question"} << true << true;
        // 'J' on an unnamed document opens the save dialog. Cancelling that dialog also cancels
        // the close, so the window stays.
        QTest::newRow("close changed: Ja without a name, save cancelled")
            << "close" << true << false << "J" << QStringList{""} << QStringList{"question", "save"} << false << false;
        QTest::newRow("close changed: Ja without a name, saved")
            << "close" << true << false << "J" << QStringList{"doc.vxl"} << QStringList{"question", "save"} << true << true;
        // A failed save after 'J' shows a message and keeps the window open. doc.vxl is not
        // written.
        QTest::newRow("close changed: Ja, save fails")
            << "close" << true << false << "J" << QStringList{"missing/doc.vxl"} << QStringList{"question", "save", "message"} << false << false;
        QTest::newRow("close changed: Nein") << "close" << true << true << "N" << QStringList{}
                                            << QStringList{"question"} << true << false;
        QTest::newRow("close changed: Abbrechen") << "close" << true << true << "A" << QStringList{}
                                                 << QStringList{"question"} << false << false;
        // 'N' skips saving and goes on to the open dialog, whose queued empty answer then cancels
        // it.
        QTest::newRow("open changed: Nein") << "open" << true << true << "N" << QStringList{}
                                           << QStringList{"question", "open"} << true << false;
        QTest::newRow("open changed: Abbrechen") << "open" << true << true << "A" << QStringList{}
                                                << QStringList{"question"} << false << false;
        QTest::newRow("open unchanged") << "open" << false << true << "" << QStringList{}
                                       << QStringList{"open"} << true << false;
        // clang-format on
    }

    // Sets up a named or unnamed document holding "k", optionally changes it, runs a close or an
    // open, and checks which dialogs ran, whether the command went on and whether doc.vxl was
    // written.
    void unsavedChanges()
    {
        QFETCH(QString, command);
        QFETCH(bool, modified);
        QFETCH(bool, named);
        QFETCH(QString, answer);
        QFETCH(QStringList, saveAnswers);
        QFETCH(QStringList, dialogs);
        QFETCH(bool, goesOn);
        QFETCH(bool, written);

        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        // The layout is set before any edit, so only the optional row append below marks the
        // document changed.
        setLayout(*form.LetterPanel1(), "k");
        if (named)
            form.Document().SetDocumentFileName(editor.path("doc.vxl"));
        // An edit marks the document changed.
        if (modified) {
            // Appending a row is the edit used to make the document count as changed.
            form.Actions().AppendLineAction->trigger();
            QVERIFY(form.Document().Modified());
        }
        if (!answer.isEmpty())
            editor.dialogs.questionAnswers.push_back(answerOf(answer.at(0)));
        for (const QString& a : saveAnswers)
            editor.dialogs.saveAnswers.push_back(a.isEmpty() ? QString() : editor.path(a));
        // An open that gets past the question always finds an empty answer, so it ends at its
        // dialog without loading anything.
        editor.dialogs.openAnswers.push_back(QString());

        bool wentOn;
        if (command == "close") {
            // close() needs a shown window. Its result says whether the window closed, and the
            // visibility must agree with that result.
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            wentOn = form.close();
            QCOMPARE(form.isVisible(), !wentOn);
        } else {
            form.Actions().OpenDocumentAction->trigger();
            // For "open", going on means that the open dialog actually ran.
            wentOn = editor.dialogs.kinds().contains("open");
        }
        QCOMPARE(editor.dialogs.kinds(), dialogs);
        if (!answer.isEmpty()) {
            // When a question was expected, it is the first dialog, with this exact text.
            QCOMPARE(editor.dialogs.calls.first().text,
                     QStringLiteral("Das Layout wurde geändert. Sollen die Änderungen gespeichert werden?"));
        }
        QCOMPARE(wentOn, goesOn);
        // doc.vxl exists only in the rows where the document was saved. After such a save the
        // document no longer counts as changed.
        QCOMPARE(QFileInfo::exists(editor.path("doc.vxl")), written);
        if (written)
            QVERIFY(!form.Document().Modified());
    }

    // The command-line file: loaded with its options, no name; the settings' Unicode mark does not
    // change it, so saving it unchanged writes the same bytes. A file that is no layout leaves the
    // built-in layout and says so.
    void commandLineFile()
    {
        // The fixture is copied into a temporary folder, so saving it cannot alter the library
        // file.
        const QString fixture = QStringLiteral(ORVEX_KEYBOARD_LAYOUTS_DIR "/intern_demo1VXL.vxl");
        QTemporaryDir dir;
        const QString copy = dir.filePath("demo.vxl");
        QVERIFY(writeLibraryCopy(fixture, copy));
        const QByteArray original = readAll(copy);
        // The copy is passed like a command-line argument. The checks below expect it to load
        // without becoming the document's name.
        EditorUnderTest editor({copy});
        // The setting turns off the Unicode mark. The panel must still have UniCode set, because
        // the file's own option wins over the setting.
        QSettings(editor.form->SettingsFile, QSettings::IniFormat).setValue("MainApplication/UseUniCode", "0");
        editor.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.form.get()));
        QCOMPARE(editor.form->Document().DocumentFileName(), QString());
        QCOMPARE(mainStatusText(*editor.form), QString());
        QVERIFY(!editor.form->Actions().UseUniCodeAction->isChecked());
        QVERIFY(editor.form->LetterPanel1()->UniCode); // the file's own option
        QCOMPARE(editor.lines().GetLetter(0, 0)->Caption, AnsiString("Ende"));
        // The document is unnamed, so "save" asks for a file. The answer is the copy itself, which
        // then raises the overwrite question, answered Yes.
        editor.dialogs.saveAnswers.push_back(copy);
        editor.dialogs.questionAnswers.push_back(EditorDialogs::Answer::Yes);
        editor.form->Actions().SaveDocumentAction->trigger();
        // The recorded order shows the save dialog first and the overwrite question second.
        QCOMPARE(editor.dialogs.kinds(), QStringList({"save", "question"}));
        // Writing the loaded layout back unchanged must reproduce the copy byte for byte.
        QCOMPARE(readAll(copy), original);
    }

    // A value a file holds that the editor keeps but cannot show (a ratio below 0, a margin beyond what
    // the options page offers) is named once in the status bar when the file is opened, and saved back
    // as the file had it. A key's width below 1, which every program reads as 1, is named with the key
    // and saved as 1.
    void valuesTheEditorCannotShowAreNamed_data()
    {
        // Each row writes one key and the page values, then compares the status text and the width
        // that the resave writes.
        QTest::addColumn<float>("ratio");
        QTest::addColumn<int>("marginLeft");
        QTest::addColumn<int>("marginBottom");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("savedWidth");
        // clang-format off
        QTest::newRow("usual values")        << 1.5F  << 3          << 4     << 2 << "\"odd.vxl\" geladen." << 2;
        QTest::newRow("ratio below 0")       << -2.5F << 0          << 0     << 1
            << QStringLiteral("\"odd.vxl\" geladen. Das Seitenverhältnis %1 ist kleiner als 0 und kann nicht bearbeitet"
                              " werden. Der Wert bleibt, bis Sie ihn ändern.").arg(QLocale().toString(-2.5F)) // the user's decimal separator
            << 1;
        // The left margin is the largest int, 2147483647. It must appear in full in the text, with
        // the limit 10000.
        QTest::newRow("left margin too wide") << 0.0F << 2147483647 << 0     << 1
            << "\"odd.vxl\" geladen. Der Abstand links 2147483647 ist größer als 10000: die Tasten haben keinen"
               " Platz. Der Wert bleibt, bis Sie ihn ändern." << 1;
        QTest::newRow("bottom margin too wide") << 0.0F << 0        << 20000 << 1
            << "\"odd.vxl\" geladen. Der Abstand unten 20000 ist größer als 10000: die Tasten haben keinen Platz."
               " Der Wert bleibt, bis Sie ihn ändern." << 1;
        QTest::newRow("width below 1")       << 0.0F  << 0          << 0     << -5
            << "\"odd.vxl\" geladen. Die Breitenskalierung -5 von \"Taste0 (a)\" in Zeile0 ist kleiner als 1 und wurde"
               " auf 1 gesetzt." << 1;
        QTest::newRow("width 0")             << 0.0F  << 0          << 0     << 0
            << "\"odd.vxl\" geladen. Die Breitenskalierung von \"Taste0 (a)\" in Zeile0 fehlt oder ist 0 und wurde auf 1"
               " gesetzt." << 1;
        // Both notes go into one status text, the margin before the width. The smallest int,
        // -2147483648, is printed in full and saved as 1.
        QTest::newRow("margin too wide, smallest width") << 0.0F << 10001 << 0 << std::numeric_limits<int>::min()
            << "\"odd.vxl\" geladen. Der Abstand links 10001 ist größer als 10000: die Tasten haben keinen Platz. Der"
               " Wert bleibt, bis Sie ihn ändern. Die Breitenskalierung -2147483648 von \"Taste0 (a)\" in Zeile0 ist"
               " kleiner als 1 und wurde auf 1 gesetzt." << 1;
        // clang-format on
    }

    // Writes the row's layout, opens it through the open command, saves it again and compares that
    // save with a file written directly with the expected values.
    void valuesTheEditorCannotShowAreNamed()
    {
        QFETCH(float, ratio);
        QFETCH(int, marginLeft);
        QFETCH(int, marginBottom);
        QFETCH(int, width);
        QFETCH(QString, status);
        QFETCH(int, savedWidth);
        EditorUnderTest editor;
        // Builds a one-row layout with a single key "a" of the given width, plus the row's margins
        // and ratio, and saves it with the layout writer.
        const auto writeLayout = [&](const QString& file, int keyWidth) {
            TLetterLineModel lines;
            auto key = std::make_unique<TLetterModel>();
            key->Caption = key->LetterValue = "a";
            key->WidthScale = keyWidth;
            // The key gets a pointer to the model before it is moved into the model.
            key->Lines = &lines;
            lines.AddLetter(lines.AddLine(), std::move(key));
            lines.MarginLeft = marginLeft;
            lines.MarginHeight = marginBottom;
            TOXLayoutOptionContainer options;
            options.AspectRatio = ratio;
            return SaveLayoutFile(file, options, lines);
        };
        const QString file = editor.path("odd.vxl");
        // odd.vxl gets the row's width and expected.vxl gets savedWidth; both have the same ratio
        // and margins. A byte-equal resave therefore shows the ratio and margins kept and only the
        // width replaced. Example: width -5 is resaved as 1.
        QVERIFY(writeLayout(file, width));
        QVERIFY(writeLayout(editor.path("expected.vxl"), savedWidth));
        editor.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.form.get()));
        editor.dialogs.openAnswers.push_back(file);
        editor.form->Actions().OpenDocumentAction->trigger();
        QCOMPARE(mainStatusText(*editor.form), status);
        // Saves to the given path directly, with no dialog, and must report success.
        QVERIFY(editor.form->Document().SaveToChosenFile(editor.path("again.vxl")));
        QCOMPARE(readAll(editor.path("again.vxl")), readAll(editor.path("expected.vxl")));
    }

    // A key code outside 0..255 that a key-code key keeps (its low byte, as always) is named in the status
    // bar with the other values changed on reading, and saved as kept.
    void keyCodeOutsideAByteIsNamed_data()
    {
        // "kept" is the code's low byte. Example: 300 - 256 = 44, and -5 + 256 = 251.
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QByteArray>("kept");
        QTest::newRow("300") << QByteArray("300") << QByteArray("44");
        QTest::newRow("-5") << QByteArray("-5") << QByteArray("251");
    }

    // The file text is written by hand, so the BYTE value can lie outside 0..255.
    void keyCodeOutsideAByteIsNamed()
    {
        QFETCH(QByteArray, code);
        QFETCH(QByteArray, kept);
        EditorUnderTest editor;
        const QString file = editor.path("code.vxl");
        writeAll(file,
                 "TLETTERLINEMODEL(NEWLETTERLINE(TLETTERMODEL(Caption=STRING('Druck');"
                 "LetterType=TLETTERTYPE(ltKeyCodeOnly);WidthScale=INTEGER(1);VirtualKeyCode=BYTE("
                     + code + "););););");
        editor.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.form.get()));
        editor.dialogs.openAnswers.push_back(file);
        editor.form->Actions().OpenDocumentAction->trigger();
        // The status names the code as written in the file and the value it was read as. Both come
        // from the Latin-1 row bytes.
        QCOMPARE(mainStatusText(*editor.form),
                 QStringLiteral("\"code.vxl\" geladen. Der virtuelle KeyCode %1 von \"Taste0 (Druck)\" in Zeile0 liegt "
                                "außerhalb von 0..255 und wurde als %2 gelesen.")
                     .arg(QString::fromLatin1(code), QString::fromLatin1(kept)));
        QVERIFY(editor.form->Document().SaveToChosenFile(editor.path("again.vxl")));
        // The resave writes the low byte, not the file's original number.
        QVERIFY(readAll(editor.path("again.vxl")).contains("VirtualKeyCode=BYTE(" + kept + ");"));
    }

    // Two command-line cases. A file that cannot be parsed keeps the built-in layout and reports
    // the failure. A file that does not exist also keeps the built-in layout, but with no status
    // and no message.
    void commandLineFileThatIsNoLayout()
    {
        QTemporaryDir dir;
        // The file is cut off after its opening bracket, so it cannot be parsed as a layout.
        writeAll(dir.filePath("bad.vxl"), "TLETTERLINEMODEL(");
        EditorUnderTest editor({dir.filePath("bad.vxl")});
        editor.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.form.get()));
        QCOMPARE(mainStatusText(*editor.form), QStringLiteral("FEHLER beim Laden..."));
        // QTRY_COMPARE polls until the message dialog has been recorded, instead of checking only
        // once.
        QTRY_COMPARE(editor.dialogs.kinds(), QStringList{"message"});
        QVERIFY2(editor.dialogs.calls.last().text.startsWith("Die Datei \"bad.vxl\" konnte nicht geladen werden:\n"),
                 qPrintable(editor.dialogs.calls.last().text));
        // The built-in standard German layout stays in place, with more than three rows.
        QCOMPARE(editor.form->LetterPanel1()->Style(), lpsStandardGerman);
        QVERIFY(editor.lines().LineCount() > 3);

        // A missing file leaves the status empty and the built-in layout in place.
        EditorUnderTest missing({dir.filePath("nicht-da.vxl")});
        missing.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(missing.form.get()));
        QCOMPARE(mainStatusText(*missing.form), QString());
        QVERIFY(missing.lines().LineCount() > 3);
    }

    // Qt's own file dialog: a name typed without suffix gets ".vxl", and the file opens again.
    void realFileDialog()
    {
        // Uses the real Qt dialogs, so the answers must be typed into the dialog widget itself.
        QTemporaryDir dir;
        EditorDialogsQt dialogs;
        TMainForm form(dialogs, {});
        // Without a splash screen, and with settings in the temporary folder, the run touches no
        // real settings file.
        form.ShowSplash = false;
        form.SettingsFile = dir.filePath("settings.ini");
        setLayout(*form.LetterPanel1(), "r s t");
        // Polls every 20 ms for the active modal file dialog, because the triggered action blocks
        // while the dialog runs. Once the dialog is visible, the timer deletes itself, types the
        // text into the dialog's "fileNameEdit" field and presses Return.
        const auto typeIntoDialog = [](const QString& text) {
            auto* timer = new QTimer(qApp);
            QObject::connect(timer, &QTimer::timeout, timer, [timer, text] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!dialog || !dialog->isVisible())
                    return;
                timer->deleteLater();
                auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                edit->setText(text);
                QTest::keyClick(edit, Qt::Key_Return);
            });
            timer->start(20);
        };
        // The name is typed without a suffix. The dialog's default suffix turns it into saved.vxl.
        typeIntoDialog(dir.filePath("saved"));
        form.Actions().SaveDocumentAsAction->trigger();
        QCOMPARE(form.Document().DocumentFileName(), dir.filePath("saved.vxl"));
        QVERIFY(QFileInfo::exists(dir.filePath("saved.vxl")));
        QCOMPARE(mainStatusText(form), QStringLiteral("\"saved.vxl\" gespeichert."));

        // The panel is changed to "z" first, so the load that follows must bring back "r s t" from
        // the file.
        setLayout(*form.LetterPanel1(), "z");
        typeIntoDialog(dir.filePath("saved.vxl"));
        form.Actions().OpenDocumentAction->trigger();
        QCOMPARE(describeLayout(*form.LetterPanel1()->LetterLineModel()), QStringLiteral("r s t"));
    }
};

QTEST_MAIN(TestDocumentCycle)
#include "TestDocumentCycle.moc"
