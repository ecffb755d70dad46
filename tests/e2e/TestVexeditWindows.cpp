// The real vexedit's windows under Xvfb and openbox: "jetzt Einstellungen speichern" and a start
// afterwards put the main window and both tool windows back where they were, frame and all, however
// often it is done; bounds in the settings file that would put a window, or its title bar, off the
// screen give a window that lies on it whole.
#include "E2eHarness.h"
#include "FileBytes.h"
#include "VexeditSession.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace e2e;

namespace {

const QString kMainTitle = QStringLiteral("Formwright für Orvex");
const QStringList kTitles{kMainTitle, QStringLiteral("Tasten-Inspektor"), QStringLiteral("Tasten-Struktur")};

QString settingsFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("KwOrvexFormwright.ini"));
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

// True once every window is shown with its frame from the window manager, and stays so for a moment
// (the editor may place a window again once it knows its frame).
bool settled(const XConnection& x, qint64 pid, QList<QRect>& last)
{
    const QList<QRect> now = frames(x, pid);
    for (const QString& title : kTitles) {
        const XWindow window = x.findWindow(pid, "vexedit", title);
        if (!window || x.topLevelOf(window) == window)
            return false;
    }
    const bool same = now == last;
    last = now;
    return same;
}

QList<QRect> settledFrames(const XConnection& x, VexeditSession& editor)
{
    QList<QRect> last;
    // Each look pings the editor: it answers once it has handled what the window manager told it. Frames
    // that never settle are compared as last seen, which the caller's comparison then reports.
    (void)QTest::qWaitFor(
        [&] {
            x.ping(editor.mainWindow());
            return settled(x, editor.pid(), last);
        },
        10000);
    return last;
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

    // Saved, started again, saved again: the windows stay where they are, and so do the numbers.
    void savedFramesComeBack()
    {
        QTemporaryDir dir;
        XConnection x;
        QVERIFY(x.isOpen());
        QList<QRect> first;
        QList<QVariant> firstValues;
        for (int round = 0; round < 3; ++round) {
            VexeditSession editor(x);
            QVERIFY2(editor.start(QString(), dir.path()), qPrintable(editor.errorString()));
            const QList<QRect> shown = settledFrames(x, editor);
            QVERIFY2(editor.chooseFromMenu('e', 'j'), qPrintable(editor.errorString()));
            QTRY_VERIFY(QFileInfo::exists(settingsFile()));
            QSettings settings(settingsFile(), QSettings::IniFormat);
            const QList<QVariant> values{settings.value("MainApplication/MainWindowLeft"),
                                         settings.value("MainApplication/MainWindowTop"),
                                         settings.value("KeyInspector/KeyInspectorFormTop"),
                                         settings.value("KeyStructure/KeyStructureFormTop")};
            QVERIFY2(editor.close(), qPrintable(editor.errorString()));
            if (round == 0) {
                first = shown;
                firstValues = values;
                continue;
            }
            QCOMPARE(shown, first);
            QCOMPARE(values, firstValues);
        }
        // The frames are where the values say: the outer corner.
        QCOMPARE(first[0].topLeft(), QPoint(firstValues[0].toInt(), firstValues[1].toInt()));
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
        const QList<QRect> shown = settledFrames(x, editor);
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
