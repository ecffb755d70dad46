#include "platform/ParameterText.h"

#include <QTest>

// What a user types as parameters must reach the program as exactly these arguments: no character
// may make a shell-like meaning out of it.
class TestParameterText : public QObject
{
    Q_OBJECT

private slots:
    void splits_data();
    void splits();
};

void TestParameterText::splits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("arguments");

    // clang-format off
    QTest::newRow("empty")              << "" << QStringList();
    QTest::newRow("blanks only")        << "  \t " << QStringList();
    QTest::newRow("blanks separate")    << "  a  b\tc " << QStringList({"a", "b", "c"});
    QTest::newRow("quotes group")       << "\"a b\" c" << QStringList({"a b", "c"});
    QTest::newRow("quote inside word")  << "x\"a b\"y" << QStringList({"xa by"});
    // Dropped, as QProcess::splitCommand does: an empty argument cannot be typed.
    QTest::newRow("empty quotes")       << "a \"\" b" << QStringList({"a", "b"});
    QTest::newRow("literal quote")      << "\"\"\"q\"\"\"" << QStringList({"\"q\""});
    QTest::newRow("substitution")       << "$(rm x) `rm y`" << QStringList({"$(rm", "x)", "`rm", "y`"});
    QTest::newRow("separators")         << "a;b | c && d" << QStringList({"a;b", "|", "c", "&&", "d"});
    QTest::newRow("redirections")       << ">out <in 2>&1" << QStringList({">out", "<in", "2>&1"});
    QTest::newRow("backslash")          << "C:\\dir\\ a\\b" << QStringList({"C:\\dir\\", "a\\b"});
    QTest::newRow("variables")          << "$HOME ~ *" << QStringList({"$HOME", "~", "*"});
    // clang-format on
}

void TestParameterText::splits()
{
    QFETCH(QString, text);
    QFETCH(QStringList, arguments);
    QCOMPARE(splitParameterText(text), arguments);
}

QTEST_GUILESS_MAIN(TestParameterText)
#include "TestParameterText.moc"
