// run-isolated.sh keeps a run apart from the desktop it was started from. This test stands in for that
// desktop: its own X server (DISPLAY), bus and home, and the variables a desktop session sets, with
// values of its own. Through run-isolated.sh it runs IsolationProbe, which has the run's bus start a
// keyboard and leaves it running. Nothing may appear on this test's display, no value of the session may
// reach the run or the keyboard, and once the run is over (the probe ended, or the run was stopped with
// SIGTERM) no process of it and no temporary folder of it may be left.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

#include <X11/Xlib.h>

namespace {

constexpr int kTimeoutMs = 120000;

using DisplayPointer = std::unique_ptr<Display, int (*)(Display*)>;

// What one run left to look at.
struct ProbeRun
{
    bool finished = false;
    int exitCode = -1;
    QString output;
    QByteArray testEnvironment;
    QByteArray keyboardEnvironment;
    qint64 keyboard = 0;
    // Windows made or mapped on this test's display while the run went on.
    QStringList windowsOnTheDesktop;
};

// The variables a desktop session sets, each with the value this stand-in desktop gives it. The ones
// run-isolated.sh set for this test itself (display, bus, home, XDG folders) are real; the others lead
// nowhere but are recognisable.
QList<QPair<QByteArray, QByteArray>> sessionVariables(const QString& desktopFolder)
{
    const QByteArray folder = QFile::encodeName(desktopFolder);
    return {
        {"DISPLAY", qgetenv("DISPLAY")},
        {"XAUTHORITY", folder + "/.Xauthority"},
        {"WAYLAND_DISPLAY", "wayland-desktop"},
        {"DBUS_SESSION_BUS_ADDRESS", qgetenv("DBUS_SESSION_BUS_ADDRESS")},
        {"PULSE_SERVER", "unix:" + folder + "/pulse/native"},
        {"AT_SPI_BUS_ADDRESS", "unix:path=" + folder + "/at-spi/bus"},
        {"SESSION_MANAGER", "local/desktop:@/tmp/.ICE-unix/4242,unix/desktop:/tmp/.ICE-unix/4242"},
        {"XDG_SESSION_ID", "desktop-session"},
        {"XDG_SESSION_TYPE", "x11"},
        {"XDG_CURRENT_DESKTOP", "StandInDesktop"},
        {"XDG_DATA_DIRS", folder + "/share"},
        {"XDG_RUNTIME_DIR", qgetenv("XDG_RUNTIME_DIR")},
        {"XDG_CONFIG_HOME", qgetenv("XDG_CONFIG_HOME")},
        {"HOME", qgetenv("HOME")},
        {"QT_IM_MODULE", "desktop-input-method"},
        {"XMODIFIERS", "@im=desktop-input-method"},
        {"QT_SCALE_FACTOR", "3"},
        {"SSH_AUTH_SOCK", folder + "/ssh-agent"},
    };
}

QByteArray readFile(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The value of a variable in an environment written one a line; empty when it is not there.
QByteArray valueIn(const QByteArray& environment, const QByteArray& name)
{
    for (const QByteArray& line : environment.split('\n')) {
        if (line.startsWith(name + '='))
            return line.mid(name.size() + 1);
    }
    return {};
}

bool isZombie(const QString& pid)
{
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype end = stat.lastIndexOf(')');
    return end < 0 || stat.mid(end + 2, 1) == "Z";
}

// The living processes with a variable in their environment that starts so, as "pid command line".
QStringList processesWith(const QByteArray& variable)
{
    QStringList found;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!pid.front().isDigit() || pid.toLongLong() == QCoreApplication::applicationPid())
            continue;
        const QByteArray environ = readFile(QStringLiteral("/proc/%1/environ").arg(pid));
        const QList<QByteArray> variables = environ.split('\0');
        const bool has = std::any_of(variables.cbegin(), variables.cend(), [&](const QByteArray& v) {
            return v.startsWith(variable);
        });
        if (!has || isZombie(pid))
            continue;
        const QByteArray command = readFile(QStringLiteral("/proc/%1/cmdline").arg(pid)).replace('\0', ' ');
        found.append(pid + QLatin1Char(' ') + QString::fromLocal8Bit(command));
    }
    return found;
}

} // namespace

class TestIsolatedRun : public QObject
{
    Q_OBJECT

    QTemporaryDir m_desktopFolder;
    ProbeRun m_ended;

    // Runs the probe through run-isolated.sh with this test's environment and the session's variables,
    // its temporary folders under runTemp; with stopIt, stops the run with SIGTERM once the keyboard is
    // up.
    ProbeRun runProbe(const QString& runTemp, bool stopIt)
    {
        ProbeRun run;
        const QString report = runTemp + QStringLiteral("/report");
        const QString runFolders = runTemp + QStringLiteral("/tmp");
        if (!QDir().mkpath(report) || !QDir().mkpath(runFolders))
            return run;

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : sessionVariables(m_desktopFolder.path()))
            environment.insert(QString::fromLatin1(name), QString::fromLocal8Bit(value));
        environment.insert(QStringLiteral("TMPDIR"), runFolders);
        environment.insert(QStringLiteral("ORVEX_PROBE_REPORT"), report);
        if (stopIt)
            environment.insert(QStringLiteral("ORVEX_PROBE_STAY"), QStringLiteral("1"));

        // Everything made on this display from now on is reported to this connection.
        const DisplayPointer display(XOpenDisplay(nullptr), XCloseDisplay);
        if (!display)
            return run;
        XSelectInput(display.get(), DefaultRootWindow(display.get()), SubstructureNotifyMask);
        XSync(display.get(), False);

        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(ORVEX_RUN_ISOLATED),
                      {QStringLiteral("--wm"), QStringLiteral("--"), QStringLiteral(ORVEX_ISOLATION_PROBE)});
        if (stopIt) {
            const bool up = QTest::qWaitFor(
                [&] {
                    return QFile::exists(report + QStringLiteral("/ready")) || process.state() == QProcess::NotRunning;
                },
                kTimeoutMs);
            if (up && process.state() == QProcess::Running)
                process.terminate();
        }
        run.finished = process.waitForFinished(kTimeoutMs);
        if (!run.finished) {
            process.kill();
            process.waitForFinished();
        }
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.output = QString::fromLocal8Bit(process.readAll());
        run.testEnvironment = readFile(report + QStringLiteral("/test.env"));
        run.keyboardEnvironment = readFile(report + QStringLiteral("/keyboard.env"));
        run.keyboard = readFile(report + QStringLiteral("/keyboard.pid")).toLongLong();

        XSync(display.get(), False);
        while (XPending(display.get())) {
            XEvent event;
            XNextEvent(display.get(), &event);
            if (event.type == CreateNotify)
                run.windowsOnTheDesktop.append(QStringLiteral("made 0x%1").arg(event.xcreatewindow.window, 0, 16));
            else if (event.type == MapNotify)
                run.windowsOnTheDesktop.append(QStringLiteral("mapped 0x%1").arg(event.xmap.window, 0, 16));
        }
        return run;
    }

    // The keyboard came up on the run's own display, nothing showed on this one, and nothing of the run
    // is left.
    void verifyStayedInTheRun(const ProbeRun& run, const QString& runTemp)
    {
        QVERIFY2(run.finished, qPrintable(run.output));
        QVERIFY2(run.keyboard > 0, qPrintable(run.output));
        QVERIFY2(run.windowsOnTheDesktop.isEmpty(), qPrintable(run.windowsOnTheDesktop.join(QLatin1Char(' '))));
        // Every process of the run has the run's folder, made in the temporary folder given to it.
        const QStringList left = processesWith("ORVEX_TEST_TMP=" + QFile::encodeName(runTemp) + "/tmp/");
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
        QVERIFY(!QFile::exists(QStringLiteral("/proc/%1").arg(run.keyboard))
                || isZombie(QString::number(run.keyboard)));
        const QStringList folders =
            QDir(runTemp + QStringLiteral("/tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QVERIFY2(folders.isEmpty(), qPrintable(folders.join(QLatin1Char(' '))));

        const QByteArray runDisplay = valueIn(run.testEnvironment, "DISPLAY");
        QVERIFY(!runDisplay.isEmpty());
        QVERIFY(runDisplay != qgetenv("DISPLAY"));
        QCOMPARE(valueIn(run.keyboardEnvironment, "DISPLAY"), runDisplay);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_desktopFolder.isValid());
        QVERIFY(!qgetenv("DISPLAY").isEmpty());
        QVERIFY(!qgetenv("DBUS_SESSION_BUS_ADDRESS").isEmpty());
        m_ended = runProbe(m_desktopFolder.filePath(QStringLiteral("ended")), false);
    }

    // The run's bus starts the keyboard on the run's display; the probe ends and leaves it running.
    void keyboardTheBusStartsStaysInTheRun()
    {
        verifyStayedInTheRun(m_ended, m_desktopFolder.filePath(QStringLiteral("ended")));
        QVERIFY2(m_ended.exitCode == 0, qPrintable(m_ended.output));
    }

    // Stopped as ctest stops a run at its time limit, or a person with Ctrl+C.
    void nothingIsLeftWhenTheRunIsStopped()
    {
        const QString runTemp = m_desktopFolder.filePath(QStringLiteral("stopped"));
        const ProbeRun run = runProbe(runTemp, true);
        verifyStayedInTheRun(run, runTemp);
        QVERIFY2(QFile::exists(runTemp + QStringLiteral("/report/ready")), qPrintable(run.output));
        QCOMPARE(run.exitCode, 143);
    }

    void foldersAreTheRunsOwn_data()
    {
        QTest::addColumn<QByteArray>("name");
        for (const char* name : {"HOME",
                                 "XDG_CONFIG_HOME",
                                 "XDG_DATA_HOME",
                                 "XDG_CACHE_HOME",
                                 "XDG_STATE_HOME",
                                 "XDG_CONFIG_DIRS",
                                 "XDG_RUNTIME_DIR",
                                 "TMPDIR"})
            QTest::newRow(name) << QByteArray(name);
    }

    // The test and the keyboard its bus started keep their files in the run's folder, which goes with it.
    void foldersAreTheRunsOwn()
    {
        QFETCH(QByteArray, name);
        const QByteArray runFolder = valueIn(m_ended.testEnvironment, "ORVEX_TEST_TMP");
        QVERIFY(!runFolder.isEmpty());
        QVERIFY2(valueIn(m_ended.testEnvironment, name).startsWith(runFolder + '/'),
                 valueIn(m_ended.testEnvironment, name).constData());
        QVERIFY2(valueIn(m_ended.keyboardEnvironment, name).startsWith(runFolder + '/'),
                 valueIn(m_ended.keyboardEnvironment, name).constData());
    }

    void nothingOfTheSessionComesIn_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("value");
        for (const auto& [name, value] : sessionVariables(m_desktopFolder.path()))
            QTest::newRow(name.constData()) << name << value;
    }

    // Neither the test nor the keyboard its bus started has the session's value.
    void nothingOfTheSessionComesIn()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, value);
        QVERIFY(!m_ended.testEnvironment.isEmpty());
        QVERIFY(!m_ended.keyboardEnvironment.isEmpty());
        QVERIFY(!value.isEmpty());
        QVERIFY2(valueIn(m_ended.testEnvironment, name) != value, qPrintable(QString::fromLatin1(name + '=' + value)));
        QVERIFY2(valueIn(m_ended.keyboardEnvironment, name) != value,
                 qPrintable(QString::fromLatin1(name + '=' + value)));
    }
};

QTEST_GUILESS_MAIN(TestIsolatedRun)
#include "TestIsolatedRun.moc"
