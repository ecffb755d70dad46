// The server switches: which arguments are switches, and vexpad's runs with -RegServer and
// -UnRegServer: the activation file they write and remove, their exit codes and their message.
#include "FileBytes.h"
#include "automation/AutomationRegistration.h"
#include "automation/AutomationSwitches.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kVexpad = QStringLiteral(ORVEX_BIN_DIR "/vexpad");

struct Run
{
    int exitCode = -1;
    QString standardError;
};

// fileSizeLimit: the bytes vexpad may write into a file (ulimit -f), none when negative; vexpad starts
// with SIGXFSZ at its default action either way, as from a shell.
Run runVexpad(const QStringList& arguments,
              const QProcessEnvironment& environment,
              const QString& program = kVexpad,
              qint64 fileSizeLimit = -1)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setChildProcessModifier([fileSizeLimit] {
        if (fileSizeLimit >= 0) {
            const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::signal(SIGXFSZ, SIG_DFL);
    });
    process.start(program, arguments);
    Run run;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.standardError = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// Copies the program to a path given as the file system's bytes, executable.
bool copyExecutable(const QString& from, const QByteArray& to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    const int fd = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
    if (fd < 0)
        return false;
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, static_cast<std::size_t>(bytes.size() - written));
        if (n <= 0)
            break;
        written += n;
    }
    return ::close(fd) == 0 && written == bytes.size();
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

    // Exec names the program so that the bus reads back exactly its path: single quotes for the
    // shell-like splitting (which leaves $, ` and " alone), the service file's own escapes for a
    // backslash and the characters that would end the line.
    void serviceFileText_data()
    {
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<QByteArray>("exec");
        // clang-format off
        QTest::newRow("plain") << QByteArray("/usr/bin/vexpad") << QByteArray("'/usr/bin/vexpad' -Embedding");
        QTest::newRow("blank and dollar") << QByteArray("/opt/my apps/$HOME/vexpad")
                                          << QByteArray("'/opt/my apps/$HOME/vexpad' -Embedding");
        QTest::newRow("double quote and backtick") << QByteArray("/opt/\"x\"/`y`/vexpad")
                                                   << QByteArray("'/opt/\"x\"/`y`/vexpad' -Embedding");
        QTest::newRow("backslash") << QByteArray("/opt/a\\b/vexpad") << QByteArray("'/opt/a\\\\b/vexpad' -Embedding");
        QTest::newRow("single quote") << QByteArray("/opt/it's/vexpad")
                                      << QByteArray("'/opt/it'\\\\''s/vexpad' -Embedding");
        QTest::newRow("line break, return and tab") << QByteArray("/opt/a\nb\rc\td/vexpad")
                                                    << QByteArray("'/opt/a\\nb\\rc\\td/vexpad' -Embedding");
        QTest::newRow("umlaut") << QByteArray("/opt/Tastatür/vexpad") << QByteArray("'/opt/Tastatür/vexpad' -Embedding");
        // clang-format on
    }

    void serviceFileText()
    {
        QFETCH(QByteArray, program);
        QFETCH(QByteArray, exec);
        QString error;
        QCOMPARE(AutomationRegistration::serviceFileText(program, &error),
                 QByteArray("[D-BUS Service]\nName=vexpad.OrvexAutomation\nExec=" + exec + "\n"));
        QCOMPARE(error, QString());
    }

    // A path no service file can hold is refused with a reason, never written half right.
    void serviceFileTextRefused_data()
    {
        QTest::addColumn<QByteArray>("program");
        QTest::newRow("not UTF-8") << QByteArray("/opt/\xff\xfe/vexpad");
        QTest::newRow("encoded surrogate") << QByteArray("/opt/\xed\xa0\x80/vexpad");
        QTest::newRow("relative") << QByteArray("vexpad");
        QTest::newRow("unknown") << QByteArray();
    }

    void serviceFileTextRefused()
    {
        QFETCH(QByteArray, program);
        QString error;
        QCOMPARE(AutomationRegistration::serviceFileText(program, &error), QByteArray());
        QVERIFY(!error.isEmpty());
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
        QVERIFY2(text.contains("Exec='" + program.toUtf8() + "' -Embedding\n"), text.constData());

        QCOMPARE(runVexpad({unregSwitch}, environment(data)).exitCode, 0);
        QVERIFY(!QFile::exists(serviceFile(data)));
        // Nothing to remove is no error.
        QCOMPARE(runVexpad({unregSwitch}, environment(data)).exitCode, 0);
    }

    // A vexpad whose path is no UTF-8 cannot be named by a service file: -RegServer says so, ends with 1
    // and leaves the registration there was.
    void regServerRefusesAPathTheBusCannotRead()
    {
        // Qt's file names would mend the byte: the copy is made by bytes and started through a link.
        const QByteArray folder = QFile::encodeName(m_dir.path()) + "/Orvex \xff";
        const QByteArray copy = folder + "/vexpad";
        // Removed by bytes too: the temporary folder's own removal cannot name them.
        const auto removeByBytes = qScopeGuard([&] {
            ::unlink(copy.constData());
            ::rmdir(folder.constData());
        });
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        QVERIFY(copyExecutable(kVexpad, copy));
        const QString link = m_dir.filePath(QStringLiteral("vexpad-link"));
        QCOMPARE(::symlink(copy.constData(), QFile::encodeName(link).constData()), 0);
        const QString data = m_dir.filePath(QStringLiteral("refused"));
        QVERIFY(QDir().mkpath(data + QStringLiteral("/dbus-1/services")));
        const QByteArray older = "[D-BUS Service]\nName=vexpad.OrvexAutomation\nExec='/usr/bin/vexpad' -Embedding\n";
        QVERIFY(writeBytes(serviceFile(data), older));

        const Run run = runVexpad({QStringLiteral("-RegServer")}, environment(data), link);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.standardError.contains(QLatin1String("Fehler beim Erstellen eines Eintrages")),
                 qPrintable(run.standardError));
        QVERIFY2(run.standardError.contains(QLatin1String("UTF-8")), qPrintable(run.standardError));
        QCOMPARE(readAll(serviceFile(data)), older);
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

    // A registration past the file-size limit (ulimit -f) fails as on a full disk: vexpad says so and
    // ends with 1, rather than being ended by the system; the registration there was stays, and no
    // temporary file is left.
    void regServerPastTheFileSizeLimit()
    {
        const QString data = m_dir.filePath(QStringLiteral("limited"));
        const QString services = data + QStringLiteral("/dbus-1/services");
        QVERIFY(QDir().mkpath(services));
        const QByteArray older = "[D-BUS Service]\nName=vexpad.OrvexAutomation\nExec='/usr/bin/vexpad' -Embedding\n";
        QVERIFY(writeBytes(serviceFile(data), older));
        const Run run = runVexpad({QStringLiteral("-RegServer")}, environment(data), kVexpad, 16);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.standardError.contains(QStringLiteral("die Datei würde größer, als das System erlaubt")),
                 qPrintable(run.standardError));
        QCOMPARE(readAll(serviceFile(data)), older);
        QCOMPARE(QDir(services).entryList(QDir::Files | QDir::Hidden), QStringList{"vexpad.OrvexAutomation.service"});
    }
};

QTEST_GUILESS_MAIN(TestAutomationRegistration)
#include "TestAutomationRegistration.moc"
