/*
 * Checks the mapping between Windows-1252 bytes and Unicode: windows1252ToUnicode and
 * unicodeToWindows1252 for single characters, ansiToUnicode and unicodeToAnsi for whole strings.
 * Every byte maps to one UTF-16 unit and back, so any byte string survives a round trip. In the
 * other direction, characters without a byte become '?' and clear the ok flag.
 */
#include "persistence/Windows1252.h"

#include <QTest>

class TestWindows1252 : public QObject
{
    Q_OBJECT

private slots:
    void byteToUnicode_data();
    void byteToUnicode();
    void everyByteRoundTrips();
    void unmappableCharacters_data();
    void unmappableCharacters();
};

void TestWindows1252::byteToUnicode_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("unicode");

    // clang-format off
    QTest::newRow("NUL")                  << 0x00 << 0x0000;
    QTest::newRow("ASCII")                << 0x41 << 0x0041;
    // Bytes 0x80 to 0x9F are where the code page departs from its code points: defined bytes map
    // to characters such as the euro sign, while the undefined 0x81 and 0x9D keep their own value
    // as a C1 control.
    QTest::newRow("euro")                 << 0x80 << 0x20AC;
    QTest::newRow("undefined 0x81")       << 0x81 << 0x0081;
    QTest::newRow("S caron")              << 0x8A << 0x0160;
    QTest::newRow("undefined 0x9D")       << 0x9D << 0x009D;
    QTest::newRow("trade mark")           << 0x99 << 0x2122;
    QTest::newRow("Y diaeresis")          << 0x9F << 0x0178;
    // From 0xA0 up, the byte equals its code point.
    QTest::newRow("no-break space")       << 0xA0 << 0x00A0;
    QTest::newRow("a umlaut")             << 0xE4 << 0x00E4;
    QTest::newRow("y diaeresis")          << 0xFF << 0x00FF;
    // clang-format on
}

void TestWindows1252::byteToUnicode()
{
    QFETCH(int, byte);
    QFETCH(int, unicode);
    QCOMPARE(int(windows1252ToUnicode(static_cast<unsigned char>(byte))), unicode);
    unsigned char back = 0;
    // Every row is also checked backwards, so each of these pairs maps one to one, the undefined
    // bytes included.
    QVERIFY(unicodeToWindows1252(static_cast<char16_t>(unicode), back));
    QCOMPARE(int(back), byte);
}

void TestWindows1252::everyByteRoundTrips()
{
    AnsiString all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const QString unicode = ansiToUnicode(all);
    // One UTF-16 unit per byte, 256 in all.
    QCOMPARE(unicode.size(), 256);
    bool ok = false;
    QCOMPARE(unicodeToAnsi(unicode, &ok), all);
    QVERIFY(ok);
}

void TestWindows1252::unmappableCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("ansi");

    // clang-format off
    QTest::newRow("A macron")        << QStringLiteral("xĀy")                  << QByteArray("x?y");
    // A surrogate pair is replaced by a single '?', not one per unit.
    QTest::newRow("surrogate pair")  << QString::fromUcs4(U"a\U0001F600b")     << QByteArray("a?b");
    QTest::newRow("lone surrogate")  << QString(QChar(0xD800))                  << QByteArray("?");
    // U+0080 has no byte, because 0x80 stands for the euro sign, unlike 0x81, which maps back to
    // itself.
    QTest::newRow("C1 control 0x80") << QString(QChar(0x0080))                  << QByteArray("?");
    // clang-format on
}

void TestWindows1252::unmappableCharacters()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, ansi);
    // ok starts true so that the check below sees unicodeToAnsi clear it.
    bool ok = true;
    QCOMPARE(QByteArray::fromStdString(unicodeToAnsi(text, &ok)), ansi);
    QVERIFY(!ok);
}

QTEST_GUILESS_MAIN(TestWindows1252)
#include "TestWindows1252.moc"
