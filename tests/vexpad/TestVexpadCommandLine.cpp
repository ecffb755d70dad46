// vexpad's command line: which arguments are options, switches or the layout to start with, and the real
// program answering --help and --version without a display and refusing an option it does not know
// instead of taking it for a layout.
#include "ProgramRun.h"
#include "vexpad/VexpadCommandLine.h"

#include <QRegularExpression>
#include <QTest>

using Request = VexpadCommandLine::Request;
// Registers Request as a metatype, which QTest::addColumn<Request> and QFETCH need before they can
// carry it as a data column.
Q_DECLARE_METATYPE(VexpadCommandLine::Request)

namespace {
// The built program that program() starts. ORVEX_BIN_DIR must be a string-literal macro, because
// it is joined to the rest of the path at compile time.
const QString kVexpad = QStringLiteral(ORVEX_BIN_DIR "/vexpad");
} // namespace

// parse() checks VexpadCommandLine::Parse in process with the rows of parse_data(). program()
// starts the real binary and checks its exit code, standard error and standard output.
class TestVexpadCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Request>("request");
        QTest::addColumn<QStringList>("layoutArguments");
        // True only for the switch rows ("-Embedding", "/automation"). The switch itself never
        // shows up in layoutArguments.
        QTest::addColumn<bool>("startedByBus");
        // Empty when every argument was understood. Otherwise it is the first unknown option,
        // spelled as given.
        QTest::addColumn<QString>("unknownOption");
        // clang-format off
        QTest::newRow("nothing")                 << QStringList{}                        << Request::Start         << QStringList{}                 << false << "";
        QTest::newRow("layout file")             << QStringList{"/home/me/mine.vxl"}     << Request::Start         << QStringList{"/home/me/mine.vxl"} << false << "";
        QTest::newRow("logon and more")          << QStringList{"logon", "x.vxl"}        << Request::Start         << QStringList{"logon", "x.vxl"} << false << "";
        QTest::newRow("help")                    << QStringList{"--help"}                << Request::Help          << QStringList{}                 << false << "";
        QTest::newRow("version")                 << QStringList{"--version"}             << Request::Version       << QStringList{}                 << false << "";
        // --help wins over --version in either order; here --version comes first and the request
        // is still Help.
        QTest::newRow("help before version")     << QStringList{"--version", "--help"}   << Request::Help          << QStringList{}                 << false << "";
        QTest::newRow("help after a layout")     << QStringList{"mine.vxl", "--help"}    << Request::Help          << QStringList{"mine.vxl"}       << false << "";
        // Help still wins over an unknown option, but the unknown one is recorded all the same.
        QTest::newRow("help before unknown")     << QStringList{"--bogus", "--help"}     << Request::Help          << QStringList{}                 << false << "--bogus";
        QTest::newRow("unknown is no layout")    << QStringList{"--geometry"}            << Request::UnknownOption << QStringList{}                 << false << "--geometry";
        // The request becomes UnknownOption, yet the layout argument after the option is still
        // collected.
        QTest::newRow("unknown before a layout") << QStringList{"--x", "mine.vxl"}       << Request::UnknownOption << QStringList{"mine.vxl"}       << false << "--x";
        QTest::newRow("first unknown named")     << QStringList{"--a", "--b"}            << Request::UnknownOption << QStringList{}                 << false << "--a";
        // Option names are matched with case kept, so "--HELP" is not --help.
        QTest::newRow("options keep their case") << QStringList{"--HELP"}                << Request::UnknownOption << QStringList{}                 << false << "--HELP";
        // A bare "--" is reported as an unknown option and does not mark the end of options.
        QTest::newRow("double dash alone")       << QStringList{"--"}                    << Request::UnknownOption << QStringList{}                 << false << "--";
        // Two dashes make "--embedding" an unknown option, while the one-dash "-Embedding" below
        // is a bus switch.
        QTest::newRow("double-dash switch")      << QStringList{"--embedding"}           << Request::UnknownOption << QStringList{}                 << false << "--embedding";
        QTest::newRow("switch")                  << QStringList{"-Embedding"}            << Request::Start         << QStringList{}                 << true  << "";
        QTest::newRow("switch and layout")       << QStringList{"/automation", "logon"}  << Request::Start         << QStringList{"logon"}          << true  << "";
        // With one dash, "-help" is neither an option nor a switch, so it is passed on as a layout
        // argument.
        QTest::newRow("one dash is no option")   << QStringList{"-help"}                 << Request::Start         << QStringList{"-help"}          << false << "";
        // clang-format on
    }

    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Request, request);
        QFETCH(QStringList, layoutArguments);
        QFETCH(bool, startedByBus);
        QFETCH(QString, unknownOption);
        // Parse takes the arguments without the program name, as every row shows.
        const VexpadCommandLine line = VexpadCommandLine::Parse(arguments);
        QCOMPARE(line.request(), request);
        QCOMPARE(line.switches().Arguments, layoutArguments);
        QCOMPARE(line.switches().StartedByBus, startedByBus);
        QCOMPARE(line.unknownOption(), unknownOption);
    }

    // --help, --version and an unknown option answer before anything needs a display: with the X11
    // platform and no DISPLAY, a program that set up Qt's GUI would abort instead. Qt's own options are
    // no unknown ones; the keyboard never starts with an unknown one.
    void program_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        // Matched with anchoredPattern and DotMatchesEverythingOption, so ".*" may span the many
        // lines of the help text.
        QTest::addColumn<QString>("out"); // a pattern the whole standard output matches
        // Compared exactly, newline included; an empty string means nothing may be written to
        // standard error.
        QTest::addColumn<QString>("err");
        // clang-format off
        QTest::newRow("help")            << QStringList{"--help"}            << 0 << "Aufruf: vexpad .*--version.*\\n"          << "";
        QTest::newRow("help and layout") << QStringList{"logon", "--help"}   << 0 << "Aufruf: vexpad .*\\n"                     << "";
        QTest::newRow("version")         << QStringList{"--version"}         << 0 << "vexpad \\(Orvex\\) \\d+\\.\\d+\\.\\d+\\n" << "";
        QTest::newRow("unknown option")  << QStringList{"--bogus"}           << 2 << ""
                                         << "vexpad: unbekannte Option \"--bogus\" (vexpad --help zeigt den Aufruf)\n";
        // "-platform offscreen" is taken as Qt's own pair. Only "--bogus" after it is reported,
        // and the exit code is still 2.
        QTest::newRow("Qt's own option") << QStringList{"-platform", "offscreen", "--bogus"} << 2 << ""
                                         << "vexpad: unbekannte Option \"--bogus\" (vexpad --help zeigt den Aufruf)\n";
        // The two-dash "--platform xcb" is also taken as Qt's option, so "--frobnicate" is the one
        // named.
        QTest::newRow("two dashes, Qt's") << QStringList{"--platform", "xcb", "--frobnicate"} << 2 << ""
                                         << "vexpad: unbekannte Option \"--frobnicate\" (vexpad --help zeigt den Aufruf)\n";
        // clang-format on
    }

    void program()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With DISPLAY removed and the platform forced to xcb, any GUI setup would abort, so a
        // clean answer shows that the program replied before it needed a display.
        environment.remove("DISPLAY");
        environment.insert("QT_QPA_PLATFORM", "xcb");
        // Gives the run 30 seconds. run.finished is false when vexpad did not end within that
        // time.
        const ProgramRun run = runProgram(kVexpad, arguments, environment, 30000);
        QVERIFY2(run.finished, "vexpad did not end by itself");
        QCOMPARE(run.err, err);
        QCOMPARE(run.exitCode, exitCode);
        // anchoredPattern requires the whole of standard output to match, not just a part of it.
        // For the version row, "vexpad (Orvex) 1.2.3\n" matches but anything after the newline
        // would not.
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(out),
                                         QRegularExpression::DotMatchesEverythingOption);
        QVERIFY2(pattern.match(run.out).hasMatch(), qPrintable(run.out));
    }
};

// Creates a QCoreApplication, so the test itself runs without a display.
QTEST_GUILESS_MAIN(TestVexpadCommandLine)
#include "TestVexpadCommandLine.moc"
