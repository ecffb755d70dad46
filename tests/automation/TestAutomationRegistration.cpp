// The server switches: which arguments are switches, and vexpad's runs with -RegServer and
// -UnRegServer: the activation file they write and remove, their exit codes and their message.
#include "automation/AutomationRegistration.h"
#include "automation/AutomationSwitches.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kVexpad = QStringLiteral(ORVEX_BIN_DIR "/vexpad");

struct Run
{
    int exitCode = -1;
    QString standardError;
};

Run runVexpad(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(kVexpad, arguments);
    Run run;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.standardError = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

} // namespace

class TestAutomationRegistration : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QProcessEnvironment environment(const QString& dataHome) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        // No display: the switches end the program before it would need one.
        env.remove(QStringLiteral("DISPLAY"));
        return env;
    }
    QString serviceFile(const QString& dataHome) const
    {
        return dataHome + QStringLiteral("/dbus-1/services/vexpad.OrvexAutomation.service");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QFile::exists(kVexpad));
    }

    void switches_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("startedByBus");
        QTest::addColumn<bool>("regServer");
        QTest::addColumn<bool>("unregServer");
        QTest::addColumn<QStringList>("rest");
        // clang-format off
        QTest::newRow("none") << QStringList{"layout.vxl"} << false << false << false << QStringList{"layout.vxl"};
        QTest::newRow("-Embedding") << QStringList{"-Embedding"} << true << false << false << QStringList{};
        QTest::newRow("/automation after a layout") << QStringList{"a.vxl", "/automation"} << true << false << false
                                                     << QStringList{"a.vxl"};
        QTest::newRow("upper case") << QStringList{"/REGSERVER"} << false << true << false << QStringList{};
        QTest::newRow("mixed case, dash") << QStringList{"-UnRegServer"} << false << false << true << QStringList{};
        QTest::newRow("no prefix is a layout") << QStringList{"regserver"} << false << false << false
                                                << QStringList{"regserver"};
        QTest::newRow("double dash is no switch") << QStringList{"--embedding"} << false << false << false
                                                   << QStringList{"--embedding"};
        QTest::newRow("a path is no switch") << QStringList{"/home/embedding"} << false << false << false
                                              << QStringList{"/home/embedding"};
        // clang-format on
    }

    void switches()
    {
        QFETCH(QStringList, arguments);
        const AutomationSwitches s = AutomationSwitches::Parse(arguments);
        QTEST(s.StartedByBus, "startedByBus");
        QTEST(s.RegServer, "regServer");
        QTEST(s.UnRegServer, "unregServer");
        QTEST(s.Arguments, "rest");
    }

    // Exec names the program in quotes, with what the bus's shell-like splitting would take apart escaped.
    void serviceFileText()
    {
        QCOMPARE(AutomationRegistration::serviceFileText(QStringLiteral("/opt/my apps/vex\"pad$")),
                 QByteArray("[D-BUS Service]\nName=vexpad.OrvexAutomation\n"
                            "Exec=\"/opt/my apps/vex\\\"pad\\$\" -Embedding\n"));
    }

    void regServerWritesTheActivationFile_data()
    {
        QTest::addColumn<QString>("regSwitch");
        QTest::addColumn<QString>("unregSwitch");
        QTest::newRow("slash lower") << "/regserver"
                                     << "/unregserver";
        QTest::newRow("dash upper") << "-REGSERVER"
                                    << "-UNREGSERVER";
        QTest::newRow("dash mixed") << "-RegServer"
                                    << "-UnRegServer";
    }

    void regServerWritesTheActivationFile()
    {
        QFETCH(QString, regSwitch);
        QFETCH(QString, unregSwitch);
        const QString data = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
        const Run reg = runVexpad({regSwitch}, environment(data));
        QCOMPARE(reg.exitCode, 0);
        QCOMPARE(reg.standardError, QString());
        QFile file(serviceFile(data));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        file.close();
        QVERIFY(text.startsWith("[D-BUS Service]\nName=vexpad.OrvexAutomation\n"));
        const QString program = QFileInfo(kVexpad).canonicalFilePath();
        QVERIFY2(text.contains("Exec=\"" + program.toUtf8() + "\" -Embedding\n"), text.constData());

        QCOMPARE(runVexpad({unregSwitch}, environment(data)).exitCode, 0);
        QVERIFY(!QFile::exists(serviceFile(data)));
        // Nothing to remove is no error.
        QCOMPARE(runVexpad({unregSwitch}, environment(data)).exitCode, 0);
    }

    // A registration that cannot be written says so and ends with 1.
    void regServerFailure()
    {
        const QString blocked = m_dir.filePath(QStringLiteral("a file"));
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const Run run = runVexpad({QStringLiteral("-RegServer")}, environment(blocked + QStringLiteral("/data")));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.standardError.contains(
                     QLatin1String("Fehler beim Erstellen eines Eintrages in der Systemregistrierung")),
                 qPrintable(run.standardError));
    }
};

QTEST_GUILESS_MAIN(TestAutomationRegistration)
#include "TestAutomationRegistration.moc"
