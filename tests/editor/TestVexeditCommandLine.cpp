// vexedit's command line: which arguments are options and which names the layout file, and the real
// program answering --help and --version without a display and refusing an option it does not know
// instead of opening it as a file.
#include "ProgramRun.h"
#include "editor/VexeditCommandLine.h"

#include <QRegularExpression>
#include <QTest>

using namespace vexedit;

using Request = VexeditCommandLine::Request;
Q_DECLARE_METATYPE(VexeditCommandLine::Request)

namespace {
const QString kVexedit = QStringLiteral(ORVEX_BIN_DIR "/vexedit");
} // namespace

class TestVexeditCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Request>("request");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("unknownOption");
        // clang-format off
        QTest::newRow("nothing")              << QStringList{}                      << Request::Start         << QStringList{}            << "";
        QTest::newRow("layout file")          << QStringList{"mine.vxl"}            << Request::Start         << QStringList{"mine.vxl"}  << "";
        QTest::newRow("help")                 << QStringList{"--help"}              << Request::Help          << QStringList{}            << "";
        QTest::newRow("version")              << QStringList{"--version"}           << Request::Version       << QStringList{}            << "";
        QTest::newRow("help before version")  << QStringList{"--version", "--help"} << Request::Help          << QStringList{}            << "";
        QTest::newRow("help after a file")    << QStringList{"mine.vxl", "--help"}  << Request::Help          << QStringList{"mine.vxl"}  << "";
        QTest::newRow("help before unknown")  << QStringList{"--bogus", "--help"}   << Request::Help          << QStringList{}            << "--bogus";
        QTest::newRow("unknown is no file")   << QStringList{"--mine.vxl"}          << Request::UnknownOption << QStringList{}            << "--mine.vxl";
        QTest::newRow("unknown before a file") << QStringList{"--x", "mine.vxl"}    << Request::UnknownOption << QStringList{"mine.vxl"}  << "--x";
        QTest::newRow("double dash alone")    << QStringList{"--"}                  << Request::UnknownOption << QStringList{}            << "--";
        QTest::newRow("one dash is a file")   << QStringList{"-x.vxl"}              << Request::Start         << QStringList{"-x.vxl"}    << "";
        QTest::newRow("-h is help")           << QStringList{"-h"}                  << Request::Help          << QStringList{}            << "";
        QTest::newRow("-h after a file")      << QStringList{"mine.vxl", "-h"}      << Request::Help          << QStringList{"mine.vxl"}  << "";
        // clang-format on
    }

    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Request, request);
        QFETCH(QStringList, files);
        QFETCH(QString, unknownOption);
        const VexeditCommandLine line = VexeditCommandLine::Parse(arguments);
        QCOMPARE(line.request(), request);
        QCOMPARE(line.arguments(), files);
        QCOMPARE(line.unknownOption(), unknownOption);
    }

    // --help, --version and an unknown option answer before anything needs a display: with the X11
    // platform and no DISPLAY, a program that set up Qt's GUI would abort instead. Qt's own options are
    // no unknown ones; the editor never opens with an unknown one.
    void program_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out"); // a pattern the whole standard output matches
        QTest::addColumn<QString>("err");
        // clang-format off
        QTest::newRow("help")            << QStringList{"--help"}              << 0 << "Aufruf: vexedit .*--version.*\\n"          << "";
        QTest::newRow("-h")              << QStringList{"-h"}                  << 0 << "Aufruf: vexedit .*--version.*\\n"          << "";
        QTest::newRow("help and file")   << QStringList{"mine.vxl", "--help"}  << 0 << "Aufruf: vexedit .*\\n"                     << "";
        QTest::newRow("version")         << QStringList{"--version"}           << 0 << "vexedit \\(Orvex\\) \\d+\\.\\d+\\.\\d+\\n" << "";
        QTest::newRow("unknown option")  << QStringList{"--bogus"}             << 2 << ""
                                         << "vexedit: unbekannte Option \"--bogus\" (vexedit --help zeigt den Aufruf)\n";
        QTest::newRow("Qt's own option") << QStringList{"-platform", "offscreen", "--frobnicate"} << 2 << ""
                                         << "vexedit: unbekannte Option \"--frobnicate\" (vexedit --help zeigt den Aufruf)\n";
        // clang-format on
    }

    void program()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY");
        environment.insert("QT_QPA_PLATFORM", "xcb");
        const ProgramRun run = runProgram(kVexedit, arguments, environment, 30000);
        QVERIFY2(run.finished, "vexedit did not end by itself");
        QCOMPARE(run.err, err);
        QCOMPARE(run.exitCode, exitCode);
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(out),
                                         QRegularExpression::DotMatchesEverythingOption);
        QVERIFY2(pattern.match(run.out).hasMatch(), qPrintable(run.out));
    }

    // Without an X server to show its windows on, the editor says so in German and ends with 1 (Qt's
    // platform would abort with an English message and 134). Another Qt platform is left to Qt.
    void withoutADisplay_data()
    {
        QTest::addColumn<QString>("display"); // empty: not set
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("err");
        // clang-format off
        QTest::newRow("no DISPLAY")          << "" << QStringList{}
                                             << 1 << "vexedit: Keine X11-Anzeige (DISPLAY ist nicht gesetzt): der Layout-Editor braucht einen X11-Desktop.\n";
        QTest::newRow("no server there")     << ":59871" << QStringList{}
                                             << 1 << "vexedit: Die X11-Anzeige \":59871\" antwortet nicht: der Layout-Editor braucht einen X11-Desktop.\n";
        QTest::newRow("-display with none")  << "" << QStringList{"-display", ":59872", "mine.vxl"}
                                             << 1 << "vexedit: Die X11-Anzeige \":59872\" antwortet nicht: der Layout-Editor braucht einen X11-Desktop.\n";
        // clang-format on
    }

    void withoutADisplay()
    {
        QFETCH(QString, display);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, err);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY");
        environment.remove("QT_QPA_PLATFORM");
        if (!display.isEmpty())
            environment.insert("DISPLAY", display);
        const ProgramRun run = runProgram(kVexedit, arguments, environment, 30000);
        QVERIFY2(run.finished, "vexedit did not end by itself");
        QCOMPARE(run.err, err);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out, QString());
    }
};

QTEST_GUILESS_MAIN(TestVexeditCommandLine)
#include "TestVexeditCommandLine.moc"
