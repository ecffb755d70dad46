// The real vexedit's windows under Xvfb and openbox: "jetzt Einstellungen speichern" and a start
// afterwards put the main window and both tool windows back where they were, frame and all, however
// often it is done and however late the window manager frames them; bounds in the settings file that
// would put a window, or its title bar, off the screen give a window that lies on it whole; at the first
// start the tool windows leave the main window's title and menus free.
#include "E2eHarness.h"
#include "FileBytes.h"
#include "PlacedWindow.h"
#include "VexeditSession.h"
#include "WindowManagerHold.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace e2e;

namespace {

const QString kMainTitle = QStringLiteral("Formwright für Orvex");
const QStringList kTitles{kMainTitle, QStringLiteral("Tasten-Inspektor"), QStringLiteral("Tasten-Struktur")};
// The settings' names of each window's outer corner, in kTitles' order.
const QList<std::pair<QString, QString>> kCorners{
    {QStringLiteral("MainApplication/MainWindowLeft"), QStringLiteral("MainApplication/MainWindowTop")},
    {QStringLiteral("KeyInspector/KeyInspectorFormLeft"), QStringLiteral("KeyInspector/KeyInspectorFormTop")},
    {QStringLiteral("KeyStructure/KeyStructureFormLeft"), QStringLiteral("KeyStructure/KeyStructureFormTop")},
};

QString settingsFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("KwOrvexFormwright.ini"));
}

// The outer corner of each window as the settings file keeps it, in kTitles' order.
QList<QPoint> savedCorners()
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    QList<QPoint> corners;
    for (const auto& [left, top] : kCorners)
        corners << QPoint(settings.value(left, -1).toInt(), settings.value(top, -1).toInt());
    return corners;
}

// The outer rectangle (frame included) of each of the editor's three windows, in kTitles' order; an
// empty rectangle for a window not shown.
QList<QRect> frames(const XConnection& x, qint64 pid)
{
    QList<QRect> result;
    for (const QString& title : kTitles)
        result << x.geometry(x.topLevelOf(x.findWindow(pid, "vexedit", title)));
    return result;
}

// The frames once the editor has placed its windows for good (PlacedWindow.h): every window shown in
// the window manager's frame, and the editor's placements once the frames are known carried out.
QList<QRect> placedFrames(const XConnection& x, VexeditSession& editor)
{
    (void)QTest::qWaitFor(
        [&] {
            for (const QString& title : kTitles) {
                const XWindow window = x.findWindow(editor.pid(), "vexedit", title);
                if (!window || x.topLevelOf(window) == window)
                    return false;
            }
            return true;
        },
        20000);
    // One program, one event queue: the main window's answers cover the tool windows' events.
    (void)waitUntilPlaced(x, x.findWindow(editor.pid(), "vexedit", kMainTitle));
    return frames(x, editor.pid());
}

QList<QPoint> corners(const QList<QRect>& frames)
{
    QList<QPoint> result;
    for (const QRect& frame : frames)
        result << frame.topLeft();
    return result;
}

} // namespace

class TestVexeditWindows : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QFile::remove(settingsFile());
    }

    // Saved, started again, saved again: the windows stay where they are, and so do the numbers; each
    // window's frame is where the numbers say (its outer corner).
    void savedFramesComeBack()
    {
        QTemporaryDir dir;
        XConnection x;
        QVERIFY(x.isOpen());
        QList<QRect> first;
        QList<QPoint> firstCorners;
        for (int round = 0; round < 3; ++round) {
            VexeditSession editor(x);
            QVERIFY2(editor.start(QString(), dir.path()), qPrintable(editor.errorString()));
            const QList<QRect> shown = placedFrames(x, editor);
            QVERIFY2(editor.chooseFromMenu('e', 'j'), qPrintable(editor.errorString()));
            QTRY_VERIFY(QFileInfo::exists(settingsFile()));
            const QList<QPoint> saved = savedCorners();
            QVERIFY2(editor.close(), qPrintable(editor.errorString()));
            QCOMPARE(corners(shown), saved);
            if (round == 0) {
                first = shown;
                firstCorners = saved;
                continue;
            }
            QCOMPARE(shown, first);
            QCOMPARE(saved, firstCorners);
        }
    }

    // A window manager that frames the windows only seconds after the editor has shown them (a loaded
    // machine's): each window is placed with its frame all the same, at its saved corner, and saved
    // again unchanged.
    void windowManagerFramingLate()
    {
        QVERIFY(QDir().mkpath(QFileInfo(settingsFile()).absolutePath()));
        QVERIFY(writeBytes(settingsFile(),
                           "[MainApplication]\nMainWindowLeft=300\nMainWindowTop=247\n"
                           "[KeyInspector]\nKeyInspectorFormLeft=20\nKeyInspectorFormTop=500\n"
                           "[KeyStructure]\nKeyStructureFormLeft=990\nKeyStructureFormTop=30\n"));
        const QList<QPoint> wanted = savedCorners();
        QTemporaryDir dir;
        XConnection x;
        QVERIFY(x.isOpen());
        VexeditSession editor(x);
        {
            WindowManagerHold late;
            QVERIFY(late.isHeld());
            QVERIFY2(editor.launch(QString(), dir.path()), qPrintable(editor.errorString()));
            QVERIFY(WindowManagerHold::waitForWindowOf(editor.pid()));
            // How late the window manager is: the condition under test, not a wait for the editor.
            QTest::qWait(3000);
        }
        QVERIFY2(editor.waitUntilStarted(), qPrintable(editor.errorString()));
        QCOMPARE(corners(placedFrames(x, editor)), wanted);
        QVERIFY2(editor.chooseFromMenu('e', 'j'), qPrintable(editor.errorString()));
        QTRY_COMPARE(savedCorners(), wanted);
        QVERIFY2(editor.close(), qPrintable(editor.errorString()));
    }

    // At the first start (no settings), a tool window whose default place would cover the main window's
    // title bar or menu bar goes beside the main window where the screen has room for it (made narrower
    // if need be), else below the menu bar.
    void firstStartLeavesTheMenusFree_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("beside");
        // clang-format off
        // The main window right of the inspector and the structure window below it.
        QTest::newRow("no settings")         << QByteArray() << true;
        // Room left of the main window for the whole inspector (422 columns with its frame).
        QTest::newRow("room beside")         << QByteArray("[MainApplication]\nMainWindowLeft=424\n") << true;
        // clang-format on
    }

    void firstStartLeavesTheMenusFree()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, beside);
        if (!ini.isEmpty()) {
            QVERIFY(QDir().mkpath(QFileInfo(settingsFile()).absolutePath()));
            QVERIFY(writeBytes(settingsFile(), ini));
        }
        QTemporaryDir dir;
        XConnection x;
        QVERIFY(x.isOpen());
        VexeditSession editor(x);
        QVERIFY2(editor.start(QString(), dir.path()), qPrintable(editor.errorString()));
        const QList<QRect> shown = placedFrames(x, editor);
        const QRect main = shown[0];
        const QRect client = x.geometry(editor.mainWindow());
        // The title bar and the menu bar (the titles of the menus "Datei" and "Aktionen" lie in its first
        // 15 rows).
        const QRect titleAndMenus(main.left(), main.top(), main.width(), client.top() + 15 - main.top());
        const QRect screen(QPoint(0, 0), x.screenSize());
        for (qsizetype i = 1; i < shown.size(); ++i) {
            const QString where = QStringLiteral("%1 at %2,%3 %4x%5, main window at %6,%7 %8x%9")
                                      .arg(kTitles[i])
                                      .arg(shown[i].x())
                                      .arg(shown[i].y())
                                      .arg(shown[i].width())
                                      .arg(shown[i].height())
                                      .arg(main.x())
                                      .arg(main.y())
                                      .arg(main.width())
                                      .arg(main.height());
            QVERIFY2(!shown[i].intersects(titleAndMenus), qPrintable(where));
            QVERIFY2(screen.contains(shown[i]), qPrintable(where));
        }
        // Where the screen has room beside the main window, the inspector goes there.
        QCOMPARE(!shown[1].intersects(QRect(main.left(), 0, main.width(), screen.height())), beside);
        // On this screen (1280 x 1024) at the inspector's full width (420 columns inside its frame), every
        // label readable; and nothing of the editor covers anything else of it.
        if (ini.isEmpty()) {
            QVERIFY2(shown[1].width() >= 420, qPrintable(QStringLiteral("%1 columns").arg(shown[1].width())));
            for (qsizetype i = 0; i < shown.size(); ++i) {
                for (qsizetype j = i + 1; j < shown.size(); ++j)
                    QVERIFY2(!shown[i].intersects(shown[j]), qPrintable(kTitles[i] + u'/' + kTitles[j]));
            }
        }
        QVERIFY2(editor.close(), qPrintable(editor.errorString()));
    }

    // A tool window the user has moved, hidden (F11) and shown again stays where he put it.
    void movedToolWindowStaysWhenShownAgain()
    {
        QTemporaryDir dir;
        XConnection x;
        QVERIFY(x.isOpen());
        VexeditSession editor(x);
        QVERIFY2(editor.start(QString(), dir.path()), qPrintable(editor.errorString()));
        (void)placedFrames(x, editor);
        const XWindow inspector = x.findWindow(editor.pid(), "vexedit", kTitles[1]);
        const QPoint moved(700, 500);
        QVERIFY(moveByWindowManager(x, inspector, moved));
        constexpr unsigned long kF11 = 0xffc8;
        for (int i = 0; i < 2; ++i) {
            QVERIFY2(editor.waitUntilActive(), qPrintable(editor.errorString()));
            QVERIFY(x.tapKeysym(kF11));
            QTRY_COMPARE(x.findWindow(editor.pid(), "vexedit", kTitles[1]) != 0, i == 1);
        }
        QCOMPARE(placedFrames(x, editor)[1].topLeft(), moved);
        QVERIFY2(editor.chooseFromMenu('e', 'j'), qPrintable(editor.errorString()));
        QTRY_COMPARE(savedCorners()[1], moved);
        QVERIFY2(editor.close(), qPrintable(editor.errorString()));
    }

    void restoredWindowsStayOnTheScreen_data()
    {
        QTest::addColumn<QByteArray>("ini");
        // clang-format off
        QTest::newRow("main window above the screen")
            << QByteArray("[MainApplication]\nMainWindowTop=-500\n");
        QTest::newRow("main window at the very top")
            << QByteArray("[MainApplication]\nMainWindowTop=0\nMainWindowLeft=0\n");
        QTest::newRow("structure window taller than the screen")
            << QByteArray("[KeyStructure]\nKeyStructureFormHeight=100000\n");
        QTest::newRow("inspector left of and below the screen")
            << QByteArray("[KeyInspector]\nKeyInspectorFormLeft=-300\nKeyInspectorFormTop=5000\n");
        QTest::newRow("main window wider and taller than the screen")
            << QByteArray("[MainApplication]\nMainWindowWidth=9000\nMainWindowHeight=9000\n");
        // clang-format on
    }

    void restoredWindowsStayOnTheScreen()
    {
        QFETCH(QByteArray, ini);
        QVERIFY(QDir().mkpath(QFileInfo(settingsFile()).absolutePath()));
        QVERIFY(writeBytes(settingsFile(), ini));
        QTemporaryDir dir;
        XConnection x;
        QVERIFY(x.isOpen());
        VexeditSession editor(x);
        QVERIFY2(editor.start(QString(), dir.path()), qPrintable(editor.errorString()));
        const QRect screen(QPoint(0, 0), x.screenSize());
        const QList<QRect> shown = placedFrames(x, editor);
        for (qsizetype i = 0; i < shown.size(); ++i)
            QVERIFY2(screen.contains(shown[i]),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                                    .arg(kTitles[i])
                                    .arg(shown[i].x())
                                    .arg(shown[i].y())
                                    .arg(shown[i].width())
                                    .arg(shown[i].height())));
        QVERIFY2(editor.close(), qPrintable(editor.errorString()));
    }
};

QTEST_GUILESS_MAIN(TestVexeditWindows)
#include "TestVexeditWindows.moc"
