/*
 * Checks TStringParser, which hands out the pieces of a text between separator characters one
 * NextToken call at a time. SetText loads a text and sets Position to 1. Each successful NextToken
 * fills the token and moves Position past the separator it stopped at. The call after the last
 * piece returns false and empties the token. The tests cover the default state, the splitting
 * rules for empty, leading, doubled and trailing separators, Position after each call, a separator
 * changed in the middle of a text, and starting over with a new text.
 */
#include "persistence/TStringParser.h"

#include <QTest>

class TestStringParser : public QObject
{
    Q_OBJECT

private slots:
    void newParser();
    void tokens_data();
    void tokens();
    void positionAfterEachToken();
    void separatorMayChangeBetweenCalls();
    void setTextStartsOver();
};

// A parser that never got SetText has Position 0 and no text, so its first NextToken already
// fails; the token starts as "stale" to show that the failing call clears it rather than leaving
// it alone.
void TestStringParser::newParser()
{
    TStringParser parser;
    QCOMPARE(parser.Separator, ';');
    QCOMPARE(parser.Position, 0);
    AnsiString token = "stale";
    QVERIFY(!parser.NextToken(token));
    QCOMPARE(token, AnsiString());
}

void TestStringParser::tokens_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<char>("separator");
    QTest::addColumn<QByteArrayList>("tokens");

    // clang-format off
    QTest::newRow("empty text")            << QByteArray("")      << ';' << QByteArrayList{};
    QTest::newRow("one token")             << QByteArray("abc")   << ';' << QByteArrayList{"abc"};
    QTest::newRow("two tokens")            << QByteArray("a;b")   << ';' << QByteArrayList{"a", "b"};
    // A token ends at the next separator or at the end of the text, and none starts past the last
    // character: "a;b;" stops after "b", yet ";" still yields one empty token before its
    // separator.
    QTest::newRow("trailing separator")    << QByteArray("a;b;")  << ';' << QByteArrayList{"a", "b"};
    QTest::newRow("separator only")        << QByteArray(";")     << ';' << QByteArrayList{""};
    QTest::newRow("two separators")        << QByteArray(";;")    << ';' << QByteArrayList{"", ""};
    QTest::newRow("empty token between")   << QByteArray("a;;b")  << ';' << QByteArrayList{"a", "", "b"};
    QTest::newRow("leading separator")     << QByteArray(";a")    << ';' << QByteArrayList{"", "a"};
    // Nothing is trimmed: blanks on either side of a separator stay part of the tokens.
    QTest::newRow("blanks are kept")       << QByteArray(" a ; b") << ';' << QByteArrayList{" a ", " b"};
    QTest::newRow("comma separator")       << QByteArray("1,2")   << ',' << QByteArrayList{"1", "2"};
    // Only the current Separator splits the text; a ';' is ordinary text while the separator is
    // ','.
    QTest::newRow("other separators kept") << QByteArray("1;2")   << ',' << QByteArrayList{"1;2"};
    // clang-format on
}

void TestStringParser::tokens()
{
    QFETCH(QByteArray, text);
    QFETCH(char, separator);
    QFETCH(QByteArrayList, tokens);

    TStringParser parser;
    parser.Separator = separator;
    parser.SetText(text.toStdString());
    QByteArrayList got;
    AnsiString token;
    while (parser.NextToken(token))
        got << QByteArray::fromStdString(token);
    QCOMPARE(got, tokens);
    // After the loop, token holds the empty string left by the failing call, not the last piece;
    // the second failing call shows the parser stays at the end instead of starting again.
    QCOMPARE(token, AnsiString());     // the failing call empties the token
    QVERIFY(!parser.NextToken(token)); // and stays at the end
}

void TestStringParser::positionAfterEachToken()
{
    TStringParser parser;
    parser.SetText("ab;c");
    QCOMPARE(parser.Position, 1);
    AnsiString token;
    QVERIFY(parser.NextToken(token));
    // In "ab;c" the separator is the third character, so Position becomes 3 + 1 = 4, the first
    // character of "c".
    QCOMPARE(parser.Position, 4); // index of the separator + 1, counted from 1
    QVERIFY(parser.NextToken(token));
    // With no separator left, Position becomes the length 4 + 2 = 6, beyond the text.
    QCOMPARE(parser.Position, 6); // past the end: length + 2
}

// Separator is read on each NextToken call: after "a" is taken with ';', switching to ',' makes
// "b" end at the comma, and the ';' already passed has no further effect.
void TestStringParser::separatorMayChangeBetweenCalls()
{
    TStringParser parser;
    parser.SetText("a;b,c");
    AnsiString token;
    QVERIFY(parser.NextToken(token));
    QCOMPARE(token, AnsiString("a"));
    parser.Separator = ',';
    QVERIFY(parser.NextToken(token));
    QCOMPARE(token, AnsiString("b"));
    QVERIFY(parser.NextToken(token));
    QCOMPARE(token, AnsiString("c"));
}

void TestStringParser::setTextStartsOver()
{
    TStringParser parser;
    parser.SetText("x;y");
    AnsiString token;
    while (parser.NextToken(token)) {
    }
    // SetText moves Position back to the start of the new text even after the old text was used
    // up, so no fresh parser is needed.
    parser.SetText("z");
    QVERIFY(parser.NextToken(token));
    QCOMPARE(token, AnsiString("z"));
}

QTEST_GUILESS_MAIN(TestStringParser)
#include "TestStringParser.moc"
