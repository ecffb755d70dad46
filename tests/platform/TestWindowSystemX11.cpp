/*
 * Tests the X11 window system service against a running X server, under a window manager or
 * without one. Helper processes and Qt windows are started, and the service's answers (foreground
 * and focus window, window info, coverage, change count) are checked with QTRY macros. Those
 * macros retry because the server and window manager apply changes asynchronously. initTestCase
 * must run first, because every test goes through m_services. The change-count tests first wait
 * until the count stops moving, so that only the change under test can move it afterwards.
 */
#include "platform/Platform.h"
#include "platform/x11/WindowSystemX11.h"
#include "platform/x11/X11Session.h"

#include "ControlsWindow.h"
#include "KeyTargetProcess.h"

#include <QTest>
#include <QWindow>

// Runs under openbox, where activation goes through the window manager (EWMH), and without a window
// manager, where the core input focus is used.
class TestWindowSystemX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void foregroundAndFocusFollowTheActiveWindow();
    void activateBringsARememberedWindowBack();
    void windowInfo();
    void goneWindow();
    void noWindow();
    void coveredByOrdinaryWindow_data();
    void coveredByOrdinaryWindow();
    void changeCountFollowsTheUser_data();
    void changeCountFollowsTheUser();
    void changeCountOfAQuietDesktopCostsNoRequest();

private:
    // Dereferences the window system that initTestCase created; calling it before then would
    // dereference an empty pointer.
    WindowSystem& windows()
    {
        return *m_services.windowSystem;
    }
    // True once the change count stays put from one look to the next (the poll of QTRY_VERIFY).
    bool changesSettled()
    {
        const std::uint64_t now = windows().changeCount();
        // std::exchange stores the new reading and returns the previous one, so the result is true
        // only when two successive readings match. Example: stored 5, now 7 gives false and stores
        // 7; the next poll reads 7 and gives true.
        return std::exchange(m_lastChangeCount, now) == now;
    }

    PlatformServices m_services;
    // Kept across tests, so the first settle check of a test compares against whatever the last
    // test left and may need one extra poll.
    std::uint64_t m_lastChangeCount = 0;
};

void TestWindowSystemX11::initTestCase()
{
    m_services = createPlatformServices();
    QVERIFY(m_services.realDesktop);
}

void TestWindowSystemX11::foregroundAndFocusFollowTheActiveWindow()
{
    KeyTargetProcess first;
    QVERIFY2(first.start(QStringLiteral("first")), qPrintable(first.errorString()));
    // A new window becomes foreground only after the server or window manager acts on it, hence
    // the retrying compare.
    QTRY_COMPARE(windows().foregroundWindow(), WindowHandle(first.window()));
    QTRY_COMPARE(windows().focusWindow(), WindowHandle(first.window()));

    KeyTargetProcess second;
    QVERIFY2(second.start(QStringLiteral("second")), qPrintable(second.errorString()));
    QTRY_COMPARE(windows().foregroundWindow(), WindowHandle(second.window()));
    QTRY_COMPARE(windows().focusWindow(), WindowHandle(second.window()));
}

void TestWindowSystemX11::activateBringsARememberedWindowBack()
{
    KeyTargetProcess remembered;
    QVERIFY2(remembered.start(QStringLiteral("remembered")), qPrintable(remembered.errorString()));
    QTRY_VERIFY(remembered.isActive());
    KeyTargetProcess other;
    QVERIFY2(other.start(QStringLiteral("other")), qPrintable(other.errorString()));
    QTRY_VERIFY(other.isActive());
    // The first window must give up activation once the second takes it; otherwise the
    // reactivation below would prove nothing.
    QTRY_VERIFY(!remembered.isActive());

    QVERIFY(windows().activateWindow(remembered.window()).ok());
    QTRY_VERIFY(remembered.isActive());
    QTRY_VERIFY(!other.isActive());
    QTRY_COMPARE(windows().foregroundWindow(), WindowHandle(remembered.window()));
    QTRY_COMPARE(windows().focusWindow(), WindowHandle(remembered.window()));
}

void TestWindowSystemX11::windowInfo()
{
    KeyTargetProcess target;
    // Non-ASCII letters in the title check that the title reaches the service unaltered through
    // the server.
    QVERIFY2(target.start(QStringLiteral("Zielfenster äöü")), qPrintable(target.errorString()));
    const WindowInfo info = windows().windowInfo(target.window());
    QCOMPARE(info.processId, target.processId());
    QCOMPARE(info.title, QStringLiteral("Zielfenster äöü"));
    QCOMPARE(info.className, QStringLiteral("orvex-keytarget"));
}

void TestWindowSystemX11::goneWindow()
{
    KeyTargetProcess target;
    QVERIFY2(target.start(), qPrintable(target.errorString()));
    const WindowHandle window = target.window();
    QVERIFY(windows().isWindow(window));
    target.stop();
    // Destruction reaches the server only after the helper process ends, so isWindow is polled
    // until it turns false.
    QTRY_VERIFY(!windows().isWindow(window));
    QCOMPARE(windows().activateWindow(window).status, PlatformResult::Status::Failed);
    // For a window that no longer exists, info comes back empty: process id 0.
    QCOMPARE(windows().windowInfo(window).processId, 0);
}

void TestWindowSystemX11::noWindow()
{
    // Handle 0 is never a window; each query fails or comes back empty instead of asking the
    // server about it.
    QVERIFY(!windows().isWindow(0));
    QCOMPARE(windows().activateWindow(0).status, PlatformResult::Status::Failed);
    QVERIFY(windows().windowInfo(0).title.isEmpty());
}

// A window shown after another lies above it; whether it covers the other as keeping on top sees it.
void TestWindowSystemX11::coveredByOrdinaryWindow_data()
{
    QTest::addColumn<bool>("keptOnTop"); // the window above
    QTest::addColumn<QRect>("above");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("covered");
    // The lower window spans x 100 to 400 and y 100 to 300. A shift of (50, 50) overlaps it, while
    // (400, 0) starts at x 500 and does not.
    const QRect below(100, 100, 300, 200);
    // clang-format off
    QTest::newRow("ordinary window over it")   << false << below.translated(50, 50)   << true  << true;
    QTest::newRow("stay-on-top window over it") << true << below.translated(50, 50)   << true  << false;
    QTest::newRow("ordinary window beside it") << false << below.translated(400, 0)   << true  << false;
    // create() makes a native window without showing it, so it exists yet never covers anything.
    QTest::newRow("ordinary window hidden")    << false << below.translated(50, 50)   << false << false;
    // clang-format on
}

void TestWindowSystemX11::coveredByOrdinaryWindow()
{
    QFETCH(bool, keptOnTop);
    QFETCH(QRect, above);
    QFETCH(bool, shown);
    QFETCH(bool, covered);
    QWindow below;
    below.setGeometry(100, 100, 300, 200);
    below.show();
    QVERIFY(QTest::qWaitForWindowExposed(&below));
    const WindowHandle belowId = below.winId();
    // Before the other window exists, nothing covers the lower one, so a later true can only come
    // from the other window.
    QVERIFY(!windows().coveredByOrdinaryWindow(belowId));

    QWindow other;
    other.setFlags(keptOnTop ? Qt::Window | Qt::WindowStaysOnTopHint : Qt::Window);
    other.setGeometry(above);
    if (shown) {
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
    } else {
        other.create();
    }
    QTRY_COMPARE(windows().coveredByOrdinaryWindow(belowId), covered);
}

// What the user does on the desktop moves the change count, once the desktop had been quiet: the count
// tells a focus timer that its answers may be out of date. The focus moving between two controls of one
// window (the active window staying) is such a change too.
void TestWindowSystemX11::changeCountFollowsTheUser_data()
{
    QTest::addColumn<QString>("change");
    for (const char* change : {"another window activated",
                               "another control of the window focused",
                               "a window shown",
                               "a window moved",
                               "a window raised"})
        QTest::newRow(change) << QString::fromLatin1(change);
}

void TestWindowSystemX11::changeCountFollowsTheUser()
{
    QFETCH(QString, change);
    ControlsWindow lower(QRect(100, 100, 300, 200));
    ControlsWindow upper(QRect(200, 150, 300, 200));
    QVERIFY(lower.isOpen() && upper.isOpen());
    QTRY_VERIFY(upper.focusControl(0));
    QTRY_COMPARE(windows().focusWindow(), upper.control(0));
    // Declared outside the branches so that a window shown in one branch stays open until the
    // final check.
    std::unique_ptr<ControlsWindow> shown;
    // Waits for the count to stop moving, so that start-up events of the two windows cannot
    // account for the change checked below.
    QTRY_VERIFY(changesSettled());

    const std::uint64_t before = windows().changeCount();
    if (change == QLatin1String("another window activated")) {
        QVERIFY(windows().activateWindow(lower.window()).ok());
        QTRY_COMPARE(windows().foregroundWindow(), lower.window());
    } else if (change == QLatin1String("another control of the window focused")) {
        // Focus moves between two controls of the same top-level window, so the foreground window
        // stays the upper one; only the focus window differs.
        QVERIFY(upper.focusControl(1));
        QCOMPARE(windows().focusWindow(), upper.control(1));
        QTRY_COMPARE(windows().foregroundWindow(), upper.window());
    } else if (change == QLatin1String("a window shown")) {
        shown = std::make_unique<ControlsWindow>(QRect(50, 50, 100, 100));
    } else if (change == QLatin1String("a window moved")) {
        upper.move(QPoint(600, 400));
    } else {
        lower.raise();
    }
    // The count may move only after the server's events are processed, so the check is polled.
    QTRY_VERIFY(windows().changeCount() != before);
}

// Asking a quiet desktop whether it changed sends nothing to the X server on the connection that
// answers the questions; asking those does.
void TestWindowSystemX11::changeCountOfAQuietDesktopCostsNoRequest()
{
    // A separate session and service let the request count below see only this service's traffic,
    // not that of m_services.
    const std::shared_ptr<X11Session> session = X11Session::open();
    QVERIFY(session);
    WindowSystemX11 counted(session);
    // Locks the session's mutex because the display connection is shared with the service. The
    // value read must grow whenever a request is sent, as the last comparison relies on.
    const auto requestsSent = [&] {
        std::lock_guard lock(session->mutex());
        return ControlsWindow::nextRequest(session->display());
    };
    std::uint64_t last = counted.changeCount();
    // The same settle test as changesSettled, on a local variable: it ends once two successive
    // readings are equal.
    QTRY_VERIFY(std::exchange(last, counted.changeCount()) == last);

    const unsigned long before = requestsSent();
    // Five repeated reads of an unchanged count must neither move it nor, as checked next, send
    // anything.
    for (int look = 0; look < 5; ++look)
        QCOMPARE(counted.changeCount(), last);
    QCOMPARE(requestsSent(), before);
    // Asking for the foreground window does query the server, so the request count must rise; this
    // shows the counter does detect requests.
    counted.foregroundWindow();
    QVERIFY(requestsSent() > before);
}

QTEST_MAIN(TestWindowSystemX11)
#include "TestWindowSystemX11.moc"
