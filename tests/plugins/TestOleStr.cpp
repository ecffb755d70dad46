// The OLE-string functions and the host's text helpers, under AddressSanitizer: lengths, the 0 unit,
// reallocation from inside the old string, NULL as the empty text, reading a plug-in's text up to its
// first 0 unit.
#include "plugins/BStr.h"

#include <QTest>

#include <cstring>

class TestOleStr : public QObject
{
    Q_OBJECT

private slots:
    void allocation_data();
    void allocation();
    void nullIsTheEmptyText();
    void reallocation_data();
    void reallocation();
    void hostTextsAreReadUpToTheFirstZero();
    void resultVariableIsFreedWhateverThePlugInDid_data();
    void resultVariableIsFreedWhateverThePlugInDid();
};

void TestOleStr::allocation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");

    // clang-format off
    QTest::newRow("ASCII")                  << QStringLiteral("Hallo") << 5;
    QTest::newRow("umlauts and euro")       << QStringLiteral("äöü€") << 4;
    QTest::newRow("beyond the BMP: 2 units") << QStringLiteral("😀") << 2;
    QTest::newRow("length shorter than text") << QStringLiteral("abcdef") << 3;
    // clang-format on
}

void TestOleStr::allocation()
{
    QFETCH(QString, text);
    QFETCH(int, length);

    BSTR s = SysAllocStringLen(reinterpret_cast<const OrvexChar16*>(text.utf16()), std::uint32_t(length));
    QVERIFY(s);
    QCOMPARE(SysStringLen(s), std::uint32_t(length));
    // The byte length precedes the units, a 0 unit follows them.
    std::uint32_t bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<char*>(s) - 4, 4);
    QCOMPARE(bytes, std::uint32_t(length) * 2);
    QCOMPARE(s[length], u'\0');
    QCOMPARE(QString::fromUtf16(s, length), text.left(length));
    SysFreeString(s);
}

void TestOleStr::nullIsTheEmptyText()
{
    QCOMPARE(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
    QCOMPARE(BStrToQString(nullptr), QString());
    QCOMPARE(QStringToBStr(QString()), nullptr);
    // Without text: that many zero units.
    BSTR zeros = SysAllocStringLen(nullptr, 3);
    QCOMPARE(SysStringLen(zeros), 3u);
    QCOMPARE(zeros[0], u'\0');
    QCOMPARE(zeros[3], u'\0');
    SysFreeString(zeros);
}

void TestOleStr::reallocation_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("after");

    // from -1: a text of its own ("neu"); otherwise a part of the old string itself.
    // clang-format off
    QTest::newRow("from NULL")             << QString()                 << -1 << 3 << QStringLiteral("neu");
    QTest::newRow("longer")                << QStringLiteral("a")       << -1 << 3 << QStringLiteral("neu");
    QTest::newRow("from inside the old")   << QStringLiteral("abcdef")  << 2  << 3 << QStringLiteral("cde");
    QTest::newRow("the whole old string")  << QStringLiteral("abc")     << 0  << 3 << QStringLiteral("abc");
    // clang-format on
}

void TestOleStr::reallocation()
{
    QFETCH(QString, before);
    QFETCH(int, from);
    QFETCH(int, length);
    QFETCH(QString, after);

    BSTR s = QStringToBStr(before);
    static const char16_t fresh[] = u"neu";
    const OrvexChar16* source = from < 0 ? fresh : s + from;
    QVERIFY(SysReAllocStringLen(&s, source, std::uint32_t(length)));
    QCOMPARE(BStrToQString(s), after);
    QCOMPARE(SysStringLen(s), std::uint32_t(length));
    SysFreeString(s);
    QVERIFY(!SysReAllocStringLen(nullptr, fresh, 3));
}

void TestOleStr::hostTextsAreReadUpToTheFirstZero()
{
    // A plug-in that built its string by hand with a wrong length prefix, or an embedded 0.
    BSTR s = SysAllocStringLen(u"ab\0cd", 5);
    QCOMPARE(BStrToQString(s), QStringLiteral("ab"));
    SysFreeString(s);
    const char16_t plain[] = u"ohne Präfix";
    QCOMPARE(BStrToQString(plain), QStringLiteral("ohne Präfix"));
}

void TestOleStr::resultVariableIsFreedWhateverThePlugInDid_data()
{
    QTest::addColumn<int>("plugInAction");
    // clang-format off
    QTest::newRow("stores a new string")        << 0;
    QTest::newRow("leaves the variable NULL")   << 1;
    QTest::newRow("reallocates it twice")       << 2;
    QTest::newRow("stores, frees, stores NULL") << 3;
    // clang-format on
}

void TestOleStr::resultVariableIsFreedWhateverThePlugInDid()
{
    QFETCH(int, plugInAction);
    QString text;
    {
        BStrResult result;
        QCOMPARE(*result.out(), nullptr);
        BSTR* variable = result.out();
        switch (plugInAction) {
        case 0:
            *variable = SysAllocStringLen(u"eins", 4);
            break;
        case 1:
            break;
        case 2:
            SysReAllocStringLen(variable, u"eins", 4);
            SysReAllocStringLen(variable, u"zwei", 4);
            break;
        case 3:
            *variable = SysAllocStringLen(u"eins", 4);
            SysFreeString(*variable);
            *variable = nullptr;
            break;
        }
        text = result.text();
    }
    // AddressSanitizer reports a leak or a double free here.
    const QStringList expected = {QStringLiteral("eins"), QString(), QStringLiteral("zwei"), QString()};
    QCOMPARE(text, expected.at(plugInAction));
}

QTEST_GUILESS_MAIN(TestOleStr)
#include "TestOleStr.moc"
