// The real vexedit trying its layout in the real vexpad under Xvfb and openbox: "Im Orvex testen" (F9)
// has the bus start a keyboard beside the editor (run-isolated.sh told the test's bus the display, as a
// desktop session does), which shows the layout as edited; "Orvex stoppen" ends that keyboard again.
// Where the bus was told no display, the keyboard it starts cannot show itself, and the editor starts
// one itself.
#include "E2eHarness.h"
#include "VexeditSession.h"
#include "layout/LayoutText.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace e2e;

namespace {

constexpr unsigned long XK_Insert = 0xff63;
constexpr unsigned long XK_F9 = 0xffc6;
constexpr int kTimeoutMs = 20000;

int keyCount(const TLetterLineModel& lines)
{
    int count = 0;
    for (int r = 0; r < lines.LineCount(); ++r)
        count += lines.LetterCount(r);
    return count;
}

// Whether the process runs on this test's X server: the tests that run at the same time each have
// their own, and some of them start keyboards with "-Embedding" too.
bool onThisDisplay(qint64 pid)
{
    QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
    return environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains("DISPLAY=" + qgetenv("DISPLAY"));
}

// The vexpad started with "-Embedding" on this display and still running (a zombie counts as ended);
// 0 when none.
qint64 embeddedKeyboard()
{
    const QString program = QStringLiteral(ORVEX_BIN_DIR "/vexpad");
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> args = cmdline.readAll().split('\0');
        if (args.size() < 2 || QFileInfo(QString::fromLocal8Bit(args[0])) != QFileInfo(program)
            || args[1] != "-Embedding" || !onThisDisplay(pid))
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (stat.open(QIODevice::ReadOnly)) {
            const QByteArray text = stat.readAll();
            const int end = text.lastIndexOf(')');
            if (end > 0 && text.mid(end + 2, 1) != "Z")
                return pid;
        }
    }
    return 0;
}

// Asks the keyboard with that process id, by its unique bus name, to save the layout it shows.
bool saveKeyboardLayout(qint64 pid, const QString& fileName)
{
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    for (const QString& name : bus->registeredServiceNames().value()) {
        if (!name.startsWith(QLatin1Char(':')) || bus->servicePid(name).value() != pid)
            continue;
        QDBusMessage call = QDBusMessage::createMethodCall(name,
                                                           QStringLiteral("/vexpad/OrvexAutomation"),
                                                           QStringLiteral("vexpad.OrvexAutomation"),
                                                           QStringLiteral("SaveKeyboardLayout"));
        call << fileName;
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
        return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
    }
    return false;
}

// How many keys the layout the keyboard with that process id shows has, asked for through a file it
// saves; -1 when it cannot be asked or read.
int shownKeyCount(qint64 keyboard, const QString& scratchFile)
{
    TLetterLineModel lines;
    TOXLayoutOptionContainer options;
    if (!saveKeyboardLayout(keyboard, scratchFile) || !LoadLayoutFile(scratchFile, options, lines))
        return -1;
    return keyCount(lines);
}

// Writes the demo layout to the file; the number of its keys, -1 when it could not be written.
int writeDemoLayoutKeys(const QString& file)
{
    TLetterLineModel lines;
    return writeDemoLayout(file, &lines) ? keyCount(lines) : -1;
}

// Tells the test's bus the display for the programs it starts; an empty one leaves them without a
// display, as in a session whose bus was never told.
bool tellTheBusTheDisplay(const QByteArray& display)
{
    return QProcess::execute(QStringLiteral("dbus-update-activation-environment"),
                             {QStringLiteral("DISPLAY=") + QString::fromLocal8Bit(display)})
           == 0;
}

// The top of the frame the window manager drew around the window (its title bar); 0 without one.
long titleBarHeight(const XConnection& x, XWindow window)
{
    const QList<long> extents = x.cardinals(window, "_NET_FRAME_EXTENTS");
    return extents.size() == 4 ? extents[2] : 0;
}

} // namespace

class TestVexeditTryLayout : public QObject
{
    Q_OBJECT

private slots:
    // The bus knows the display again after every test.
    void cleanup()
    {
        QVERIFY(tellTheBusTheDisplay(qgetenv("DISPLAY")));
    }

    // The bus is told no display: the keyboard it starts cannot show itself and ends at once. The editor
    // then starts one itself, on its own display, and says nothing.
    void bringsUpAKeyboardWhenTheBusCannot()
    {
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        QVERIFY(tellTheBusTheDisplay(QByteArray()));
        QTemporaryDir dir;
        const QString file = dir.filePath("layout.vxl");
        const int keys = writeDemoLayoutKeys(file);
        QVERIFY(keys > 0);
        QTemporaryDir temporaryFolder;
        QVERIFY(temporaryFolder.isValid());
        qputenv("TMPDIR", QFile::encodeName(temporaryFolder.path()));
        // As installed: the bus has an activation file for the keyboard.
        QCOMPARE(QProcess::execute(QStringLiteral(ORVEX_BIN_DIR "/vexpad"), {QStringLiteral("-RegServer")}), 0);

        XConnection x;
        QVERIFY(x.isOpen());
        VexeditSession editor(x);
        QVERIFY2(editor.start(file), qPrintable(editor.errorString()));
        const XWindow mainWindow = editor.mainWindow();
        QVERIFY(x.tapKeysym(XK_F9));
        qint64 keyboard = 0;
        QTRY_VERIFY_WITH_TIMEOUT((keyboard = embeddedKeyboard()) != 0, kTimeoutMs);
        QVERIFY(QTest::qWaitFor(
            [&] {
                return x.findWindow(keyboard, "vexpad", QString()) != 0;
            },
            kTimeoutMs));
        QTRY_COMPARE_WITH_TIMEOUT(shownKeyCount(keyboard, dir.filePath("shown.vxl")), keys, kTimeoutMs);
        // No message box: the editor's window is the active one.
        QVERIFY(x.ping(mainWindow));
        QCOMPARE(x.activeWindow(), mainWindow);

        QVERIFY2(editor.chooseFromMenu('a', 'p'), qPrintable(editor.errorString()));
        QTRY_COMPARE_WITH_TIMEOUT(embeddedKeyboard(), qint64(0), kTimeoutMs);
        QVERIFY2(editor.close(), qPrintable(editor.errorString()));
    }

    void tryThenStop()
    {
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        QTemporaryDir dir;
        const QString file = dir.filePath("layout.vxl");
        const int keysBefore = writeDemoLayoutKeys(file);
        QVERIFY(keysBefore > 0);

        // The editor's temporary files go to a folder of this test's own: tests that run at the same time
        // write theirs too.
        QTemporaryDir temporaryFolder;
        QVERIFY(temporaryFolder.isValid());
        qputenv("TMPDIR", QFile::encodeName(temporaryFolder.path()));

        XConnection x;
        QVERIFY(x.isOpen());
        VexeditSession editor(x);
        QVERIFY2(editor.start(file), qPrintable(editor.errorString()));
        const XWindow mainWindow = editor.mainWindow();

        // An edit ("Taste hinzufügen"), then F9: a keyboard comes up with the edited layout.
        QVERIFY(x.tapKeysym(XK_Insert));
        QVERIFY(x.ping(mainWindow));
        QVERIFY(x.tapKeysym(XK_F9));
        qint64 keyboard = 0;
        QTRY_VERIFY_WITH_TIMEOUT((keyboard = embeddedKeyboard()) != 0, kTimeoutMs);
        XWindow keyboardWindow = 0;
        QVERIFY(QTest::qWaitFor(
            [&] {
                return (keyboardWindow = x.findWindow(keyboard, "vexpad", QString())) != 0;
            },
            kTimeoutMs));
        const QString shown = dir.filePath("shown.vxl");
        const auto shownKeys = [&] {
            return shownKeyCount(keyboard, shown);
        };
        QTRY_COMPARE_WITH_TIMEOUT(shownKeys(), keysBefore + 1, kTimeoutMs);
        QVERIFY(x.isViewable(keyboardWindow));
        QCOMPARE(titleBarHeight(x, keyboardWindow), 0L); // without "Orvex mit Systemleiste"
        // The layout went to the keyboard through a temporary file that is gone again.
        QCOMPARE(QDir(temporaryFolder.path()).entryList({QStringLiteral("oxexec*")}), QStringList());

        // "Orvex stoppen" (Aktionen): the keyboard started for the editor ends.
        QVERIFY2(editor.chooseFromMenu('a', 'p'), qPrintable(editor.errorString()));
        QTRY_COMPARE_WITH_TIMEOUT(embeddedKeyboard(), qint64(0), kTimeoutMs);

        // "Orvex mit Systemleiste" (Einstellungen), then F9 again in the same session: the keyboard the bus
        // starts has a title bar from the window manager, and the editor keeps the focus.
        QVERIFY2(editor.chooseFromMenu('e', 'o'), qPrintable(editor.errorString()));
        QVERIFY2(editor.waitUntilActive(), qPrintable(editor.errorString()));
        QVERIFY(x.tapKeysym(XK_F9));
        QTRY_VERIFY_WITH_TIMEOUT((keyboard = embeddedKeyboard()) != 0, kTimeoutMs);
        // The window may be made again on its way (the title bar is a new window for Qt): one look that
        // finds it with its title bar counts, and the title bar ends on the screen (the layout places the
        // keyboard's outer corner at the top left).
        QVERIFY(QTest::qWaitFor(
            [&] {
                keyboardWindow = x.findWindow(keyboard, "vexpad", QString());
                return keyboardWindow && titleBarHeight(x, keyboardWindow) > 0
                       && x.geometry(keyboardWindow).top() - titleBarHeight(x, keyboardWindow) == 0;
            },
            kTimeoutMs));
        QTRY_COMPARE_WITH_TIMEOUT(shownKeys(), keysBefore + 1, kTimeoutMs);
        QCOMPARE(x.activeWindow(), mainWindow);
        QVERIFY2(editor.chooseFromMenu('a', 'p'), qPrintable(editor.errorString()));
        QTRY_COMPARE_WITH_TIMEOUT(embeddedKeyboard(), qint64(0), kTimeoutMs);

        // Closed without saving ("&Nein").
        QVERIFY2(editor.close('n'), qPrintable(editor.errorString()));
    }
};

QTEST_GUILESS_MAIN(TestVexeditTryLayout)
#include "TestVexeditTryLayout.moc"
