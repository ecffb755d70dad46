/*
 * Checks the table that turns X keysyms into Windows-style virtual-key codes and back, plus a
 * fallback that finds a code from an XKB key position name when the keysym alone gives none. Each
 * slot pair is data-driven: the _data function lists rows and the test function compares one call
 * per row. The rows fix which keysyms share a code across layouts (German letters land on the same
 * codes as US punctuation), which keysyms have no code (0), and that mapping a code to a keysym
 * and back returns the same code.
 */
#include "platform/VirtualKeyTable.h"

#include <QTest>

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

class TestVirtualKeyTable : public QObject
{
    Q_OBJECT

private slots:
    void virtualKeyForKeysym_data();
    void virtualKeyForKeysym();
    void keyPositionFallback_data();
    void keyPositionFallback();
    void keysymForVirtualKey_data();
    void keysymForVirtualKey();
};

void TestVirtualKeyTable::virtualKeyForKeysym_data()
{
    QTest::addColumn<quint32>("keysym");
    QTest::addColumn<int>("vk");

    // clang-format off
    QTest::newRow("lower-case letter")   << quint32(XK_q)            << int('Q');
    QTest::newRow("upper-case letter")   << quint32(XK_Z)            << int('Z');
    QTest::newRow("digit")               << quint32(XK_7)            << int('7');
    QTest::newRow("US semicolon")        << quint32(XK_semicolon)    << 0xBA;
    QTest::newRow("US equal")            << quint32(XK_equal)        << 0xBB;
    QTest::newRow("US grave")            << quint32(XK_grave)        << 0xC0;
    QTest::newRow("US bracketleft")      << quint32(XK_bracketleft)  << 0xDB;
    QTest::newRow("US apostrophe")       << quint32(XK_apostrophe)   << 0xDE;
    // Keysyms of German layout keys share the codes of US punctuation: ü gives 0xBA, the same code
    // as the US semicolon row above. So a code can stand for different characters depending on the
    // layout.
    QTest::newRow("German u umlaut")     << quint32(XK_udiaeresis)   << 0xBA;
    QTest::newRow("German o umlaut")     << quint32(XK_odiaeresis)   << 0xC0;
    QTest::newRow("German a umlaut")     << quint32(XK_adiaeresis)   << 0xDE;
    QTest::newRow("German sharp s")      << quint32(XK_ssharp)       << 0xDB;
    QTest::newRow("German plus")         << quint32(XK_plus)         << 0xBB;
    QTest::newRow("German number sign")  << quint32(XK_numbersign)   << 0xBF;
    QTest::newRow("German circumflex")   << quint32(XK_dead_circumflex) << 0xDC;
    // The key between left Shift and Z on 102-key boards types '<' and gets its own code, 0xE2.
    QTest::newRow("102nd key")           << quint32(XK_less)         << 0xE2;
    QTest::newRow("BackSpace")           << quint32(XK_BackSpace)    << 8;
    QTest::newRow("Tab")                 << quint32(XK_Tab)          << 9;
    QTest::newRow("Return")              << quint32(XK_Return)       << 13;
    // Keypad Enter has no code of its own and shares Return's 13.
    QTest::newRow("keypad Enter")        << quint32(XK_KP_Enter)     << 13;
    QTest::newRow("Escape")              << quint32(XK_Escape)       << 27;
    QTest::newRow("space")               << quint32(XK_space)        << 32;
    QTest::newRow("Delete")              << quint32(XK_Delete)       << 46;
    QTest::newRow("keypad 0")            << quint32(XK_KP_0)         << 96;
    QTest::newRow("keypad 9")            << quint32(XK_KP_9)         << 105;
    QTest::newRow("keypad divide")       << quint32(XK_KP_Divide)    << 111;
    QTest::newRow("F1")                  << quint32(XK_F1)           << 112;
    QTest::newRow("F24")                 << quint32(XK_F24)          << 135;
    // Left Shift gives the generic Shift code 16, while right Shift and right Control give
    // side-specific codes (161, 163).
    QTest::newRow("left Shift")          << quint32(XK_Shift_L)      << 16;
    QTest::newRow("right Shift")         << quint32(XK_Shift_R)      << 161;
    QTest::newRow("right Control")       << quint32(XK_Control_R)    << 163;
    // AltGr's keysym maps to 165, the same code the reverse table gives back for "right Alt".
    QTest::newRow("AltGr")               << quint32(XK_ISO_Level3_Shift) << 165;
    QTest::newRow("volume up")           << quint32(XF86XK_AudioRaiseVolume) << 175;
    // Keysyms without a row here, such as accented or Cyrillic letters and the empty keysym 0,
    // give 0, meaning no code.
    QTest::newRow("accented letter")     << quint32(XK_eacute)       << 0;
    QTest::newRow("Cyrillic letter")     << quint32(XK_Cyrillic_a)   << 0;
    QTest::newRow("no symbol")           << quint32(0)               << 0;
    // clang-format on
}

void TestVirtualKeyTable::virtualKeyForKeysym()
{
    QFETCH(quint32, keysym);
    QFETCH(int, vk);
    QCOMPARE(int(VirtualKeyTable::virtualKeyForKeysym(keysym)), vk);
}

void TestVirtualKeyTable::keyPositionFallback_data()
{
    QTest::addColumn<QString>("position");
    QTest::addColumn<int>("vk");

    // French AZERTY puts '&' and 'é' on the digit row: Windows still calls those keys 1 and 2.
    // clang-format off
    QTest::newRow("digit row 1")   << QStringLiteral("AE01") << int('1');
    QTest::newRow("digit row 0")   << QStringLiteral("AE10") << int('0');
    QTest::newRow("Q position")    << QStringLiteral("AD01") << int('Q');
    QTest::newRow("semicolon pos") << QStringLiteral("AC10") << 0xBA;
    QTest::newRow("102nd key")     << QStringLiteral("LSGT") << 0xE2;
    // Positions outside the table, such as function keys (FK01) or extra keys (I120), give 0. For
    // function keys, the keysym route above already covers F1 to F24.
    QTest::newRow("function key")  << QStringLiteral("FK01") << 0;
    QTest::newRow("unknown")       << QStringLiteral("I120") << 0;
    // clang-format on
}

void TestVirtualKeyTable::keyPositionFallback()
{
    QFETCH(QString, position);
    QFETCH(int, vk);
    QCOMPARE(int(VirtualKeyTable::virtualKeyForKeyPosition(position.toStdString())), vk);
}

void TestVirtualKeyTable::keysymForVirtualKey_data()
{
    QTest::addColumn<int>("vk");
    QTest::addColumn<quint32>("keysym");

    // clang-format off
    QTest::newRow("letter")        << int('A') << quint32(XK_a);
    QTest::newRow("digit")         << int('5') << quint32(XK_5);
    QTest::newRow("Shift")         << 16       << quint32(XK_Shift_L);
    QTest::newRow("right Alt")     << 165      << quint32(XK_ISO_Level3_Shift);
    QTest::newRow("keypad 3")      << 99       << quint32(XK_KP_3);
    QTest::newRow("F12")           << 123      << quint32(XK_F12);
    QTest::newRow("OEM 1")         << 0xBA     << quint32(XK_semicolon);
    // 0xFF has no keysym and gives 0; the round-trip check below is then skipped.
    QTest::newRow("unassigned")    << 0xFF     << quint32(0);
    // clang-format on
}

void TestVirtualKeyTable::keysymForVirtualKey()
{
    QFETCH(int, vk);
    QFETCH(quint32, keysym);
    // The cast keeps vk within the byte range the table takes, 0 to 255, which every row here
    // stays inside.
    QCOMPARE(VirtualKeyTable::keysymForVirtualKey(static_cast<std::uint8_t>(vk)), keysym);
    // The round trip holds only for the keysym the reverse table picks: 16 gives XK_Shift_L, which
    // maps back to 16, whereas XK_Shift_R would give 161.
    if (keysym != 0)
        QCOMPARE(int(VirtualKeyTable::virtualKeyForKeysym(keysym)), vk); // the two directions agree
}

QTEST_GUILESS_MAIN(TestVirtualKeyTable)
#include "TestVirtualKeyTable.moc"
