#include "platform/Platform.h"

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

private:
    WindowSystem& windows()
    {
        return *m_services.windowSystem;
    }

    PlatformServices m_services;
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
    QTRY_VERIFY(!windows().isWindow(window));
    QCOMPARE(windows().activateWindow(window).status, PlatformResult::Status::Failed);
    QCOMPARE(windows().windowInfo(window).processId, 0);
}

void TestWindowSystemX11::noWindow()
{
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
    const QRect below(100, 100, 300, 200);
    // clang-format off
    QTest::newRow("ordinary window over it")   << false << below.translated(50, 50)   << true  << true;
    QTest::newRow("stay-on-top window over it") << true << below.translated(50, 50)   << true  << false;
    QTest::newRow("ordinary window beside it") << false << below.translated(400, 0)   << true  << false;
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

QTEST_MAIN(TestWindowSystemX11)
#include "TestWindowSystemX11.moc"
