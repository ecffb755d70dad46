#include "platform/Platform.h"

#include "KeyTargetProcess.h"

#include <QElapsedTimer>
#include <QTest>
#include <QWindow>

// The target exposes its edit over AT-SPI; the accessibility bus is started on demand on the test's
// private session bus (at-spi2-core).
class TestControlTextAtspi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void readsTextAndCaret();
    void setsText();
    void setsSelection_data();
    void setsSelection();
    void programWithoutAccessibility();
    void noWindow();

private:
    ControlText& text()
    {
        return *m_services.controlText;
    }

    PlatformServices m_services;
    std::unique_ptr<KeyTargetProcess> m_target;
};

void TestControlTextAtspi::initTestCase()
{
    m_services = createPlatformServices();
    QVERIFY(m_services.realDesktop);
    m_target = std::make_unique<KeyTargetProcess>();
    QVERIFY2(m_target->start(), qPrintable(m_target->errorString()));
    QTRY_VERIFY(m_target->isActive());
    // The first request starts the accessibility bus; the target joins it a moment later.
    QTRY_VERIFY_WITH_TIMEOUT(text().readText(m_target->window()).result.ok(), 20000);
}

void TestControlTextAtspi::cleanupTestCase()
{
    m_target.reset();
}

void TestControlTextAtspi::readsTextAndCaret()
{
    m_services.keyInjector->typeCharacter(U'ä');
    for (std::uint8_t vk : {'B', 'C'}) {
        m_services.keyInjector->sendKeyEvent(vk, 0, 0, 0);
    }
    QTRY_COMPARE(m_target->text(), QStringLiteral("äbc"));
    const ControlTextContent content = text().readText(m_target->window());
    QVERIFY2(content.result.ok(), qPrintable(content.result.message));
    QCOMPARE(content.text, QStringLiteral("äbc"));
    QCOMPARE(content.selectionStart, 3);
    QCOMPARE(content.selectionEnd, 3);
}

void TestControlTextAtspi::setsText()
{
    const PlatformResult result = text().setText(m_target->window(), QStringLiteral("Grüße\nzwei"));
    QVERIFY2(result.ok(), qPrintable(result.message));
    QTRY_COMPARE(m_target->text(), QStringLiteral("Grüße\nzwei"));
    QCOMPARE(text().readText(m_target->window()).text, QStringLiteral("Grüße\nzwei"));
    QVERIFY(text().setText(m_target->window(), QString()).ok());
    QTRY_COMPARE(m_target->text(), QString());
}

void TestControlTextAtspi::setsSelection_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("expectedStart");
    QTest::addColumn<int>("expectedEnd");

    // On "abcdef": EM_SETSEL semantics, -1 as end meaning the end of the text.
    // clang-format off
    QTest::newRow("range")          << 1 << 3  << 1 << 3;
    QTest::newRow("caret")          << 2 << 2  << 2 << 2;
    QTest::newRow("to the end")     << 4 << -1 << 4 << 6;
    QTest::newRow("reversed range") << 5 << 1  << 1 << 5;
    // clang-format on
}

void TestControlTextAtspi::setsSelection()
{
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(int, expectedStart);
    QFETCH(int, expectedEnd);
    QVERIFY(text().setText(m_target->window(), QStringLiteral("abcdef")).ok());
    QVERIFY(text().setSelection(m_target->window(), 0, 0).ok());
    const PlatformResult result = text().setSelection(m_target->window(), start, end);
    QVERIFY2(result.ok(), qPrintable(result.message));
    const ControlTextContent content = text().readText(m_target->window());
    QCOMPARE(content.selectionStart, expectedStart);
    QCOMPARE(content.selectionEnd, expectedEnd);
}

void TestControlTextAtspi::programWithoutAccessibility()
{
    // A window of this test program: it has a process id but no accessibility bridge.
    QWindow window;
    window.resize(50, 50);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QElapsedTimer timer;
    timer.start();
    const ControlTextContent content = text().readText(window.winId());
    QCOMPARE(content.result.status, PlatformResult::Status::NotSupported);
    QVERIFY(content.text.isEmpty());
    QCOMPARE(text().setText(window.winId(), QStringLiteral("x")).status, PlatformResult::Status::NotSupported);
    QVERIFY(timer.elapsed() < 3000);
}

void TestControlTextAtspi::noWindow()
{
    QCOMPARE(text().readText(0).result.status, PlatformResult::Status::Failed);
    QCOMPARE(text().setSelection(0, 1, 2).status, PlatformResult::Status::Failed);
}

QTEST_MAIN(TestControlTextAtspi)
#include "TestControlTextAtspi.moc"
