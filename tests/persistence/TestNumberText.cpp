/*
 * Checks the persistence layer's text conversions. TryStrToInt and TryStrToInt64 parse decimal or
 * $-prefixed hex text into fixed-width integers. FloatToStrGeneral writes a double with up to 15
 * significant digits and a given or locale-derived decimal separator, and
 * TryStrToFloatAnySeparator reads either separator back. Each data-driven slot pairs a _data
 * function that lists rows with a slot that fetches them. cleanup runs after every slot and
 * restores the C locale, and the round-trip test ties writer and reader together on random
 * single-precision values.
 */
#include "persistence/NumberText.h"

#include <QLocale>
#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

class TestNumberText : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void integers_data();
    void integers();
    void int64s_data();
    void int64s();
    void generalFloatFormat_data();
    void generalFloatFormat();
    void decimalSeparatorFollowsTheLocale();
    void floatsWithEitherSeparator_data();
    void floatsWithEitherSeparator();
    void singlesRoundTripUnderBothSeparators();
};

void TestNumberText::cleanup()
{
    // Runs after each test function. Without it, a later test would see whatever default locale
    // decimalSeparatorFollowsTheLocale left behind.
    QLocale::setDefault(QLocale::c());
}

void TestNumberText::integers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");

    // clang-format off
    QTest::newRow("zero")              << QByteArray("0")           << true  << 0;
    // Both ends of the 32-bit range parse, while one step past either end, in the rows below, is
    // refused rather than wrapped.
    QTest::newRow("minimum")           << QByteArray("-2147483648") << true  << INT32_MIN;
    QTest::newRow("maximum")           << QByteArray("2147483647")  << true  << INT32_MAX;
    QTest::newRow("plus sign")         << QByteArray("+5")          << true  << 5;
    // A leading blank is skipped, but a trailing one fails the whole text, as the trailing blank
    // row shows.
    QTest::newRow("leading blank")     << QByteArray(" 5")          << true  << 5;
    QTest::newRow("hex")               << QByteArray("$FF")         << true  << 255;
    QTest::newRow("hex lower case")    << QByteArray("$ff")         << true  << 255;
    // Hex covers all 32 unsigned bits and is read as two's complement, so $FFFFFFFF gives -1 while
    // a ninth digit is refused. A minus may precede the dollar: -$10 gives -16.
    QTest::newRow("hex all bits")      << QByteArray("$FFFFFFFF")   << true  << -1;
    QTest::newRow("negative hex")      << QByteArray("-$10")        << true  << -16;
    QTest::newRow("too large")         << QByteArray("2147483648")  << false << 0;
    QTest::newRow("too small")         << QByteArray("-2147483649") << false << 0;
    QTest::newRow("hex too wide")      << QByteArray("$100000000")  << false << 0;
    QTest::newRow("trailing blank")    << QByteArray("5 ")          << false << 0;
    QTest::newRow("empty")             << QByteArray("")            << false << 0;
    QTest::newRow("sign only")         << QByteArray("-")           << false << 0;
    QTest::newRow("dollar only")       << QByteArray("$")           << false << 0;
    // Only decimal digits or $ hex are accepted, so exponent form, the C 0x prefix and trailing
    // letters all fail.
    QTest::newRow("exponent")          << QByteArray("1e3")         << false << 0;
    QTest::newRow("C hex")             << QByteArray("0x10")        << false << 0;
    QTest::newRow("two signs")         << QByteArray("--1")         << false << 0;
    QTest::newRow("letters after")     << QByteArray("12a")         << false << 0;
    QTest::newRow("huge")              << QByteArray("99999999999999999999999") << false << 0;
    // clang-format on
}

void TestNumberText::integers()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    std::int32_t got = 0;
    // got starts at 0 and is compared only when parsing succeeds, so what a failed call leaves in
    // it is not checked.
    QCOMPARE(TryStrToInt(text.toStdString(), got), ok);
    if (ok)
        QCOMPARE(got, value);
}

void TestNumberText::int64s_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("value");

    // clang-format off
    QTest::newRow("minimum")       << QByteArray("-9223372036854775808") << true  << qint64(INT64_MIN);
    QTest::newRow("maximum")       << QByteArray("9223372036854775807")  << true  << qint64(INT64_MAX);
    // The 64-bit parser keeps the same rules: sixteen F digits give -1, and a seventeenth hex
    // digit is refused.
    QTest::newRow("hex all bits")  << QByteArray("$FFFFFFFFFFFFFFFF")    << true  << qint64(-1);
    QTest::newRow("too large")     << QByteArray("9223372036854775808")  << false << qint64(0);
    QTest::newRow("hex too wide")  << QByteArray("$10000000000000000")   << false << qint64(0);
    // clang-format on
}

void TestNumberText::int64s()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(qint64, value);
    std::int64_t got = 0;
    QCOMPARE(TryStrToInt64(text.toStdString(), got), ok);
    if (ok)
        QCOMPARE(got, value);
}

void TestNumberText::generalFloatFormat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("comma");

    // clang-format off
    QTest::newRow("zero")                 << 0.0                        << QByteArray("0");
    // Negative zero is written without a sign.
    QTest::newRow("negative zero")        << -0.0                       << QByteArray("0");
    QTest::newRow("one and a half")       << 1.5                        << QByteArray("1,5");
    QTest::newRow("negative fraction")    << -0.25                      << QByteArray("-0,25");
    QTest::newRow("integer")              << 100.0                      << QByteArray("100");
    // Up to 15 integer digits stay in fixed form. 1E15 would need 16 digits, so it switches to
    // exponent form, written with a capital E and no plus sign or leading zeros in the exponent.
    QTest::newRow("15 integer digits")    << 123456789012345.0          << QByteArray("123456789012345");
    QTest::newRow("1E15 in exponent form") << 1e15                      << QByteArray("1E15");
    QTest::newRow("large with fraction")  << 1.5e20                     << QByteArray("1,5E20");
    // Small values stay fixed down to 0.00001, while 0.000001, one decimal place further, is
    // written as 1E-6.
    QTest::newRow("smallest fixed")       << 0.00001                    << QByteArray("0,00001");
    QTest::newRow("small in exponent form") << 0.000001                 << QByteArray("1E-6");
    QTest::newRow("small with fraction")  << 1.25e-7                    << QByteArray("1,25E-7");
    // Fifteen significant digits are kept, with rounding: 2/3 ends in 7, and the double nearest
    // the single 0.1 shows its error from the ninth digit on.
    QTest::newRow("one third")            << 1.0 / 3                    << QByteArray("0,333333333333333");
    QTest::newRow("two thirds rounded")   << 2.0 / 3                    << QByteArray("0,666666666666667");
    QTest::newRow("single 0.1")           << static_cast<double>(0.1f)  << QByteArray("0,100000001490116");
    QTest::newRow("tiny negative")        << -1e-300                    << QByteArray("-1E-300");
    // clang-format on
}

void TestNumberText::generalFloatFormat()
{
    QFETCH(double, value);
    QFETCH(QByteArray, comma);
    QCOMPARE(QByteArray::fromStdString(FloatToStrGeneral(value, ',')), comma);
    // Expectations are written with commas, and replacing each comma with a dot gives the
    // expectation for the dot separator, so every row is checked under both.
    QByteArray dot = comma;
    dot.replace(',', '.');
    QCOMPARE(QByteArray::fromStdString(FloatToStrGeneral(value, '.')), dot);
}

void TestNumberText::decimalSeparatorFollowsTheLocale()
{
    // The one-argument FloatToStrGeneral takes its separator from DecimalSeparator(), which
    // follows QLocale's default: a comma for German, a dot for British English.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(DecimalSeparator(), ',');
    QCOMPARE(QByteArray::fromStdString(FloatToStrGeneral(2.5)), QByteArray("2,5"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QCOMPARE(DecimalSeparator(), '.');
    QCOMPARE(QByteArray::fromStdString(FloatToStrGeneral(2.5)), QByteArray("2.5"));
}

void TestNumberText::floatsWithEitherSeparator_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");

    // clang-format off
    QTest::newRow("comma")              << QByteArray("1,5")          << true  << 1.5;
    QTest::newRow("dot")                << QByteArray("1.5")          << true  << 1.5;
    // Blanks, CR and LF around the number are skipped, while a TAB before it or a blank inside it
    // is refused.
    QTest::newRow("separators around")  << QByteArray(" \r\n1,5 \r\n") << true << 1.5;
    QTest::newRow("negative")           << QByteArray("-0,5")         << true  << -0.5;
    QTest::newRow("plus")               << QByteArray("+2")           << true  << 2.0;
    QTest::newRow("exponent")           << QByteArray("1E3")          << true  << 1000.0;
    // Either separator combines with an exponent, the exponent may carry its own sign, and a
    // number may start at the separator.
    QTest::newRow("fraction, exponent") << QByteArray("1,5E-3")       << true  << 0.0015;
    QTest::newRow("exponent sign")      << QByteArray("1e+3")         << true  << 1000.0;
    QTest::newRow("leading separator")  << QByteArray(",5")           << true  << 0.5;
    QTest::newRow("empty")              << QByteArray("")             << false << 0.0;
    QTest::newRow("blanks only")        << QByteArray("  ")           << false << 0.0;
    // Only one separator is allowed, whatever its kind, and a sign may appear once and only at the
    // front.
    QTest::newRow("two commas")         << QByteArray("1,5,5")        << false << 0.0;
    QTest::newRow("comma and dot")      << QByteArray("1,5.5")        << false << 0.0;
    QTest::newRow("two signs")          << QByteArray("--5")          << false << 0.0;
    QTest::newRow("plus minus")         << QByteArray("+-5")          << false << 0.0;
    QTest::newRow("sign after digits")  << QByteArray("5-")           << false << 0.0;
    QTest::newRow("sign inside")        << QByteArray("1-2")          << false << 0.0;
    QTest::newRow("bare exponent")      << QByteArray("1e")           << false << 0.0;
    // Infinity, NaN, C hex and values that overflow a double are all refused.
    QTest::newRow("infinity")           << QByteArray("INF")          << false << 0.0;
    QTest::newRow("not a number")       << QByteArray("nan")          << false << 0.0;
    QTest::newRow("C hex")              << QByteArray("0x10")         << false << 0.0;
    QTest::newRow("blank inside")       << QByteArray("1 5")          << false << 0.0;
    QTest::newRow("TAB")                << QByteArray("\t1")          << false << 0.0;
    QTest::newRow("separator only")     << QByteArray(",")            << false << 0.0;
    QTest::newRow("out of range")       << QByteArray("1E400")        << false << 0.0;
    // clang-format on
}

void TestNumberText::floatsWithEitherSeparator()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // -99 would show a change, yet the value is only compared when parsing succeeds.
    double got = -99;
    QCOMPARE(TryStrToFloatAnySeparator(text.toStdString(), got), ok);
    if (ok)
        QCOMPARE(got, value);
}

void TestNumberText::singlesRoundTripUnderBothSeparators()
{
    // Writer and reader agree: a Single written with 15 digits reads back as the same Single.
    std::mt19937 random(1234);
    // The fixed seed gives the same 20000 patterns on each run. The distribution spans every
    // 32-bit pattern, so memcpy into a float reaches subnormals, negatives and both zeros.
    std::uniform_int_distribution<std::uint32_t> bits;
    int checked = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::uint32_t b = bits(random);
        float f;
        std::memcpy(&f, &b, sizeof f);
        // Patterns with an all-ones exponent are infinities or NaNs, about 1 in 256, roughly 78 of
        // 20000. They are skipped, so checked stays well above 19000.
        if (!std::isfinite(f))
            continue;
        for (char separator : {',', '.'}) {
            const AnsiString text = FloatToStrGeneral(static_cast<double>(f), separator);
            double back = 0;
            QVERIFY2(TryStrToFloatAnySeparator(text, back), text.c_str());
            // The parsed double, cast back to float, must give the identical single; 15
            // significant digits are more than the 9 a float needs to round-trip.
            QVERIFY2(static_cast<float>(back) == f || (f == 0 && back == 0), text.c_str());
        }
        ++checked;
    }
    QVERIFY(checked > 19000);
    // The largest finite single is checked on its own because the random patterns need not hit it;
    // its rounded text must read back as that value, not as something past it.
    const float largest = std::numeric_limits<float>::max();
    double back = 0;
    QVERIFY(TryStrToFloatAnySeparator(FloatToStrGeneral(largest, ','), back));
    QCOMPARE(static_cast<float>(back), largest);
}

QTEST_GUILESS_MAIN(TestNumberText)
#include "TestNumberText.moc"
