// What both programs read before Qt is made: the arguments once Qt's own options are left out, so that
// an option neither program nor Qt knows is refused without a display, and Qt's own are never taken
// for the program's.
#include "common/ProgramCommandLine.h"

#include <QTest>

// Checks WithoutQtOptions row by row: argument lists without a program name in front, against what
// should be left of them.
class TestProgramCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void withoutQtOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("left");
        // clang-format off
        QTest::newRow("nothing")                 << QStringList{}                                   << QStringList{};
        QTest::newRow("none of Qt's")            << QStringList{"mine.vxl", "--frobnicate"}         << QStringList{"mine.vxl", "--frobnicate"};
        // An option that takes a value takes the argument after it along, with one dash or two.
        QTest::newRow("platform and its value")  << QStringList{"-platform", "offscreen", "x.vxl"}  << QStringList{"x.vxl"};
        QTest::newRow("two dashes")              << QStringList{"--platform", "xcb", "--bogus"}     << QStringList{"--bogus"};
        QTest::newRow("display")                 << QStringList{"-display", ":5", "logon"}          << QStringList{"logon"};
        // The value goes even when it looks like an option.
        QTest::newRow("value like an option")    << QStringList{"-title", "--help"}                 << QStringList{};
        QTest::newRow("flags")                   << QStringList{"-reverse", "--sync", "-nograb"}    << QStringList{};
        // The name=value form removes just that one argument.
        QTest::newRow("assigned")                << QStringList{"-style=fusion", "--stylesheet=a.qss"} << QStringList{};
        QTest::newRow("debugger")                << QStringList{"-qmljsdebugger=port:1234"}         << QStringList{};
        // With nothing after it, an option that needs a value stays, and so does what came before.
        QTest::newRow("value missing at the end") << QStringList{"x.vxl", "--style"}                << QStringList{"x.vxl", "--style"};
        // Only the exact names are Qt's; a longer or shorter name is kept.
        QTest::newRow("similar names stay")      << QStringList{"--platforms", "-styles", "--displayed"} << QStringList{"--platforms", "-styles", "--displayed"};
        QTest::newRow("program's own switches")  << QStringList{"-Embedding", "--help", "--version"} << QStringList{"-Embedding", "--help", "--version"};
        // -Platform is not -platform, so it stays together with the argument after it.
        QTest::newRow("letter case counts")      << QStringList{"-Platform", "x"}                   << QStringList{"-Platform", "x"};
        // clang-format on
    }

    void withoutQtOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, left);
        QCOMPARE(ProgramCommandLine::WithoutQtOptions(arguments), left);
    }
};

// QTEST_GUILESS_MAIN makes only a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestProgramCommandLine)
#include "TestProgramCommandLine.moc"
