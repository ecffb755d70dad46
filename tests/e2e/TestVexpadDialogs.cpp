// The keyboard's dialogs as the desktop stacks them (openbox, real pointer clicks and key presses):
// each one opens above every other window of the keyboard ("erster Start", "Aktionen", the keyboard
// itself), centred on the screen and drawn (while "erster Start" is open too), whether a click in the
// action window or a client over the automation interface opened it. "Aktionen", worked with the mouse
// alone, leaves the focus with the program typed into; the others take it, and give it back when they
// close.
#include "E2eHarness.h"
#include "FileBytes.h"
#include "KeyTargetProcess.h"
#include "PlacedWindow.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace e2e;

namespace {

const QString kVexpad = QStringLiteral(ORVEX_BIN_DIR "/vexpad");
constexpr int kTimeoutMs = 10000;

// The action window's buttons: 217 by 22 pixels at the left 8, by their top.
QPoint actionButton(int top)
{
    return {8 + 217 / 2, top + 11};
}
constexpr int kInformationen = 8;
constexpr int kLayoutLaden = 32;
constexpr int kPlugIns = 120;

constexpr unsigned long kReturn = 0xff0d;
constexpr unsigned long kEscape = 0xff1b;
constexpr unsigned long kControl = 0xffe3; // Control_L
constexpr unsigned long kLetterA = 0x61;

} // namespace

class TestVexpadDialogs : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<KeyboardSession> m_session;

    const XConnection& x() const
    {
        return m_session->x();
    }
    qint64 pid() const
    {
        return m_session->vexpad().processId();
    }
    XWindow titled(const QString& title) const
    {
        return x().findWindow(pid(), "vexpad", title);
    }
    XWindow target() const
    {
        return m_session->target().window();
    }

    // Started with the target program in front; "erster Start" has come up over the keyboard.
    bool start()
    {
        if (!startSession(m_session, kVexpad, {}))
            return false;
        return QTest::qWaitFor(
            [this] {
                return m_session->window("frmStartUpInfo") != 0;
            },
            kTimeoutMs);
    }

    // Where the window is once the keyboard has placed it (PlacedWindow.h); empty when not shown.
    QRect settled(XWindow w) const
    {
        return placedGeometry(x(), w, kTimeoutMs);
    }

    // The outer bounds of a window: its frame's, where the window manager draws one.
    QRect outer(XWindow w) const
    {
        const QRect client = settled(w);
        const QList<long> frame = x().cardinals(w, "_NET_FRAME_EXTENTS"); // left, right, top, bottom
        if (frame.size() != 4)
            return client;
        return client.marginsAdded(QMargins(int(frame[0]), int(frame[2]), int(frame[1]), int(frame[3])));
    }

    // Empty when w lies above each of the others in the window manager's stacking order, the others that
    // are not shown counting for nothing; otherwise what lies above it.
    QString aboveAll(XWindow w, const QList<XWindow>& others) const
    {
        const QList<XWindow> order = x().stackingOrder();
        const qsizetype at = order.indexOf(w);
        if (at < 0)
            return QStringLiteral("not stacked");
        QStringList over;
        for (XWindow other : others) {
            if (other && other != w && order.indexOf(other) > at)
                over << x().title(other);
        }
        return over.join(QStringLiteral(", "));
    }

    // Empty when the window is centred on the screen (its frame included; the first time a window is
    // shown its frame is not known yet and may shift it by its own size); otherwise where it is.
    QString centring(XWindow w) const
    {
        const QRect bounds = outer(w);
        const QRect client = x().geometry(w);
        const QPoint screenCentre = QRect(QPoint(0, 0), x().screenSize()).center();
        const QPoint off = bounds.center() - screenCentre;
        const int slackX = bounds.width() - client.width() + 1;
        const int slackY = bounds.height() - client.height() + 1;
        if (std::abs(off.x()) <= slackX && std::abs(off.y()) <= slackY)
            return {};
        return QStringLiteral("%1,%2 %3x%4").arg(bounds.x()).arg(bounds.y()).arg(bounds.width()).arg(bounds.height());
    }

    // Whether a dialog takes the focus when it opens, or leaves it with the program typed into.
    enum class Focus
    {
        Takes,
        Leaves,
    };

    // Checks that the dialog is in front of the keyboard's other windows, centred, drawn, and active or
    // not as focus says.
    void checkInFront(XWindow dialog, const QList<XWindow>& others, Focus focus = Focus::Takes)
    {
        QVERIFY(dialog != 0);
        QVERIFY(settled(dialog).isValid());
        // Drawn: not one colour all over, as a window is that was mapped and never painted.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                bool uniform = true;
                return !x().pixelHash(dialog, &uniform).isEmpty() && !uniform;
            }(),
            kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(aboveAll(dialog, others), QString(), kTimeoutMs);
        if (focus == Focus::Takes) {
            QTRY_COMPARE_WITH_TIMEOUT(x().activeWindow(), dialog, kTimeoutMs);
        } else {
            // Once the window manager has handled the map, which is when it would give the focus.
            QVERIFY(x().waitUntilWindowManagerIdle());
            QCOMPARE(x().activeWindow(), target());
        }
        QTRY_COMPARE_WITH_TIMEOUT(centring(dialog), QString(), kTimeoutMs);
        // Activated by the keyboard itself, not by the window manager's grace.
        QVERIFY2(!m_session->vexpad().standardError().contains(QStringLiteral("not activated")),
                 qPrintable(m_session->vexpad().standardError()));
    }

    // Types a path into a file dialog's name field and confirms it. The name field completes what is
    // typed from the folder's entries in a list of its own; on a busy machine a Return can reach that
    // list while it still shows a folder of the path, which then only opens that folder and empties the
    // field. As a user would, the path is then typed once more over whatever the field holds. True once
    // the dialog has gone.
    bool chooseFile(XWindow dialog, const QString& path)
    {
        const auto confirm = [&] {
            return x().typeText(QFile::encodeName(path)) && x().tapKeysym(kReturn);
        };
        if (!confirm())
            return false;
        QElapsedTimer sinceReturn;
        sinceReturn.start();
        return QTest::qWaitFor(
            [&] {
                if (!x().isViewable(dialog))
                    return true;
                if (sinceReturn.elapsed() > 2000 && x().activeWindow() == dialog) {
                    x().tapKeysymWith(kControl, kLetterA); // the field's whole text, typed over
                    confirm();
                    sinceReturn.start();
                }
                return false;
            },
            kTimeoutMs * 2);
    }

    // A real click at a point of a window's client area, handled before this returns.
    void clickIn(XWindow w, QPoint offset, int button = 1)
    {
        const QRect g = settled(w);
        QVERIFY(g.isValid());
        x().click(g.topLeft() + offset, button);
        QVERIFY(x().waitUntilPointerFree());
        QVERIFY(x().ping(w));
    }

    XWindow openActions()
    {
        const XWindow keyboard = m_session->vexpad().window();
        const QRect g = x().geometry(keyboard);
        // A right click on the down button.
        x().click(g.topLeft() + QPoint(VexpadProcess::SideBarWidth / 2, g.height() * 5 / 6), 3);
        (void)QTest::qWaitFor(
            [this] {
                return m_session->window("frmActions") != 0;
            },
            kTimeoutMs);
        return m_session->window("frmActions");
    }

    // Clicks a button of the action window until the window it opens is there: on a loaded server
    // openbox now and then swallows the first click on a freshly mapped dialog, as a user sees it.
    XWindow openFromActions(XWindow actions, int buttonTop, const QString& title)
    {
        for (int attempt = 0; attempt < 3 && titled(title) == 0; ++attempt) {
            clickIn(actions, actionButton(buttonTop));
            (void)QTest::qWaitFor(
                [&] {
                    return titled(title) != 0;
                },
                4000);
        }
        return titled(title);
    }

private slots:
    void cleanup()
    {
        if (m_session && QTest::currentTestFailed())
            m_session->reportFailure(QString::fromLatin1(QTest::currentTestFunction()));
        m_session.reset();
    }

    // "Aktionen" comes up centred above "erster Start" every time; "Informationen" from it above both.
    void aboutFromTheActionWindow()
    {
        QVERIFY(start());
        const XWindow startUp = m_session->window("frmStartUpInfo");
        XWindow actions = openActions();
        checkInFront(actions, {startUp}, Focus::Leaves);
        const QRect first = outer(actions);

        const XWindow about = openFromActions(actions, kInformationen, QStringLiteral("Informationen"));
        checkInFront(about, {startUp, actions});
        QVERIFY(x().tapKeysym(kReturn)); // "OK"
        QTRY_VERIFY_WITH_TIMEOUT(titled(QStringLiteral("Informationen")) == 0, kTimeoutMs);
        // The program typed into has the focus again, not "Aktionen".
        QTRY_COMPARE_WITH_TIMEOUT(x().activeWindow(), target(), kTimeoutMs);

        // Closed by its close box and opened again: the same place, in the middle.
        QVERIFY(x().closeWindow(actions));
        QTRY_VERIFY_WITH_TIMEOUT(m_session->window("frmActions") == 0, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(x().isViewable(m_session->vexpad().window()), kTimeoutMs);
        actions = openActions();
        checkInFront(actions, {startUp}, Focus::Leaves);
        QCOMPARE(outer(actions), first);
    }

    // The about box a client asks for while the target program has the focus.
    void aboutOverTheAutomationInterface()
    {
        QVERIFY(start());
        const XWindow startUp = m_session->window("frmStartUpInfo");
        const XWindow keyboard = m_session->vexpad().window();
        QVERIFY(waitUntilAutomationServer(pid()));
        QProcess client;
        // The call returns when the box is closed.
        client.start(QStringLiteral("dbus-send"),
                     {QStringLiteral("--session"),
                      QStringLiteral("--print-reply"),
                      QStringLiteral("--reply-timeout=60000"),
                      QStringLiteral("--dest=vexpad.OrvexAutomation"),
                      QStringLiteral("/vexpad/OrvexAutomation"),
                      QStringLiteral("vexpad.OrvexAutomation.About")});
        QVERIFY(client.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(titled(QStringLiteral("Informationen")) != 0, kTimeoutMs);
        const XWindow about = titled(QStringLiteral("Informationen"));
        checkInFront(about, {startUp, keyboard});
        QVERIFY(x().tapKeysym(kReturn));
        QVERIFY(client.waitForFinished(kTimeoutMs));
        QCOMPARE(client.exitCode(), 0);
        // The target program gets the focus back.
        QTRY_COMPARE_WITH_TIMEOUT(x().activeWindow(), target(), kTimeoutMs);
    }

    // The action window's file dialog and the message it leads to.
    void fileDialogAndMessageOfTheActionWindow()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString broken = dir.filePath(QStringLiteral("kaputt.vxl"));
        QVERIFY(writeBytes(broken, "TLETTERLINEMODEL(\r\n"));

        QVERIFY(start());
        const XWindow startUp = m_session->window("frmStartUpInfo");
        const XWindow actions = openActions();
        checkInFront(actions, {startUp}, Focus::Leaves);
        const XWindow dialog = openFromActions(actions, kLayoutLaden, QStringLiteral("Layout laden"));
        checkInFront(dialog, {startUp, actions});

        // The file name field has the focus: the name typed, then Return.
        QVERIFY(chooseFile(dialog, broken));
        QTRY_VERIFY_WITH_TIMEOUT(titled(QStringLiteral("Layout laden")) == 0, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(titled(QStringLiteral("Aktionen")) != 0 && m_session->window("frmActions") != 0,
                                 kTimeoutMs);
        // The message box carries the action window's title.
        XWindow message = 0;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (XWindow w : x().stackingOrder()) {
                    if (w != actions && x().isViewable(w) && x().title(w) == QStringLiteral("Aktionen"))
                        message = w;
                }
                return message != 0;
            }(),
            kTimeoutMs);
        checkInFront(message, {startUp, actions});
        QVERIFY(x().tapKeysym(kReturn));
        QTRY_VERIFY_WITH_TIMEOUT(!x().isViewable(message), kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(x().activeWindow(), target(), kTimeoutMs);
    }

    // The plug-in list, its file dialog and the message that the chosen file is no plug-in: each above
    // the one before. All three carry the list's title.
    void plugInListWithItsFileDialogAndMessage()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString notAPlugIn = dir.filePath(QStringLiteral("kein.so"));
        QVERIFY(writeBytes(notAPlugIn, QByteArray()));

        QVERIFY(start());
        const XWindow startUp = m_session->window("frmStartUpInfo");
        const XWindow actions = openActions();
        checkInFront(actions, {startUp}, Focus::Leaves);
        const QString title = QStringLiteral("Erweiterungsmodule");
        const XWindow plugIns = openFromActions(actions, kPlugIns, title);
        checkInFront(plugIns, {startUp, actions});

        // "Hinzufügen...": the middle button of the upper row of "Aktionen", at the bottom of the list.
        const QRect list = settled(plugIns);
        x().click(list.topLeft() + QPoint(list.width() / 2, list.height() - 72));
        const auto another = [&](const QList<XWindow>& known) {
            XWindow found = 0;
            for (XWindow w : x().stackingOrder()) {
                if (!known.contains(w) && x().isViewable(w) && x().title(w) == title)
                    found = w;
            }
            return found;
        };
        QTRY_VERIFY_WITH_TIMEOUT(another({plugIns}) != 0, kTimeoutMs);
        const XWindow fileDialog = another({plugIns});
        checkInFront(fileDialog, {startUp, actions, plugIns});

        QVERIFY(chooseFile(fileDialog, notAPlugIn));
        QTRY_VERIFY_WITH_TIMEOUT(another({plugIns, fileDialog}) != 0, kTimeoutMs);
        const XWindow message = another({plugIns, fileDialog});
        checkInFront(message, {startUp, actions, plugIns});
        QVERIFY(x().tapKeysym(kReturn));
        QTRY_COMPARE_WITH_TIMEOUT(x().activeWindow(), plugIns, kTimeoutMs);
        QVERIFY(x().tapKeysym(kEscape));
        QTRY_VERIFY_WITH_TIMEOUT(titled(title) == 0, kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(x().activeWindow(), target(), kTimeoutMs);
    }
};

QTEST_MAIN(TestVexpadDialogs)
#include "TestVexpadDialogs.moc"
