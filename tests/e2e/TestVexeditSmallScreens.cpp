// The real vexedit under Xvfb and openbox on small screens (the test runs once per screen size, see
// tests/e2e/CMakeLists.txt): at the first start its three windows fit the screen, none over another, and
// every tool bar command shows; and every kind of dialog comes up above both tool windows, which stay
// on top of everything else, in the X server's stacking order and on the screen, with the tool windows
// standing over the middle of the main window where the dialogs come up.
#include "E2eHarness.h"
#include "EditorTwin.h"
#include "FileBytes.h"
#include "PlacedWindow.h"
#include "VexeditSession.h"
#include "editor/EditorDialogsFake.h"
#include "editor/TMainForm.h"
#include "editor/inspector/TLayoutOptionsPage.h"
#include "persistence/IniFile.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace vexedit;
using namespace e2e;

namespace {

const QString kMainTitle = QStringLiteral("Formwright für Orvex");
const QStringList kToolTitles{QStringLiteral("Tasten-Inspektor"), QStringLiteral("Tasten-Struktur")};
constexpr unsigned long XK_F1 = 0xffbe;

QString settingsFile()
{
    return IniFile::userFile(QStringLiteral("KwOrvexFormwright"));
}

QString describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// How a dialog is opened in the program: by its command's keys, after a key was made the active key
// (the key commands do nothing without one), or on the page "Layout-Eigenschaften".
enum class Opener
{
    NewLayout,
    Open,
    About,
    KeyType,
    KeyColor,
    InternalPicture,
    UniCodeKey,
    KeyFont,
    BackgroundColor,
    SaveQuestion,
};

} // namespace

Q_DECLARE_METATYPE(Opener)

class TestVexeditSmallScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        XConnection x;
        QVERIFY(x.isOpen());
        qInfo("screen %dx%d", x.screenSize().width(), x.screenSize().height());
    }

    void init()
    {
        QFile::remove(settingsFile());
    }

    // The first start (no settings) on this screen: the windows lie on it whole and side by side, so that
    // no tool window covers the page tabs, the keys, the tool bars or the menus; the tool windows keep a
    // size to work in; every command of the tool bars shows at the main window's size (the twin, started
    // alike on the same screen and laid out at that size, tells), none behind a bar's "»".
    void firstStartFitsTheScreen()
    {
        QTemporaryDir dir;
        XConnection x;
        QVERIFY(x.isOpen());
        VexeditSession editor(x);
        QVERIFY2(editor.start(QString(), dir.path()), qPrintable(editor.errorString()));
        const XWindow mainWindow = editor.mainWindow();
        QList<XWindow> windows{mainWindow};
        for (const QString& title : kToolTitles) {
            XWindow window = 0;
            QTRY_VERIFY_WITH_TIMEOUT((window = x.findWindow(editor.pid(), "vexedit", title)) != 0, 10000);
            windows << window;
        }
        for (XWindow window : windows)
            QVERIFY(waitUntilPlaced(x, window, mainWindow));
        const QRect screen(QPoint(0, 0), x.screenSize());
        QList<QRect> frames;
        for (XWindow window : windows)
            frames << x.geometry(x.topLevelOf(window));
        const QStringList titles = QStringList{kMainTitle} + kToolTitles;
        for (qsizetype i = 0; i < frames.size(); ++i) {
            QVERIFY2(screen.contains(frames[i]), qPrintable(titles[i] + u' ' + describe(frames[i])));
            for (qsizetype j = i + 1; j < frames.size(); ++j)
                QVERIFY2(
                    !frames[i].intersects(frames[j]),
                    qPrintable(titles[i] + u' ' + describe(frames[i]) + u'/' + titles[j] + u' ' + describe(frames[j])));
        }
        // Room to work in: the inspector's two columns, the tree and its buttons.
        for (XWindow window : windows.mid(1)) {
            const QRect client = x.geometry(window);
            QVERIFY2(client.width() >= 210 && client.height() >= 150, qPrintable(describe(client)));
        }

        EditorDialogsFake twinDialogs;
        TMainForm twin(twinDialogs, {});
        twin.ShowSplash = false;
        keepOffScreen(twin);
        twin.show();
        resizeLike(x, mainWindow, &twin);
        QCOMPARE(twin.size(), x.geometry(mainWindow).size());
        for (QToolBar* bar : twin.findChildren<QToolBar*>()) {
            for (QAction* action : bar->actions()) {
                const QWidget* button = bar->widgetForAction(action);
                QVERIFY2(button && button->isVisible(),
                         qPrintable(QStringLiteral("%1: bar %2 of %3, window %4")
                                        .arg(action->text())
                                        .arg(bar->width())
                                        .arg(bar->sizeHint().width())
                                        .arg(twin.width())));
            }
        }
        QVERIFY2(editor.close(), qPrintable(editor.errorString()));
    }

    void dialogsStandAboveToolWindows_data()
    {
        QTest::addColumn<Opener>("opener");
        QTest::addColumn<QString>("title");
        // clang-format off
        QTest::newRow("Neu...")                     << Opener::NewLayout       << "Neues Tastaturlayout erstellen";
        QTest::newRow("Öffnen... (F1)")             << Opener::Open            << "Layoutdatei als Projekt öffnen";
        QTest::newRow("Informationen (Strg+A)")     << Opener::About           << "Informationen";
        QTest::newRow("Tastentyp wählen (F3)")      << Opener::KeyType         << "Tastentyp wählen";
        QTest::newRow("Farbe wählen (F4)")          << Opener::KeyColor        << QString();
        QTest::newRow("Internes Bild wählen (F7)")  << Opener::InternalPicture << "Internes Bild wählen";
        QTest::newRow("UniCode-Taste erstellen")    << Opener::UniCodeKey      << "Unicode ID wählen";
        QTest::newRow("Schrift wählen")             << Opener::KeyFont         << QString();
        QTest::newRow("Hintergrundfarbe")           << Opener::BackgroundColor << QString();
        QTest::newRow("Änderungen speichern?")      << Opener::SaveQuestion    << "Formwright für Kw Orvex";
        // clang-format on
    }

    void dialogsStandAboveToolWindows()
    {
        QFETCH(Opener, opener);
        QFETCH(QString, title);
        XConnection x;
        QVERIFY(x.isOpen());
        const QSize size = x.screenSize();
        // The main window on the whole screen, both tool windows over its middle, where a dialog centred
        // on it comes up; its left edge (the key (1,1), the page tabs) and right edge (the background
        // colour's button) are left free.
        const int mainWidth = size.width() - 40;
        const int mainHeight = size.height() - 60;
        const QByteArray settings =
            QStringLiteral("[MainApplication]\r\nMainWindowLeft=0\r\nMainWindowTop=0\r\n"
                           "MainWindowWidth=%1\r\nMainWindowHeight=%2\r\n"
                           "[KeyInspector]\r\nKeyInspectorFormLeft=%3\r\nKeyInspectorFormTop=40\r\n"
                           "KeyInspectorFormWidth=260\r\nKeyInspectorFormHeight=%4\r\n"
                           "[KeyStructure]\r\nKeyStructureFormLeft=%5\r\nKeyStructureFormTop=%6\r\n"
                           "KeyStructureFormWidth=277\r\nKeyStructureFormHeight=263\r\n")
                .arg(mainWidth)
                .arg(mainHeight)
                .arg(size.width() / 2 - 40)
                .arg(size.height() - 150)
                .arg(size.width() / 2 - 200)
                .arg(size.height() / 2)
                .toLatin1();
        QVERIFY(QDir().mkpath(QFileInfo(settingsFile()).absolutePath()));
        QVERIFY(writeBytes(settingsFile(), settings));

        QTemporaryDir dir;
        EditorDialogsFake twinDialogs;
        TMainForm twin(twinDialogs, {});
        twin.ShowSplash = false;
        keepOffScreen(twin);
        twin.show();
        VexeditSession editor(x);
        QVERIFY2(editor.start(QString(), dir.path()), qPrintable(editor.errorString()));
        const XWindow mainWindow = editor.mainWindow();
        QList<XWindow> toolWindows;
        for (const QString& toolTitle : kToolTitles) {
            XWindow window = 0;
            QTRY_VERIFY_WITH_TIMEOUT((window = x.findWindow(editor.pid(), "vexedit", toolTitle)) != 0, 10000);
            toolWindows << window;
        }
        QVERIFY(waitUntilPlaced(x, mainWindow));
        resizeLike(x, mainWindow, &twin);

        // Key (1,1) at the left, clear of the tool windows, for the commands that act on a key.
        const auto activateKey = [&] {
            return clickBoth(x, mainWindow, mainWindow, keyButton(twin, 1, 1));
        };
        switch (opener) {
        case Opener::NewLayout:
            QVERIFY2(editor.chooseFromMenu('d', 'n'), qPrintable(editor.errorString()));
            break;
        case Opener::Open:
            QVERIFY(x.tapKeysym(XK_F1));
            break;
        case Opener::About:
            QVERIFY(x.tapKeysymWith(XK_Control_L, 'a'));
            break;
        case Opener::KeyType:
            QVERIFY(activateKey());
            QVERIFY(x.tapKeysym(XK_F3));
            break;
        case Opener::KeyColor:
            QVERIFY(activateKey());
            QVERIFY(x.tapKeysym(XK_F4));
            break;
        case Opener::InternalPicture:
            QVERIFY(activateKey());
            QVERIFY(x.tapKeysym(XK_F7));
            break;
        case Opener::UniCodeKey:
            QVERIFY(activateKey());
            QVERIFY2(editor.chooseFromMenu('a', "au"), qPrintable(editor.errorString()));
            break;
        case Opener::KeyFont:
            QVERIFY(activateKey());
            QVERIFY2(editor.chooseFromMenu('a', "ass"), qPrintable(editor.errorString()));
            break;
        case Opener::BackgroundColor: {
            QTabBar* pages = twin.findChild<QTabWidget*>(QStringLiteral("MainPageControl"))->tabBar();
            QVERIFY(clickBoth(x, mainWindow, mainWindow, pages, pages->tabRect(1).center()));
            resizeLike(x, mainWindow, &twin);
            // The twin's button is clicked too: its dialog is not to open in this process.
            twin.LayoutOptionsPage()->ChooseColor = [](TColor) {
                return std::optional<TColor>();
            };
            QVERIFY(clickBoth(x, mainWindow, mainWindow, twin.findChild<QWidget*>(QStringLiteral("BKColorButton"))));
            break;
        }
        case Opener::SaveQuestion:
            // A change (Aktionen > Tasten > "Taste hinzufügen"), then the close box.
            QVERIFY(activateKey());
            QVERIFY2(editor.chooseFromMenu('a', "ah"), qPrintable(editor.errorString()));
            QVERIFY(x.closeWindow(mainWindow));
            break;
        }

        XWindow dialog = 0;
        QTRY_VERIFY_WITH_TIMEOUT((dialog = x.activeWindow()) != 0 && dialog != mainWindow
                                     && !toolWindows.contains(dialog) && (title.isEmpty() || x.title(dialog) == title),
                                 10000);
        QVERIFY(x.ping(dialog));
        QVERIFY(x.waitUntilWindowManagerIdle());
        const XWindow dialogFrame = x.topLevelOf(dialog);
        const QList<XWindow> stacked = x.topLevelsBottomToTop();
        for (qsizetype i = 0; i < toolWindows.size(); ++i) {
            const XWindow frame = x.topLevelOf(toolWindows[i]);
            QVERIFY2(stacked.indexOf(dialogFrame) > stacked.indexOf(frame),
                     qPrintable(QStringLiteral("\"%1\" below \"%2\"").arg(x.title(dialog), kToolTitles[i])));
        }
        // And so nothing covers it: its middle and its corners show (those on the screen).
        const QRect box = x.geometry(dialogFrame).adjusted(2, 2, -2, -2) & QRect(QPoint(0, 0), size);
        for (const QPoint& point : {box.center(), box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
            QVERIFY2(x.topLevelAt(point) == dialogFrame,
                     qPrintable(QStringLiteral("(%1,%2) of %3").arg(point.x()).arg(point.y()).arg(describe(box))));

        QVERIFY(x.tapKeysym(XK_Escape));
        if (opener == Opener::SaveQuestion) {
            // "Abbrechen": the editor stays, with its change; closed without saving.
            QVERIFY2(editor.waitUntilActive(), qPrintable(editor.errorString()));
            QVERIFY2(editor.close('n'), qPrintable(editor.errorString()));
            return;
        }
        QVERIFY2(editor.waitUntilActive(), qPrintable(editor.errorString()));
        QVERIFY2(editor.close(), qPrintable(editor.errorString()));
    }
};

QTEST_MAIN(TestVexeditSmallScreens)
#include "TestVexeditSmallScreens.moc"
