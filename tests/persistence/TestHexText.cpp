/*
 * Checks the two hex helpers: BytesToHex turns bytes into upper-case hex text, and HexToBytes
 * parses hex text of either case, reporting success through its return value. The data rows fix
 * which inputs fail.
 */
#include "persistence/HexText.h"

#include <QTest>

class TestHexText : public QObject
{
    Q_OBJECT

private slots:
    void bytesToHex();
    void hexToBytes_data();
    void hexToBytes();
};

void TestHexText::bytesToHex()
{
    // Each byte becomes two upper-case digits, so six bytes give twelve characters; 00, FF, 7F and
    // 80 cover both ends of the signed and unsigned byte range.
    QCOMPARE(QByteArray::fromStdString(BytesToHex(QByteArray::fromHex("424d00ff7f80"))), QByteArray("424D00FF7F80"));
    QCOMPARE(BytesToHex(QByteArray()), AnsiString());
}

void TestHexText::hexToBytes_data()
{
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("data");

    // clang-format off
    QTest::newRow("upper case")    << QByteArray("424D00FF") << true  << QByteArray::fromHex("424d00ff");
    QTest::newRow("lower case")    << QByteArray("424d00ff") << true  << QByteArray::fromHex("424d00ff");
    QTest::newRow("empty")         << QByteArray("")         << true  << QByteArray();
    QTest::newRow("odd count")     << QByteArray("424")      << false << QByteArray();
    QTest::newRow("not a digit")   << QByteArray("42G0")     << false << QByteArray();
    QTest::newRow("blank inside")  << QByteArray("42 0")     << false << QByteArray();
    QTest::newRow("trailing blank") << QByteArray("4242 ")   << false << QByteArray();
    // clang-format on
}

void TestHexText::hexToBytes()
{
    QFETCH(QByteArray, hex);
    QFETCH(bool, ok);
    QFETCH(QByteArray, data);
    // The output starts out non-empty, so every failing row proves that HexToBytes leaves an empty
    // array rather than the stale bytes.
    QByteArray out = "stale";
    QCOMPARE(HexToBytes(hex.toStdString(), out), ok);
    QCOMPARE(out, data);
}

QTEST_GUILESS_MAIN(TestHexText)
#include "TestHexText.moc"
