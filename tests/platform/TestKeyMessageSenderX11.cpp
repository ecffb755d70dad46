#include "platform/Platform.h"

#include "KeyTargetProcess.h"
#include "KeyboardLayoutSwitch.h"

#include <QTest>

class TestKeyMessageSenderX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void postedKeysAreSynthetic();
    void reachesAWindowWithoutFocus();
    void charactersWithoutKey();
    void germanAltGrByShiftState();
    void goneWindowFails();

private:
    PlatformServices m_services;
    std::unique_ptr<KeyTargetProcess> m_target;
};

void TestKeyMessageSenderX11::initTestCase()
{
    m_services = createPlatformServices();
    QVERIFY(m_services.realDesktop);
}

void TestKeyMessageSenderX11::init()
{
    QVERIFY(setKeyboardLayout(QStringLiteral("us")));
    QTRY_VERIFY(!m_services.keyMap->keyForCharacter(U'ü'));
    m_target = std::make_unique<KeyTargetProcess>();
    QVERIFY2(m_target->start(), qPrintable(m_target->errorString()));
    QTRY_VERIFY(m_target->isActive());
}

void TestKeyMessageSenderX11::cleanup()
{
    m_target.reset();
}

void TestKeyMessageSenderX11::postedKeysAreSynthetic()
{
    KeyMessageSender& sender = *m_services.keyMessageSender;
    const WindowHandle window = m_target->window();
    QVERIFY(sender.postKeyDown(window, 'H', 1).ok()); // WM_KEYDOWN with Shift
    QVERIFY(sender.postKeyUp(window, 'H', 1).ok());
    QVERIFY(sender.postKeyDown(window, 'I', 0).ok());
    QVERIFY(sender.postCharacter(window, U'!', 1).ok()); // WM_CHAR
    QVERIFY(sender.postCharacter(window, U'\r', 0).ok());
    QVERIFY(sender.postCharacter(window, U'\t', 0).ok());
    QTRY_COMPARE(m_target->text(), QStringLiteral("Hi!\n\t"));

    int presses = 0;
    for (const QJsonObject& e : m_target->events()) {
        const QString type = e.value(QStringLiteral("event")).toString();
        if (type == QLatin1String("press") || type == QLatin1String("release")) {
            QVERIFY2(e.value(QStringLiteral("synthetic")).toBool(), "a posted key must arrive as a sent event");
            presses += type == QLatin1String("press");
        }
    }
    QCOMPARE(presses, 5);
}

void TestKeyMessageSenderX11::reachesAWindowWithoutFocus()
{
    KeyTargetProcess other;
    QVERIFY2(other.start(QStringLiteral("other")), qPrintable(other.errorString()));
    QTRY_VERIFY(other.isActive());
    QTRY_VERIFY(!m_target->isActive());
    QVERIFY(m_services.keyMessageSender->postCharacter(m_target->window(), U'x', 0).ok());
    QTRY_COMPARE(m_target->text(), QStringLiteral("x"));
    QCOMPARE(other.text(), QString());
}

// Sent on a spare key once prepareCharacter says the receiver has its mapping.
void TestKeyMessageSenderX11::charactersWithoutKey()
{
    for (char32_t c : {U'€', U'ŧ'}) {
        QTRY_COMPARE(m_services.keyMessageSender->prepareCharacter(m_target->window(), c), 0);
        QVERIFY(m_services.keyMessageSender->postCharacter(m_target->window(), c, 255).ok());
    }
    QTRY_COMPARE(m_target->text(), QStringLiteral("€ŧ"));
}

void TestKeyMessageSenderX11::germanAltGrByShiftState()
{
    QVERIFY(setKeyboardLayout(QStringLiteral("de")));
    QTRY_COMPARE(m_services.keyMap->keyForCharacter(U'@'), (std::optional<CharacterKey>(CharacterKey{'Q', 6})));
    const WindowHandle window = m_target->window();
    QVERIFY(m_services.keyMessageSender->postKeyDown(window, 'Q', 6).ok());  // AltGr
    QVERIFY(m_services.keyMessageSender->postKeyDown(window, 'E', 8).ok());  // right Alt as reported to plug-ins
    QVERIFY(m_services.keyMessageSender->postKeyDown(window, 0xBA, 1).ok()); // Shift + ü
    QVERIFY(m_services.keyMessageSender->postCharacter(window, U'µ', 6).ok());
    QTRY_COMPARE(m_target->text(), QStringLiteral("@€Üµ"));
}

void TestKeyMessageSenderX11::goneWindowFails()
{
    const WindowHandle window = m_target->window();
    m_target.reset();
    QTRY_VERIFY(!m_services.windowSystem->isWindow(window));
    QCOMPARE(m_services.keyMessageSender->postCharacter(window, U'a', 0).status, PlatformResult::Status::Failed);
    QCOMPARE(m_services.keyMessageSender->postKeyDown(0, 'A', 0).status, PlatformResult::Status::Failed);
}

QTEST_MAIN(TestKeyMessageSenderX11)
#include "TestKeyMessageSenderX11.moc"
