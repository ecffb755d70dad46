// "Im Orvex testen" and "Orvex stoppen" against a stand-in keyboard service.
#include "AutomationStandIn.h"
#include "EditorFixture.h"

#include "editor/inspector/TOrvexAutomationClient.h"
#include "editor/inspector/TryLayoutInKeyboard.h"
#include "layout/TOXLayoutOptionContainer.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace vexedit;

namespace {

QDBusConnection standInBus()
{
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("standin"));
}

// Members are built in declaration order: temp exists before the constructor uses it, and client
// exists before trying, which keeps a pointer to it. trying is destroyed first.
struct Editor
{
    Editor()
    {
        fillPanel(panel);
        // Every file a try writes lands in temp, where temporaryFiles() can see it.
        trying.TemporaryFolder = temp.path();
    }
    QStringList temporaryFiles() const
    {
        // Hidden files are listed too, so a leftover dot-file would still fail the emptiness
        // checks.
        return QDir(temp.path()).entryList(QDir::Files | QDir::Hidden);
    }
    // Runs one try to its end; the message it finished with.
    QString tryOnce(bool withSystemMenu)
    {
        // The spy exists before Start because finished may already be emitted inside Start; in
        // that case no wait happens.
        QSignalSpy finished(&trying, &TryLayoutInKeyboard::finished);
        if (!trying.Start(panel, options, withSystemMenu))
            return QStringLiteral("<refused>");
        if (finished.isEmpty() && !finished.wait(15000))
            return QStringLiteral("<no end>");
        // The first argument of the first finished emission, which is empty for a try that worked.
        return finished.first().first().toString();
    }
    QTemporaryDir temp;
    TLetterPanel panel;
    TOXLayoutOptionContainer options;
    TOrvexAutomationClient client;
    TryLayoutInKeyboard trying{&client};
};

} // namespace

class TestTryLayoutInKeyboard : public QObject
{
    Q_OBJECT

private slots:
    // Without the system menu no SystemMenu call is made at all, not even SystemMenu=false.
    void callOrder_data()
    {
        QTest::addColumn<bool>("withSystemMenu");
        QTest::addColumn<QString>("calls");
        QTest::newRow("with title bar") << true
                                        << "Attach NormalMode SystemMenu=true LoadKeyboardLayout(file there) Show";
        QTest::newRow("border untouched") << false << "Attach NormalMode LoadKeyboardLayout(file there) Show";
    }

    void callOrder()
    {
        QFETCH(bool, withSystemMenu);
        QFETCH(QString, calls);
        AutomationStandIn standIn(standInBus());
        Editor e;
        QSignalSpy running(&e.trying, &TryLayoutInKeyboard::runningChanged);
        QCOMPARE(e.tryOnce(withSystemMenu), QString());
        QCOMPARE(standIn.Calls.join(' '), calls);
        // The loaded file lies in the editor's temporary folder and carries the "oxexec" prefix.
        QCOMPARE(QFileInfo(standIn.LoadedFiles.value(0)).dir(), QDir(e.temp.path()));
        QVERIFY(QFileInfo(standIn.LoadedFiles.value(0)).fileName().startsWith("oxexec"));
        QCOMPARE(e.temporaryFiles(), QStringList()); // gone after the load call
        // One change when the try starts and one when it ends.
        QCOMPARE(running.count(), 2);
        QVERIFY(!e.trying.IsRunning());
        QVERIFY(e.client.Connected()); // the connection stays until the next try or "Orvex stoppen"
    }

    // The failing member answers "kaputt." and the message shows "kaputt" without the stop. The
    // calls stop at the failing member, while a load that answers false is still followed by Show
    // and gives its own message.
    void outcomes_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("loadResult");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("calls");
        // clang-format off
        QTest::newRow("load answers false") << "" << false << "Orvex konnte das Layout nicht laden."
            << "Attach NormalMode SystemMenu=true LoadKeyboardLayout(file there) Show";
        QTest::newRow("normal mode fails") << "NormalMode" << true << "Orvex konnte nicht gestartet werden.\n\"kaputt\""
            << "Attach NormalMode";
        QTest::newRow("title bar fails") << "SystemMenu" << true << "Orvex konnte nicht gestartet werden.\n\"kaputt\""
            << "Attach NormalMode SystemMenu=true";
        QTest::newRow("load fails") << "LoadKeyboardLayout" << true << "Orvex konnte nicht gestartet werden.\n\"kaputt\""
            << "Attach NormalMode SystemMenu=true LoadKeyboardLayout(file there)";
        QTest::newRow("show fails") << "Show" << true << "Orvex konnte nicht gestartet werden.\n\"kaputt\""
            << "Attach NormalMode SystemMenu=true LoadKeyboardLayout(file there) Show";
        // clang-format on
    }

    void outcomes()
    {
        QFETCH(QString, failing);
        QFETCH(bool, loadResult);
        QFETCH(QString, message);
        QFETCH(QString, calls);
        AutomationStandIn standIn(standInBus());
        standIn.LoadResult = loadResult;
        if (!failing.isEmpty())
            standIn.Failures.insert(failing, "kaputt.");
        Editor e;
        QCOMPARE(e.tryOnce(true), message);
        QCOMPARE(standIn.Calls.join(' '), calls);
        // No temporary file is left behind, whichever step failed.
        QCOMPARE(e.temporaryFiles(), QStringList());
    }

    // The client's error appears in quotes after a fixed first line.
    void noKeyboard()
    {
        Editor e;
        e.client.KeyboardProgram = "/nonexistent/vexpad";
        QCOMPARE(e.tryOnce(false),
                 "Orvex konnte nicht gestartet werden.\n"
                 "\"Klasse nicht registriert, ClassID: {FDF76600-C372-45DE-9C96-BCAA6710061A}\"");
        QCOMPARE(e.temporaryFiles(), QStringList());
    }

    // With a folder that does not exist the file cannot be written. Start still accepts the try,
    // the try finishes with its message, and no call reaches the bus.
    void noTemporaryFile()
    {
        AutomationStandIn standIn(standInBus());
        Editor e;
        e.trying.TemporaryFolder = e.temp.filePath("missing/folder");
        QCOMPARE(e.tryOnce(false), "Es konnte keine temporäre Datei erstellt werden.");
        QCOMPARE(standIn.Calls, QStringList());
    }

    // The second try detaches the connection the first try kept before attaching anew, and it
    // writes a file with another name.
    void twoTriesTwoFiles()
    {
        AutomationStandIn standIn(standInBus());
        Editor e;
        QCOMPARE(e.tryOnce(false), QString());
        QCOMPARE(e.tryOnce(false), QString());
        QCOMPARE(standIn.Calls.join(' '),
                 "Attach NormalMode LoadKeyboardLayout(file there) Show Detach "
                 "Attach NormalMode LoadKeyboardLayout(file there) Show");
        QCOMPARE(standIn.LoadedFiles.size(), 2);
        QVERIFY(standIn.LoadedFiles[0] != standIn.LoadedFiles[1]);
        QCOMPARE(e.temporaryFiles(), QStringList());
    }

    // A pending NormalMode keeps the try running, which makes a second Start refuse. Stop then
    // ends the try at once, removes the file and detaches, and no finished is emitted.
    void oneTryAtATimeAndStop()
    {
        AutomationStandIn standIn(standInBus());
        standIn.Silent.insert("NormalMode"); // a keyboard that never answers
        Editor e;
        QSignalSpy finished(&e.trying, &TryLayoutInKeyboard::finished);
        QSignalSpy running(&e.trying, &TryLayoutInKeyboard::runningChanged);
        QVERIFY(e.trying.Start(e.panel, e.options, false));
        QVERIFY(e.trying.IsRunning());
        QVERIFY(!e.trying.Start(e.panel, e.options, false));
        QTRY_COMPARE(standIn.Calls.join(' '), "Attach NormalMode");
        // The file is already written while NormalMode waits.
        QCOMPARE(e.temporaryFiles().size(), 1);
        e.trying.Stop();
        QVERIFY(!e.trying.IsRunning());
        QCOMPARE(e.temporaryFiles(), QStringList());
        QTRY_COMPARE(standIn.Calls.join(' '), "Attach NormalMode Detach");
        QCOMPARE(running.count(), 2);
        QCOMPARE(finished.count(), 0);
        e.trying.Stop(); // without a connection: nothing
        QCOMPARE(running.count(), 2);
    }
};

QTEST_MAIN(TestTryLayoutInKeyboard)
#include "TestTryLayoutInKeyboard.moc"
