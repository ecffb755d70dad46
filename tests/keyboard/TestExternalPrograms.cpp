// Action keys starting real programs: a script of the test records its arguments, working folder and
// open descriptors. Parameter texts reach it as literal arguments (no shell runs them), a program path
// with a blank is one program, a missing program leaves the keyboard working, and no zombie is left.
#include "ActionHooks.h"

#include "keyboard/actions/ActionKeys.h"
#include "keyboard/actions/TKwExternalApplication.h"
#include "layout/TLetterModel.h"
#include "persistence/Windows1252.h"
#include "platform/fake/DocumentOpenerFake.h"
#include "platform/posix/ProcessStarterPosix.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Records the working folder, where descriptors 0 to 2 point, each argument on its own line and a
// listing of the open descriptors. The record is written to a .part file and then renamed, so a
// test polling the record never reads it half written.
const char* const RecordScript = R"SH(#!/bin/sh
r="$ORVEX_PROGRAM_RECORD"
in=$(readlink /proc/$$/fd/0)
out=$(readlink /proc/$$/fd/1)
err=$(readlink /proc/$$/fd/2)
ls -l /proc/$$/fd > "$r.fds"
{
  echo "cwd=$(pwd)"
  echo "stdin=$in"
  echo "stdout=$out"
  echo "stderr=$err"
  for a in "$@"; do echo "arg=$a"; done
} > "$r.part"
mv "$r.part" "$r"
)SH";

// Tells its process id, then waits for one line from the named pipe given as its argument.
const char* const WaitScript = R"SH(#!/bin/sh
echo $$ > "$ORVEX_PROGRAM_RECORD.part"
mv "$ORVEX_PROGRAM_RECORD.part" "$ORVEX_PROGRAM_RECORD"
read line < "$1"
)SH";

// Children of this process that have ended but were not reaped.
int zombieChildren()
{
    // Walks every numbered entry under /proc and counts those in state Z whose parent id is this
    // process.
    int count = 0;
    const QString self = QString::number(::getpid());
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : entries) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // "pid (name) state ppid ...": the name may hold blanks, so read from its closing parenthesis.
        const QList<QByteArray> rest = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1 && rest[0] == "Z" && rest[1] == self.toLatin1())
            ++count;
    }
    return count;
}

} // namespace

class TestExternalPrograms : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so the script and the record stay available across all
    // tests.
    QTemporaryDir m_dir;
    QString m_record;
    QString m_script;

    // Builds an action key with the kind in LetterValue, the program in ActionName and the
    // parameter text in ShiftValue, each converted by unicodeToAnsi.
    std::unique_ptr<TLetterModel> key(const QString& kind, const QString& program, const QString& parameters)
    {
        auto k = std::make_unique<TLetterModel>();
        k->LetterType = ltAction;
        k->LetterValue = unicodeToAnsi(kind);
        k->ActionName = unicodeToAnsi(program);
        k->ShiftValue = unicodeToAnsi(parameters);
        return k;
    }

    // Returns what follows the prefix on each matching line. The list is empty while the record
    // does not exist yet, so QTRY_COMPARE can keep polling until the script has finished.
    QStringList recorded(const char* prefix) const
    {
        QFile f(m_record);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList values;
        const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
        for (const QString& line : lines) {
            if (line.startsWith(QLatin1String(prefix)))
                values << line.mid(int(qstrlen(prefix)));
        }
        return values;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A folder name with a blank gives the program path a blank, which must still name one
        // program.
        QVERIFY(QDir(m_dir.path()).mkpath("dir with blank"));
        m_script = m_dir.filePath("dir with blank/record args");
        QFile script(m_script);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(RecordScript);
        script.close();
        // The script is started directly, so its owner must be allowed to execute it.
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        m_record = m_dir.filePath("record.txt");
        // Started programs inherit the environment, and that is how the scripts find the record
        // path.
        qputenv("ORVEX_PROGRAM_RECORD", QFile::encodeName(m_record));
    }

    void init()
    {
        // Runs before each test, so every test sees only its own program's record and can check
        // that none was written.
        QFile::remove(m_record);
    }

    void argumentsArriveLiterally()
    {
        // A descriptor of ours without close-on-exec, which the program must not inherit all the same.
        int pipeFds[2];
        // Created without close-on-exec and kept open while the program starts. The descriptor
        // listing below must still show no pipe.
        QCOMPARE(::pipe(pipeFds), 0);

        ActionHooks hooks;
        ProcessStarterPosix starter;
        DocumentOpenerFake opener;
        TKwExternalApplication runner(starter);
        ActionKeys keys(hooks, runner, opener, starter);
        const QString workDir = QDir::currentPath();
        // CPWAIT makes the key wait for its program. The parameter text is full of shell
        // characters, which must all arrive as plain words.
        auto k = key("CPWAIT", m_script, R"("two words" $(touch pwned) ; touch pwned2 | x & `id` > o < i \z)");
        keys.ExecuteActionKey(k.get());
        QCOMPARE(keys.CurrentWait(), ActionKeys::Wait::Visible);
        // A real process is started, so the timeout is generous.
        QTRY_COMPARE_WITH_TIMEOUT(keys.CurrentWait(), ActionKeys::Wait::None, 10000);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);

        // The quoted part is one argument without its quotes; the rest is split at blanks and kept
        // as it stands, backslash included.
        QCOMPARE(recorded("arg="),
                 (QStringList{"two words",
                              "$(touch",
                              "pwned)",
                              ";",
                              "touch",
                              "pwned2",
                              "|",
                              "x",
                              "&",
                              "`id`",
                              ">",
                              "o",
                              "<",
                              "i",
                              "\\z"}));
        // The program runs in the test's current folder with all three standard streams on
        // /dev/null.
        QCOMPARE(recorded("cwd="), QStringList{workDir});
        QCOMPARE(recorded("stdin="), QStringList{"/dev/null"});
        QCOMPARE(recorded("stdout="), QStringList{"/dev/null"});
        QCOMPARE(recorded("stderr="), QStringList{"/dev/null"});
        // These files would exist only if a shell had run the parameter text.
        QVERIFY(!QFile::exists(QDir(workDir).filePath("pwned")));
        QVERIFY(!QFile::exists(QDir(workDir).filePath("pwned2")));
        QFile fds(m_record + ".fds");
        QVERIFY(fds.open(QIODevice::ReadOnly));
        const QString listing = QString::fromUtf8(fds.readAll());
        // The listing is the script's own view of its descriptors. QVERIFY2 prints it when an
        // inherited pipe, socket or anonymous inode shows up.
        QVERIFY2(!listing.contains("pipe:") && !listing.contains("socket:") && !listing.contains("anon_inode"),
                 qPrintable(listing));
        QCOMPARE(hooks.log.last(), "18 " + m_script);
        // QTRY_COMPARE keeps checking while the event loop runs, until the ended child has been
        // reaped.
        QTRY_COMPARE(zombieChildren(), 0);
    }

    void missingProgramLeavesTheKeyboardWorking_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("no such path") << m_dir.filePath("missing program");
        // Looked up on PATH only, never in the current folder.
        QTest::newRow("bare name not on PATH") << "record args";
        // Only the start of the existing folder's name, so a path must not be matched by cutting
        // it at a blank.
        QTest::newRow("part of the path before the blank") << m_dir.filePath("dir");
    }

    void missingProgramLeavesTheKeyboardWorking()
    {
        QFETCH(QString, program);
        ActionHooks hooks;
        ProcessStarterPosix starter;
        DocumentOpenerFake opener;
        TKwExternalApplication runner(starter);
        ActionKeys keys(hooks, runner, opener, starter);
        const QString old = QDir::currentPath();
        // The current folder holds a script named "record args", so the bare-name row would find
        // it there if the current folder were searched. It is restored right after so later tests
        // are unaffected.
        QDir::setCurrent(m_dir.filePath("dir with blank"));
        // The lowercase kind is accepted like the uppercase one.
        auto k = key("cpwait", program, {});
        keys.ExecuteActionKey(k.get());
        QDir::setCurrent(old);
        QCOMPARE(keys.CurrentWait(), ActionKeys::Wait::None);
        // Both hook entries are written even though the start failed.
        QCOMPARE(hooks.log, (QStringList{"17 " + program, "18 " + program}));
        QCOMPARE(runner.LastError(), QStringLiteral("\"CreateProcess\" konnte nicht ausgeführt werden."));
        QVERIFY(!QFile::exists(m_record));
        // The next key starts its program.
        auto good = key("cp", m_script, "again");
        keys.ExecuteActionKey(good.get());
        // The same keys object starts a program at once after the failure.
        QTRY_COMPARE_WITH_TIMEOUT(recorded("arg="), QStringList{"again"}, 10000);
        QTRY_VERIFY(!runner.Running());
        QTRY_COMPARE(zombieChildren(), 0);
    }

    void programRunsOnAfterTheKeyboardCloses()
    {
        const QString waiter = m_dir.filePath("dir with blank/wait for line");
        QFile script(waiter);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(WaitScript);
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString pipe = m_dir.filePath("go");
        // The script blocks reading this named pipe until the test writes a line, so it outlives
        // the keyboard objects below.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

        {
            ActionHooks hooks;
            ProcessStarterPosix starter;
            DocumentOpenerFake opener;
            TKwExternalApplication runner(starter);
            ActionKeys keys(hooks, runner, opener, starter);
            // The quotes keep the pipe path one argument even if the temporary folder's path holds
            // blanks.
            auto k = key("cp", waiter, QLatin1Char('"') + pipe + QLatin1Char('"'));
            keys.ExecuteActionKey(k.get());
            // The record appears only after the script has written its process id, so the program
            // has surely started.
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_record), 10000);
        }
        // Hooks, starter, runner and keys were destroyed at the end of the block above.
        QFile record(m_record);
        QVERIFY(record.open(QIODevice::ReadOnly));
        const pid_t pid = record.readAll().trimmed().toInt();
        QVERIFY(pid > 0);
        // The keyboard's parts are gone, the program is not (and is no zombie either).
        QCOMPARE(::kill(pid, 0), 0);
        QCOMPARE(zombieChildren(), 0);

        // When it ends later on, it is reaped while this process goes on.
        const int writer = ::open(QFile::encodeName(pipe).constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(writer >= 0);
        QCOMPARE(::write(writer, "go\n", 3), ssize_t(3));
        // A zombie still answers kill with signal 0, so ESRCH shows the ended script was reaped
        // and did not just exit.
        QTRY_VERIFY_WITH_TIMEOUT(::kill(pid, 0) == -1 && errno == ESRCH, 10000);
        ::close(writer);
        QCOMPARE(zombieChildren(), 0);
    }
};

// Only processes are tested, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestExternalPrograms)
#include "TestExternalPrograms.moc"
