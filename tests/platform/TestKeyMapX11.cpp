/*
 * Tests the X11 key map against Windows-style expectations: for each row the system keyboard
 * layout is switched and the test waits until the key map reflects it, then checks the packed key
 * and shift state a character maps to, or the scan code a virtual key maps to. initTestCase must
 * run first, as it creates the platform services and publishes their key map through a file-wide
 * pointer that every helper reads. The last case loads two layouts, locks the second XKB group and
 * checks that the key map follows the active group and back again.
 */
#include "platform/KeyMap.h"
#include "platform/Platform.h"

#include "KeyboardLayoutSwitch.h"

#include <QTest>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace {

// Set once by initTestCase; keyMap() dereferences it without a check, so no helper may run before
// that.
const KeyMap* g_keyMap = nullptr;

const KeyMap& keyMap()
{
    return *g_keyMap;
}

// The key as VkKeyScan packs it: virtual key in the low byte, shift state in the high byte; -1 for none.
int scan(char32_t character)
{
    const std::optional<CharacterKey> key = keyMap().keyForCharacter(character);
    // Example: the German '@' is on Q (0x51) at shift state 6, packed as (6 << 8) | 0x51 = 0x651.
    return key ? (key->shiftState << 8) | key->vk : -1;
}

// Switches the layout and waits until the key map has seen the change ('ü' has a key on de only).
bool switchTo(const char* layout)
{
    if (!setKeyboardLayout(QString::fromLatin1(layout)))
        return false;
    // 'ü' (0xFC) sits unshifted on 0xBA only on de, so the wait expects 0xBA there and -1 on any
    // other layout passed here.
    const int expected = qstrcmp(layout, "de") == 0 ? 0xBA : -1;
    // Polls for up to 5000 ms; a key map that never catches up makes the switch count as failed,
    // so the row fails at its QVERIFY.
    return QTest::qWaitFor(
        [&] {
            return scan(0xFC) == expected;
        },
        5000);
}

} // namespace

class TestKeyMapX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keyForCharacter_data();
    void keyForCharacter();
    void mapVirtualKey_data();
    void mapVirtualKey();
    void followsTheKeyboardGroup();

private:
    PlatformServices m_services;
};

void TestKeyMapX11::initTestCase()
{
    m_services = createPlatformServices();
    QVERIFY(m_services.realDesktop);
    g_keyMap = m_services.keyMap.get();
}

void TestKeyMapX11::keyForCharacter_data()
{
    QTest::addColumn<QByteArray>("layout");
    // Passed to scan() as a char32_t; "expected" uses scan()'s packing, with -1 for a character
    // that has no key on the layout.
    QTest::addColumn<int>("character"); // code point
    QTest::addColumn<int>("expected");

    // clang-format off
    QTest::newRow("us a")            << QByteArray("us") << int('a')  << 0x041;
    QTest::newRow("us A")            << QByteArray("us") << int('A')  << 0x141;
    QTest::newRow("us 1")            << QByteArray("us") << int('1')  << 0x031;
    QTest::newRow("us !")            << QByteArray("us") << int('!')  << 0x131;
    QTest::newRow("us ;")            << QByteArray("us") << int(';')  << 0x0BA;
    QTest::newRow("us :")            << QByteArray("us") << int(':')  << 0x1BA;
    QTest::newRow("us '")            << QByteArray("us") << int('\'') << 0x0DE;
    QTest::newRow("us [")            << QByteArray("us") << int('[')  << 0x0DB;
    QTest::newRow("us `")            << QByteArray("us") << int('`')  << 0x0C0;
    QTest::newRow("us <")            << QByteArray("us") << int('<')  << 0x1BC;
    QTest::newRow("us *")            << QByteArray("us") << int('*')  << 0x138;
    QTest::newRow("us space")        << QByteArray("us") << int(' ')  << 0x020;
    QTest::newRow("us Return")       << QByteArray("us") << int('\r') << 0x00D;
    QTest::newRow("us Tab")          << QByteArray("us") << int('\t') << 0x009;
    QTest::newRow("us BackSpace")    << QByteArray("us") << int('\b') << 0x008;
    QTest::newRow("us Escape")       << QByteArray("us") << 0x1B      << 0x01B;
    // The US layout has no key for the euro sign at any level, so no shift state can produce it.
    QTest::newRow("us euro: no key") << QByteArray("us") << 0x20AC    << -1;
    QTest::newRow("us e acute")      << QByteArray("us") << 0xE9      << -1;
    QTest::newRow("de z")            << QByteArray("de") << int('z')  << 0x05A;
    QTest::newRow("de Y")            << QByteArray("de") << int('Y')  << 0x159;
    QTest::newRow("de u umlaut")     << QByteArray("de") << 0xFC      << 0x0BA;
    QTest::newRow("de O umlaut")     << QByteArray("de") << 0xD6      << 0x1C0;
    QTest::newRow("de a umlaut")     << QByteArray("de") << 0xE4      << 0x0DE;
    QTest::newRow("de sharp s")      << QByteArray("de") << 0xDF      << 0x0DB;
    QTest::newRow("de +")            << QByteArray("de") << int('+')  << 0x0BB;
    QTest::newRow("de *")            << QByteArray("de") << int('*')  << 0x1BB;
    QTest::newRow("de #")            << QByteArray("de") << int('#')  << 0x0BF;
    QTest::newRow("de <")            << QByteArray("de") << int('<')  << 0x0E2;
    QTest::newRow("de \"")           << QByteArray("de") << int('"')  << 0x132;
    QTest::newRow("de degree")       << QByteArray("de") << 0xB0      << 0x1DC;
    // Shift state 6 is the AltGr level, so these rows carry 0x6 in the high byte.
    QTest::newRow("de @ (AltGr)")    << QByteArray("de") << int('@')  << 0x651;
    QTest::newRow("de euro (AltGr)") << QByteArray("de") << 0x20AC    << 0x645;
    QTest::newRow("de micro (AltGr)")<< QByteArray("de") << 0xB5      << 0x64D;
    QTest::newRow("de backslash")    << QByteArray("de") << int('\\') << 0x6DB;
    QTest::newRow("de {")            << QByteArray("de") << int('{')  << 0x637;
    QTest::newRow("de |")            << QByteArray("de") << int('|')  << 0x6E2;
    // clang-format on
}

void TestKeyMapX11::keyForCharacter()
{
    QFETCH(QByteArray, layout);
    QFETCH(int, character);
    QFETCH(int, expected);
    QVERIFY(switchTo(layout.constData()));
    QCOMPARE(scan(static_cast<char32_t>(character)), expected);
}

void TestKeyMapX11::mapVirtualKey_data()
{
    QTest::addColumn<QByteArray>("layout");
    QTest::addColumn<int>("vk");
    QTest::addColumn<int>("scanCode");

    // The Linux input codes of the main block are the Windows set-1 scan codes.
    // clang-format off
    QTest::newRow("us A")        << QByteArray("us") << int('A') << 0x1E;
    QTest::newRow("us Z")        << QByteArray("us") << int('Z') << 0x2C;
    // The German layout swaps Y and Z, so virtual key Z lands on the scan code US gives to Y.
    QTest::newRow("de Z")        << QByteArray("de") << int('Z') << 0x15; // where US has Y
    QTest::newRow("us Shift")    << QByteArray("us") << 16       << 0x2A;
    QTest::newRow("us rShift")   << QByteArray("us") << 161      << 0x36;
    QTest::newRow("us Control")  << QByteArray("us") << 17       << 0x1D;
    QTest::newRow("us left Alt") << QByteArray("us") << 164      << 0x38;
    QTest::newRow("us Return")   << QByteArray("us") << 13       << 0x1C;
    QTest::newRow("us keypad 0") << QByteArray("us") << 96       << 0x52;
    QTest::newRow("us keypad 9") << QByteArray("us") << 105      << 0x49;
    // 0xFF names no key, so the expected scan code is 0.
    QTest::newRow("unknown vk")  << QByteArray("us") << 0xFF     << 0;
    // clang-format on
}

void TestKeyMapX11::mapVirtualKey()
{
    QFETCH(QByteArray, layout);
    QFETCH(int, vk);
    QFETCH(int, scanCode);
    QVERIFY(switchTo(layout.constData()));
    QCOMPARE(int(keyMap().mapVirtualKey(static_cast<std::uint32_t>(vk), 0)), scanCode);
    // Every row expects 0 from map type 1, including keys that do have a scan code under type 0.
    QCOMPARE(int(keyMap().mapVirtualKey(static_cast<std::uint32_t>(vk), 1)), 0);
}

void TestKeyMapX11::followsTheKeyboardGroup()
{
    QVERIFY(setKeyboardLayout(QStringLiteral("us,de")));
    // With group 0 (us) active, 'ü' has no key, even though de is loaded as the second group.
    QTRY_COMPARE(scan(0xFC), -1);
    Display* display = XOpenDisplay(nullptr);
    QVERIFY(display);
    // Locks group index 1, the de layout; XSync makes the server handle the request before the key
    // map is polled.
    XkbLockGroup(display, XkbUseCoreKbd, 1);
    XSync(display, False);
    QTRY_COMPARE(scan(0xFC), 0x0BA);
    // Checked once 'ü' matches, so the AltGr level of the German group is also read from the
    // locked group.
    QCOMPARE(scan('@'), 0x651);
    // Locking group 0 again must take the German keys away, which the following poll waits for.
    XkbLockGroup(display, XkbUseCoreKbd, 0);
    XSync(display, False);
    QTRY_COMPARE(scan(0xFC), -1);
    XCloseDisplay(display);
}

QTEST_MAIN(TestKeyMapX11)
#include "TestKeyMapX11.moc"
