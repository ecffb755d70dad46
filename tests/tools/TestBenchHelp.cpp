// Every benchmark in bench/ answers --help with its usage and ends at once, without running: no display,
// no window manager and no layout are needed for it, and it takes no benchmark's time.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

class TestBenchHelp : public QObject
{
    Q_OBJECT

private slots:
    // One row per benchmark source, so that a new benchmark is in the table without being named here.
    void answersHelp_data()
    {
        QTest::addColumn<QString>("name");
        const QStringList sources =
            QDir(QStringLiteral(ORVEX_BENCH_SOURCE_DIR)).entryList({QStringLiteral("bench_*.cpp")}, QDir::Files);
        QVERIFY(sources.size() >= 10);
        for (const QString& source : sources) {
            const QString name = QFileInfo(source).completeBaseName();
            QTest::newRow(qPrintable(name)) << name;
        }
    }

    void answersHelp()
    {
        QFETCH(QString, name);
        const QString program = QDir(QStringLiteral(ORVEX_BIN_DIR)).filePath(name);
        QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
        for (const QString& option : {QStringLiteral("--help"), QStringLiteral("-h")}) {
            QProcess bench;
            // Nothing to run on: a benchmark that went on past its usage would fail, or be stopped
            // below, rather than run.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.remove(QStringLiteral("DISPLAY"));
            environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
            environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
            bench.setProcessEnvironment(environment);
            bench.start(program, {option});
            QVERIFY2(bench.waitForFinished(20000), qPrintable(name + QStringLiteral(" ran on after ") + option));
            QCOMPARE(bench.exitStatus(), QProcess::NormalExit);
            QCOMPARE(bench.exitCode(), 0);
            const QString out = QString::fromLocal8Bit(bench.readAllStandardOutput());
            QVERIFY2(out.startsWith(QStringLiteral("Usage: ") + name), qPrintable(out));
            QVERIFY2(out.count(QLatin1Char('\n')) >= 2, qPrintable(out)); // what it measures, not the name only
            QCOMPARE(QString::fromLocal8Bit(bench.readAllStandardError()), QString());
        }
    }
};

QTEST_GUILESS_MAIN(TestBenchHelp)
#include "TestBenchHelp.moc"
