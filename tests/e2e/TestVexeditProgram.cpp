// The real vexedit under Xvfb and openbox, driven by real key presses (XTEST): a layout file given on
// the command line and saved without edits through "Speichern" (F2), Qt's file dialog and the
// overwrite question keeps its bytes; a changed layout is not closed without a question; a save past
// the file-size limit fails as on a full disk, and the editor goes on.
#include "E2eHarness.h"
#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "VexeditSession.h"
#include "layout/LayoutText.h"
#include "persistence/IniFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace e2e;

namespace {

constexpr unsigned long XK_Return = 0xff0d;
constexpr unsigned long XK_Escape = 0xff1b;
constexpr unsigned long XK_F2 = 0xffbf;
constexpr unsigned long XK_Insert = 0xff63;

} // namespace

class TestVexeditProgram : public QObject
{
    Q_OBJECT

private slots:
    void saveUnchangedThenCloseChanged()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("layout.vxl");
        QVERIFY(writeDemoLayout(file));
        const QByteArray original = readAll(file);
        QFile(file).setFileTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime);
        // The structure window over the middle of the main window, where the questions come up.
        const QString settings = IniFile::userFile(QStringLiteral("KwOrvexFormwright"));
        QVERIFY(QDir().mkpath(QFileInfo(settings).absolutePath()));
        QVERIFY(writeBytes(settings,
                           "[KeyStructure]\r\nKeyStructureFormLeft=450\r\nKeyStructureFormTop=380\r\n"
                           "KeyStructureFormWidth=380\r\nKeyStructureFormHeight=260\r\n"));

        XConnection x;
        QVERIFY(x.isOpen());
        VexeditSession editor(x);
        // The save dialog opens in the working folder: a bare file name is enough to type.
        QVERIFY2(editor.start(file, dir.path()), qPrintable(editor.errorString()));
        const XWindow mainWindow = editor.mainWindow();
        // Read at the start; the other tests start without settings.
        QVERIFY(QFile::remove(settings));

        // "Speichern": the document has no name yet, so the save dialog asks; the file exists, so the
        // overwrite question follows, with "&Ja" as its default button.
        QVERIFY(x.tapKeysym(XK_F2));
        QTRY_VERIFY_WITH_TIMEOUT(x.activeWindow() != mainWindow && x.activeWindow() != 0, 10000);
        QVERIFY(x.ping(x.activeWindow()));
        QVERIFY(x.typeText("layout.vxl"));
        QVERIFY(x.tapKeysym(XK_Return));
        QTRY_VERIFY_WITH_TIMEOUT(x.title(x.activeWindow()) == QStringLiteral("Formwright für Kw Orvex"), 10000);
        QVERIFY(x.ping(x.activeWindow()));
        QVERIFY(x.tapKeysym(XK_Return));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(file).lastModified().date().year() > 2001, 10000);
        QCOMPARE(readAll(file), original);

        // A change ("Taste hinzufügen"), then the close box: the editor asks, and "Abbrechen" (Escape)
        // keeps it open.
        QTRY_COMPARE_WITH_TIMEOUT(x.activeWindow(), mainWindow, 10000);
        QVERIFY(x.tapKeysym(XK_Insert));
        QVERIFY(x.ping(mainWindow));
        QVERIFY(x.closeWindow(mainWindow));
        QTRY_VERIFY_WITH_TIMEOUT(x.title(x.activeWindow()) == QStringLiteral("Formwright für Kw Orvex"), 10000);
        // The question stands above the tool windows: its middle and its corners show.
        const XWindow question = x.activeWindow();
        QVERIFY(x.ping(question));
        const QRect box = x.geometry(question);
        for (const QPoint& point : {box.center(), box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
            QCOMPARE(x.topLevelAt(point), x.topLevelOf(question));
        QVERIFY(x.tapKeysym(XK_Escape));
        QTRY_COMPARE_WITH_TIMEOUT(x.activeWindow(), mainWindow, 10000);
        QVERIFY(x.ping(mainWindow));
        QCOMPARE(editor.process().state(), QProcess::Running);
        QCOMPARE(readAll(file), original);

        // Closed again and answered "&Nein" (its mnemonic): the editor ends and the file stays.
        QVERIFY2(editor.close('n'), qPrintable(editor.errorString()));
        QCOMPARE(readAll(file), original);
    }

    // The first click on a key after the start makes it the active key, as every later one does: a
    // character typed then goes into that key ("schnelle Tasteneingabe"), and the changed layout is
    // saved with it.
    void firstClickMakesTheKeyActive()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("one-key.vxl");
        {
            TLetterLineModel lines;
            auto key = std::make_unique<TLetterModel>();
            key->Caption = key->LetterValue = "a";
            key->Lines = &lines;
            lines.AddLetter(lines.AddLine(), std::move(key));
            QVERIFY(SaveLayoutFile(file, TOXLayoutOptionContainer(), lines));
        }
        XConnection x;
        QVERIFY(x.isOpen());
        VexeditSession editor(x);
        QVERIFY2(editor.start(file, dir.path()), qPrintable(editor.errorString()));
        const XWindow mainWindow = editor.mainWindow();

        // The only key fills the panel in the middle of the window, where the splash picture lies for
        // the first seconds. A user clicks the key all the same: the click reaches the key, and the
        // splash goes.
        const QPoint keyPos = x.geometry(mainWindow).center();
        const XWindow splash = x.findWindow(editor.pid(), "vexedit", QStringLiteral("Orvex"));
        QVERIFY(splash != 0 && x.geometry(splash).contains(keyPos));
        x.movePointer(keyPos);
        QVERIFY(x.ping(mainWindow));
        x.button(1, true);
        x.button(1, false);
        QVERIFY(x.waitUntilPointerFree());
        QVERIFY(x.ping(mainWindow));
        QTRY_VERIFY_WITH_TIMEOUT(!x.isViewable(splash), 10000);
        QVERIFY(x.typeText("z"));
        QVERIFY(x.ping(mainWindow));

        // "Speichern": the document has no name yet, so the save dialog asks for one.
        QVERIFY(x.tapKeysym(XK_F2));
        QTRY_VERIFY_WITH_TIMEOUT(x.activeWindow() != mainWindow && x.activeWindow() != 0, 10000);
        QVERIFY(x.ping(x.activeWindow()));
        QVERIFY(x.typeText("saved.vxl"));
        QVERIFY(x.tapKeysym(XK_Return));
        const QString saved = dir.filePath("saved.vxl");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(saved), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(x.activeWindow(), mainWindow, 10000);
        QVERIFY(x.ping(mainWindow));
        TLetterLineModel lines;
        TOXLayoutOptionContainer options;
        QVERIFY(LoadLayoutFile(saved, options, lines));
        QCOMPARE(QByteArray::fromStdString(lines.GetLetter(0, 0)->Caption), QByteArray("Z"));
        QVERIFY2(editor.close(), qPrintable(editor.errorString()));
    }

    // Under a file-size limit (ulimit -f) the changed layout does not fit in, "Speichern" fails as on a
    // full disk: the editor says why and goes on, the document stays changed and open, the old file
    // stays byte for byte and no temporary file is left. "jetzt Einstellungen speichern" likewise. The
    // editor starts with SIGXFSZ at its default action, as from a shell.
    void saveBeyondTheFileSizeLimit()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("layout.vxl");
        QVERIFY(writeDemoLayout(file));
        const QByteArray original = readAll(file);
        const QString settings = IniFile::userFile(QStringLiteral("KwOrvexFormwright"));
        QVERIFY(!QFile::exists(settings));
        // Qt's file dialog keeps its own settings beside ours: only the editor's file, and its
        // temporary files, count.
        const QString settingsFolder = QFileInfo(settings).absolutePath();
        const auto settingsFiles = [&] {
            return namesIn(settingsFolder).filter(QStringLiteral("KwOrvexFormwright"));
        };

        XConnection x;
        QVERIFY(x.isOpen());
        VexeditSession editor(x);
        // Less than the settings file and the layout take.
        editor.setFileSizeLimit(100);
        editor.keepStandardError();
        QVERIFY2(editor.start(file, dir.path()), qPrintable(editor.errorString()));
        const XWindow mainWindow = editor.mainWindow();

        // "Taste hinzufügen", then "Speichern": the save dialog asks for a name, the overwrite question
        // follows ("&Ja" is its default), then the message of the failure.
        QVERIFY(x.tapKeysym(XK_Insert));
        QVERIFY(x.tapKeysym(XK_F2));
        QTRY_VERIFY_WITH_TIMEOUT(x.activeWindow() != mainWindow && x.activeWindow() != 0, 10000);
        QVERIFY(x.ping(x.activeWindow()));
        QVERIFY(x.typeText("layout.vxl"));
        QVERIFY(x.tapKeysym(XK_Return));
        const XWindow question = editor.waitForActiveWindow(QStringLiteral("Formwright für Kw Orvex"));
        QVERIFY2(question, qPrintable(editor.errorString()));
        QVERIFY(x.tapKeysym(XK_Return));
        XWindow message = 0;
        QTRY_VERIFY_WITH_TIMEOUT((message = x.activeWindow()) != question && message != 0
                                     && x.title(message) == QStringLiteral("Formwright für Kw Orvex"),
                                 10000);
        QVERIFY(x.ping(message));
        QCOMPARE(editor.process().state(), QProcess::Running);
        QTRY_VERIFY2_WITH_TIMEOUT(editor.standardError().contains(
                                      QStringLiteral("kann nicht gespeichert werden: die Datei würde größer, als das "
                                                     "System erlaubt")),
                                  qPrintable(editor.standardError()),
                                  10000);
        QCOMPARE(readAll(file), original);
        QCOMPARE(namesIn(dir.path()), QStringList{"layout.vxl"});
        QVERIFY(x.tapKeysym(XK_Return));
        QVERIFY2(editor.waitUntilActive(), qPrintable(editor.errorString()));

        // Einstellungen > "jetzt Einstellungen speichern": a message again, and no file at all.
        QVERIFY2(editor.chooseFromMenu('e', 'j'), qPrintable(editor.errorString()));
        const XWindow settingsMessage = editor.waitForActiveWindow(QStringLiteral("Formwright für Kw Orvex"));
        QVERIFY2(settingsMessage, qPrintable(editor.errorString()));
        QCOMPARE(editor.process().state(), QProcess::Running);
        QCOMPARE(settingsFiles(), QStringList());
        QVERIFY(x.tapKeysym(XK_Return));
        QVERIFY2(editor.waitUntilActive(), qPrintable(editor.errorString()));

        // The added key is still unsaved: closing asks, and "&Nein" ends the editor.
        QVERIFY2(editor.close('n'), qPrintable(editor.errorString()));
        QCOMPARE(readAll(file), original);
        QCOMPARE(namesIn(dir.path()), QStringList{"layout.vxl"});
    }
};

QTEST_GUILESS_MAIN(TestVexeditProgram)
#include "TestVexeditProgram.moc"
