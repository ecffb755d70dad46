/*
 * Checks the conversion between UTF-16 text and its notation, in which each code unit is written
 * as '$' with four upper-case hex digits and the units are joined by ';'.
 * WideStringToUnicodeNotation writes the units one by one, so surrogate pairs and lone surrogates
 * appear as they stand. Reading comes in two forms: TryUnicodeNotationToWideString returns false
 * and empties its result for any bad token, and UnicodeNotationToWideString throws EConvertError
 * instead. Data-driven rows cover both directions, followed by the error message and a round trip
 * over all 65536 code units.
 */
#include "persistence/Exceptions.h"
#include "persistence/UniCodeTools.h"

#include <QTest>

class TestUniCodeTools : public QObject
{
    Q_OBJECT

private slots:
    void toNotation_data();
    void toNotation();
    void fromNotation_data();
    void fromNotation();
    void raisingFormNamesTheText();
    void everyCodeUnitRoundTrips();
};

void TestUniCodeTools::toNotation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("notation");

    // clang-format off
    QTest::newRow("empty")            << QString()                         << QByteArray("");
    // Each code unit becomes '$' plus exactly four upper-case hex digits; units are joined by ';'
    // with no trailing separator, and an empty string gives an empty notation.
    QTest::newRow("A umlaut")         << QStringLiteral("Aä")              << QByteArray("$0041;$00E4");
    QTest::newRow("euro")             << QStringLiteral("€")               << QByteArray("$20AC");
    QTest::newRow("upper-case hex")   << QString(QChar(0xABCD))            << QByteArray("$ABCD");
    QTest::newRow("NUL")              << QString(QChar(0))                 << QByteArray("$0000");
    // U+1F600 lies outside 16 bits, so it is written as its two surrogate units, not as one code
    // point.
    QTest::newRow("surrogate pair")   << QString::fromUcs4(U"\U0001F600") << QByteArray("$D83D;$DE00");
    // An unpaired surrogate is written like any other unit.
    QTest::newRow("lone surrogate")   << QString(QChar(0xD800))            << QByteArray("$D800");
    // clang-format on
}

void TestUniCodeTools::toNotation()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, notation);
    QCOMPARE(QByteArray::fromStdString(WideStringToUnicodeNotation(text)), notation);
}

void TestUniCodeTools::fromNotation_data()
{
    QTest::addColumn<QByteArray>("notation");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("text");

    // clang-format off
    QTest::newRow("as written")           << QByteArray("$0041;$00E4") << true  << QStringLiteral("Aä");
    // The reader accepts more than the writer produces: decimal tokens, fewer hex digits,
    // lower-case hex and a leading '+' all read, and empty tokens are skipped rather than read as
    // zero.
    QTest::newRow("decimal")              << QByteArray("65;228")      << true  << QStringLiteral("Aä");
    QTest::newRow("fewer hex digits")     << QByteArray("$41")         << true  << QStringLiteral("A");
    QTest::newRow("lower-case hex")       << QByteArray("$20ac")       << true  << QStringLiteral("€");
    QTest::newRow("empty tokens skipped") << QByteArray(";$0041;")     << true  << QStringLiteral("A");
    QTest::newRow("signed decimal")       << QByteArray("+65")         << true  << QStringLiteral("A");
    QTest::newRow("largest unit")         << QByteArray("65535")       << true  << QString(QChar(0xFFFF));
    QTest::newRow("zero")                 << QByteArray("0")           << true  << QString(QChar(0));
    QTest::newRow("surrogates kept")      << QByteArray("$D83D;$DE00") << true  << QString::fromUcs4(U"\U0001F600");
    QTest::newRow("empty text")           << QByteArray("")            << true  << QString();
    QTest::newRow("only separators")      << QByteArray(";;")          << true  << QString();
    // Each token must fit one code unit: 65536 and -1 fail, as do a bare letter, a '$' without
    // digits, and "65,66", which is one token because ',' is not the separator.
    QTest::newRow("above 65535")          << QByteArray("$10000")      << false << QString();
    QTest::newRow("negative")             << QByteArray("-1")          << false << QString();
    QTest::newRow("not a number")         << QByteArray("A")           << false << QString();
    // One bad token fails the whole text: the valid "$0041" before it is not kept, and the result
    // ends empty.
    QTest::newRow("bad token drops all")  << QByteArray("$0041;x")     << false << QString();
    QTest::newRow("hex without digits")   << QByteArray("$")           << false << QString();
    QTest::newRow("other separator")      << QByteArray("65,66")       << false << QString();
    // clang-format on
}

void TestUniCodeTools::fromNotation()
{
    QFETCH(QByteArray, notation);
    QFETCH(bool, ok);
    QFETCH(QString, text);

    // The result starts non-empty so that the comparison shows every call, a failing one included,
    // overwrites it.
    QString result = QStringLiteral("stale");
    QCOMPARE(TryUnicodeNotationToWideString(notation.toStdString(), result), ok);
    QCOMPARE(result, text);
    // Both forms must agree: the throwing form returns the same text wherever the Try form
    // succeeds, and throws EConvertError exactly where it fails.
    if (ok)
        QCOMPARE(UnicodeNotationToWideString(notation.toStdString()), text);
    else
        QVERIFY_THROWS_EXCEPTION(EConvertError, UnicodeNotationToWideString(notation.toStdString()));
}

// The exception message quotes the rejected text, here '-1', inside a fixed German sentence.
void TestUniCodeTools::raisingFormNamesTheText()
{
    try {
        UnicodeNotationToWideString("-1");
        QFAIL("no conversion error");
    } catch (const EConvertError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("'-1' ist keine gültige Unicode-Zeichenumschreibung"));
    }
}

void TestUniCodeTools::everyCodeUnitRoundTrips()
{
    QString all;
    // Appending every unit in order puts NUL, unpaired surrogates and 0xFFFF into one string; the
    // round trip must return it unchanged, so neither direction may drop, merge or replace a unit.
    for (int unit = 0; unit <= 0xFFFF; ++unit)
        all.append(QChar(static_cast<char16_t>(unit)));
    QString back;
    QVERIFY(TryUnicodeNotationToWideString(WideStringToUnicodeNotation(all), back));
    QCOMPARE(back, all);
}

QTEST_GUILESS_MAIN(TestUniCodeTools)
#include "TestUniCodeTools.moc"
