// "erster Start" and the keyboard under the window managers people use (openbox, metacity, xfwm4, icewm,
// fluxbox), read from X: the page comes up while a Qt or a Tk program has the focus and leaves it there,
// a clicked key arrives in that program, and once the page is closed a click into the program leaves the
// focus in it. Each row starts its window manager in place of the run's openbox.
#include "E2eHarness.h"
#include "KeyTargetProcess.h"
#include "TestLayout.h"
#include "WindowManagerProcess.h"

#include <QTemporaryDir>
#include <QTest>

using namespace e2e;

namespace {

const QString kVexpad = QStringLiteral(ORVEX_BIN_DIR "/vexpad");
constexpr int kTimeoutMs = 10000;

// A point of the window that no other window covers: the keyboard stays on top of it wherever the window
// manager put the program.
QPoint uncoveredPoint(const QRect& window, const QRect& cover)
{
    for (int y = window.bottom() - 10; y > window.top(); y -= 20) {
        for (int x = window.left() + 10; x < window.right(); x += 20) {
            if (!cover.contains(x, y))
                return {x, y};
        }
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(KeyTargetProcess::Toolkit)

class TestVexpadStartPageFocus : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    TestLayout m_layout;
    QString m_layoutFile;
    std::unique_ptr<WindowManagerProcess> m_windowManager;
    std::unique_ptr<KeyboardSession> m_session;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_layoutFile = m_dir.filePath(QStringLiteral("start-page.vxl"));
        QVERIFY(m_layout.save(m_layoutFile));
    }

    void cleanup()
    {
        if (m_session && QTest::currentTestFailed())
            m_session->reportFailure(QString::fromLatin1(QTest::currentDataTag()));
        m_session.reset();
        m_windowManager.reset();
    }

    void startPageLeavesTheFocus_data()
    {
        QTest::addColumn<QString>("windowManager");
        QTest::addColumn<KeyTargetProcess::Toolkit>("toolkit");
        for (const QString& name : WindowManagerProcess::known()) {
            QTest::newRow(qPrintable(name + QStringLiteral(", Qt"))) << name << KeyTargetProcess::Toolkit::Qt;
            QTest::newRow(qPrintable(name + QStringLiteral(", Tk"))) << name << KeyTargetProcess::Toolkit::Tk;
        }
    }

    void startPageLeavesTheFocus()
    {
        QFETCH(QString, windowManager);
        QFETCH(KeyTargetProcess::Toolkit, toolkit);
        QVERIFY(KeyTargetProcess::isAvailable(toolkit));
        m_windowManager = std::make_unique<WindowManagerProcess>();
        QVERIFY2(m_windowManager->start(windowManager), qPrintable(m_windowManager->errorString()));

        // The program has the focus; the keyboard comes up, and the page shortly after it.
        m_session = std::make_unique<KeyboardSession>(kVexpad, toolkit);
        QVERIFY2(m_session->start({m_layoutFile}), qPrintable(m_session->errorString()));
        const XConnection& x = m_session->x();
        QTRY_VERIFY_WITH_TIMEOUT(m_session->window("frmStartUpInfo") != 0, kTimeoutMs);
        const XWindow page = m_session->window("frmStartUpInfo");
        QCOMPARE(x.title(page), QStringLiteral("erster Start"));
        // By the time the keyboard has answered twice and the window manager has handled what came
        // before, a window manager that gives a new window the focus has given it.
        QVERIFY(m_session->waitUntilKeyboardIdle());
        QVERIFY(x.waitUntilWindowManagerIdle());
        QVERIFY2(m_session->focusProblem().isEmpty(), qPrintable(m_session->focusProblem()));

        // A click on a key types into the program.
        QVERIFY(m_session->clickKey(m_layout.model(), m_layout.key(QStringLiteral("a"))));
        QTRY_COMPARE_WITH_TIMEOUT(m_session->target().text(), QStringLiteral("a"), kTimeoutMs);
        QVERIFY2(m_session->focusProblem().isEmpty(), qPrintable(m_session->focusProblem()));

        // The page closed by its close box, then a click into the program: the focus is there.
        QVERIFY(x.closeWindow(page));
        QTRY_VERIFY_WITH_TIMEOUT(!x.isViewable(page), kTimeoutMs);
        const QPoint inside =
            uncoveredPoint(x.geometry(m_session->target().window()), m_session->vexpad().currentGeometry());
        QVERIFY(!inside.isNull());
        x.click(inside);
        QVERIFY(x.waitUntilPointerFree());
        // Once the window manager has handled the click: under xfwm4 a click on the keyboard that followed
        // at once was lost now and then (a hand takes longer to get there).
        QVERIFY(x.waitUntilWindowManagerIdle());
        QVERIFY(m_session->waitUntilKeyboardIdle());
        QTRY_VERIFY_WITH_TIMEOUT(m_session->targetHasFocus(), kTimeoutMs);
        QVERIFY2(m_session->focusProblem().isEmpty(), qPrintable(m_session->focusProblem()));
        // And the keys go on arriving.
        QVERIFY(m_session->clickKey(m_layout.model(), m_layout.key(QStringLiteral("b"))));
        QTRY_COMPARE_WITH_TIMEOUT(m_session->target().text(), QStringLiteral("ab"), kTimeoutMs);
    }
};

QTEST_MAIN(TestVexpadStartPageFocus)
#include "TestVexpadStartPageFocus.moc"
