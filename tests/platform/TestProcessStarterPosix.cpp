#include "platform/posix/ProcessStarterPosix.h"

#include "platform/ParameterText.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int FinishTimeout = 10000;

// Records what the started program really got, next to the script.
const char RecordScript[] = R"(#!/bin/sh
dir=$(dirname "$0")
printf '%s\n' "$#" "$@" > "$dir/args"
pwd -P > "$dir/cwd"
streams=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)
printf '%s\n' "$streams" > "$dir/std"
ls /proc/self/fd > "$dir/fds"
exit 3
)";

QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<missing %1>").arg(path)};
    QStringList lines = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

bool writeFile(const QString& path, const QByteArray& content, bool executable)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    file.close();
    return !executable || file.setPermissions(file.permissions() | QFile::ExeOwner);
}

// True when the child with this id has been reaped by its parent (us): waitpid knows no such child.
// A zombie would be reaped here and answer false.
bool isReaped(qint64 pid)
{
    int status = 0;
    return ::waitpid(static_cast<pid_t>(pid), &status, WNOHANG) == -1 && errno == ECHILD;
}

// Waits for one line from the named pipe given as its argument.
const char WaitScript[] = R"(#!/bin/sh
read line < "$1"
)";

// Whether the program with this id still runs: a zombie has ended.
bool isRunningProgram(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // "pid (name) state ...": the name may hold blanks and parentheses.
    const qsizetype close = text.lastIndexOf(')');
    return close > 0 && text.size() > close + 2 && text.at(close + 2) != 'Z';
}

// Whether the program with this id is gone altogether, neither running nor a zombie waiting to be
// reaped. Unlike isReaped() it reaps nothing itself.
bool isGone(qint64 pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH;
}

} // namespace

// Starting other programs must never run more than the one program named, with exactly the arguments
// given, and must leave nothing of ours open in it and nothing of it behind in the process table.
class TestProcessStarterPosix : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void passesArgumentsLiterally_data();
    void passesArgumentsLiterally();
    void childGetsNullStreamsAndNoDescriptors();
    void refusesWhatCannotRun_data();
    void refusesWhatCannotRun();
    void badExecutableFailsCleanly();
    void endedProgramIsReaped();
    void programOutlivesItsStarter();

private:
    QTemporaryDir m_root;
    QString m_scriptFolder;
    QString m_script;
    QString m_work;
};

void TestProcessStarterPosix::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_root.isValid());
    m_scriptFolder = m_root.filePath(QStringLiteral("folder with blanks"));
    m_work = m_root.filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(m_scriptFolder));
    QVERIFY(QDir().mkpath(m_work));
    m_script = m_scriptFolder + QStringLiteral("/record script.sh");
    QVERIFY(writeFile(m_script, RecordScript, true));
}

void TestProcessStarterPosix::init()
{
    for (const char* name : {"args", "cwd", "std", "fds"})
        QFile::remove(m_scriptFolder + QLatin1Char('/') + QLatin1String(name));
}

void TestProcessStarterPosix::passesArgumentsLiterally_data()
{
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<QStringList>("arguments");

    // clang-format off
    QTest::newRow("none")         << "" << QStringList();
    QTest::newRow("quotes")       << "\"a b\"  c \"\"\"q\"\"\"" << QStringList({"a b", "c", "\"q\""});
    QTest::newRow("substitution") << "$(touch pwned) `touch pwned`"
                                  << QStringList({"$(touch", "pwned)", "`touch", "pwned`"});
    QTest::newRow("separators")   << "x; touch pwned | touch pwned && touch pwned >out <in \\"
                                  << QStringList({"x;", "touch", "pwned", "|", "touch", "pwned", "&&", "touch",
                                                  "pwned", ">out", "<in", "\\"});
    // clang-format on
}

void TestProcessStarterPosix::passesArgumentsLiterally()
{
    QFETCH(QString, parameters);
    QFETCH(QStringList, arguments);

    ProcessStarterPosix starter;
    QSignalSpy finished(&starter, &ProcessStarter::finished);
    // The program path has blanks: it must stay one program.
    const ProcessStarter::Started started = starter.start(m_script, splitParameterText(parameters), m_work);
    QVERIFY2(started.result.ok(), qPrintable(started.result.message));
    QVERIFY(started.handle != 0);
    const qint64 pid = starter.processId(started.handle);
    QVERIFY(pid > 0);
    QVERIFY(finished.isEmpty()); // never from within start()

    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, FinishTimeout);
    QCOMPARE(finished.at(0).at(0).value<ProcessStarter::Handle>(), started.handle);
    QCOMPARE(finished.at(0).at(1).value<ProcessStarter::Outcome>(), ProcessStarter::Outcome::Exited);
    QCOMPARE(finished.at(0).at(2).toInt(), 3);
    QVERIFY(!starter.isRunning(started.handle));
    QVERIFY(isReaped(pid));

    QCOMPARE(readLines(m_scriptFolder + QStringLiteral("/args")),
             QStringList(QString::number(arguments.size())) + arguments);
    QCOMPARE(readLines(m_scriptFolder + QStringLiteral("/cwd")), QStringList(QDir(m_work).canonicalPath()));
    // Nothing but the script ran: no shell made commands or redirections of the text.
    QCOMPARE(QDir(m_work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestProcessStarterPosix::childGetsNullStreamsAndNoDescriptors()
{
    // A descriptor without close-on-exec, as a careless library might leave one.
    const int leaky = ::open("/dev/null", O_RDONLY);
    QVERIFY(leaky >= 3);
    ProcessStarterPosix starter;
    QSignalSpy finished(&starter, &ProcessStarter::finished);
    const ProcessStarter::Started started = starter.start(m_script, {}, m_work);
    ::close(leaky);
    QVERIFY2(started.result.ok(), qPrintable(started.result.message));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, FinishTimeout);

    QCOMPARE(readLines(m_scriptFolder + QStringLiteral("/std")), QStringList({"/dev/null", "/dev/null", "/dev/null"}));
    // 0-2, and 3 for the folder ls itself reads.
    QCOMPARE(readLines(m_scriptFolder + QStringLiteral("/fds")), QStringList({"0", "1", "2", "3"}));
}

void TestProcessStarterPosix::refusesWhatCannotRun_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QByteArray>("pathVariable");

    const QByteArray path = qgetenv("PATH");
    const QString script = m_script;
    const QString plain = m_scriptFolder + QStringLiteral("/plain.txt");
    QVERIFY(writeFile(plain, "text", false));

    // clang-format off
    QTest::newRow("name not on PATH")    << "orvex-no-such-program" << m_work << path;
    QTest::newRow("missing path")        << m_root.filePath("missing/program") << m_work << path;
    QTest::newRow("empty program")       << "" << m_work << path;
    QTest::newRow("not executable")      << plain << m_work << path;
    QTest::newRow("folder")              << m_scriptFolder << m_work << path;
    QTest::newRow("missing work folder") << script << m_root.filePath("missing") << path;
    // A shell would run the script with the argument "extra".
    QTest::newRow("blank in program")    << (script + " extra") << m_work << path;
    // A bare name is never taken from the working or the current folder, even where PATH says so.
    QTest::newRow("name in current folder") << "record script.sh" << m_scriptFolder << (":.:" + path);
    // clang-format on
}

void TestProcessStarterPosix::refusesWhatCannotRun()
{
    QFETCH(QString, program);
    QFETCH(QString, folder);
    QFETCH(QByteArray, pathVariable);

    const QByteArray savedPath = qgetenv("PATH");
    const QString savedCurrent = QDir::currentPath();
    qputenv("PATH", pathVariable);
    QVERIFY(QDir::setCurrent(m_scriptFolder));
    ProcessStarterPosix starter;
    QSignalSpy finished(&starter, &ProcessStarter::finished);
    const ProcessStarter::Started started = starter.start(program, {}, folder);
    qputenv("PATH", savedPath);
    QDir::setCurrent(savedCurrent);

    QCOMPARE(started.result.status, PlatformResult::Status::Failed);
    QVERIFY(!started.result.message.isEmpty());
    QCOMPARE(started.handle, ProcessStarter::Handle(0));
    QCoreApplication::processEvents();
    QVERIFY(finished.isEmpty());
    QVERIFY(!QFile::exists(m_scriptFolder + QStringLiteral("/args")));
}

void TestProcessStarterPosix::badExecutableFailsCleanly()
{
    // Executable, but neither a binary nor a script: the system refuses it at exec time.
    const QString bad = m_scriptFolder + QStringLiteral("/bad");
    QVERIFY(writeFile(bad,
                      QByteArray("\x7f"
                                 "ELF garbage",
                                 11),
                      true));
    ProcessStarterPosix starter;
    QSignalSpy finished(&starter, &ProcessStarter::finished);
    const ProcessStarter::Started started = starter.start(bad, {}, m_work);
    if (!started.result.ok()) {
        QCOMPARE(started.handle, ProcessStarter::Handle(0));
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, FinishTimeout);
    QCOMPARE(finished.at(0).at(1).value<ProcessStarter::Outcome>(), ProcessStarter::Outcome::FailedToStart);
    QVERIFY(!starter.isRunning(started.handle));
}

void TestProcessStarterPosix::endedProgramIsReaped()
{
    ProcessStarterPosix starter;
    QSignalSpy finished(&starter, &ProcessStarter::finished);
    // A bare name: found on PATH.
    const ProcessStarter::Started started = starter.start(QStringLiteral("sleep"), {QStringLiteral("60")}, {});
    QVERIFY2(started.result.ok(), qPrintable(started.result.message));
    const qint64 pid = starter.processId(started.handle);
    QVERIFY(pid > 0);
    QVERIFY(starter.isRunning(started.handle));

    starter.end(started.handle);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, FinishTimeout);
    QCOMPARE(finished.at(0).at(1).value<ProcessStarter::Outcome>(), ProcessStarter::Outcome::Crashed);
    QVERIFY(!starter.isRunning(started.handle));
    QVERIFY(isReaped(pid));
    starter.end(started.handle); // a finished handle is ignored
    QCoreApplication::processEvents();
    QCOMPARE(finished.size(), 1);
}

void TestProcessStarterPosix::programOutlivesItsStarter()
{
    const QString waiter = m_scriptFolder + QStringLiteral("/wait for line.sh");
    QVERIFY(writeFile(waiter, WaitScript, true));
    const QString pipe = m_root.filePath(QStringLiteral("go"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    qint64 pid = 0;
    {
        ProcessStarterPosix starter;
        const ProcessStarter::Started started = starter.start(waiter, {pipe}, m_work);
        QVERIFY2(started.result.ok(), qPrintable(started.result.message));
        pid = starter.processId(started.handle);
        QVERIFY(pid > 0);
    }
    // The starter is gone, the program runs on, outside our session (a terminal's Ctrl+C for us is
    // not for it).
    QVERIFY(isRunningProgram(pid));
    QVERIFY(::getsid(static_cast<pid_t>(pid)) != ::getsid(0));

    // Once it ends it is reaped all the same, while this process goes on. Opened for reading and
    // writing, a named pipe never blocks the open; the line stays in it until the program reads it.
    const int writer = ::open(QFile::encodeName(pipe).constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(writer >= 0);
    QCOMPARE(::write(writer, "go\n", 3), ssize_t(3));
    QTRY_VERIFY_WITH_TIMEOUT(isGone(pid), FinishTimeout);
    ::close(writer);
}

QTEST_GUILESS_MAIN(TestProcessStarterPosix)
#include "TestProcessStarterPosix.moc"
