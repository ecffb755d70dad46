// Orvex installed as a user or a packager installs it (`cmake --install` into a prefix of its own, with a
// blank in its path) and used from there, with nothing of the build at hand: the programs start and find
// their libraries, the media module and their data; the menu entries and the activation file name the
// installed programs; the bus starts the installed keyboard for a client; a plug-in builds against the
// installed header. The installed editor's windows are kept as vexedit.png (scripts/make-doc-pictures.sh).
#include "E2eHarness.h"
#include "KeyTargetProcess.h"
#include "LayoutBuilder.h"
#include "MonitorRecorder.h"
#include "ProgramRun.h"
#include "Screenshots.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>

using namespace e2e;

namespace {

constexpr int kTimeoutMs = 10000;
const QString kBusName = QStringLiteral("vexpad.OrvexAutomation");
const QString kObjectPath = QStringLiteral("/vexpad/OrvexAutomation");

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The value of a key of a desktop entry's main group; empty when it is missing.
QString desktopValue(const QString& entry, const QString& key)
{
    const QRegularExpression line(QStringLiteral("^%1=(.*)$").arg(QRegularExpression::escape(key)),
                                  QRegularExpression::MultilineOption);
    return line.match(entry).captured(1);
}

// The program an Exec line starts: its first word, unquoted as the desktop entry and D-Bus rules say (a
// quoted word, in which a backslash takes the next character as it stands).
QString execProgram(const QString& exec)
{
    if (!exec.startsWith(QLatin1Char('"')))
        return exec.section(QLatin1Char(' '), 0, 0);
    QString program;
    for (qsizetype i = 1; i < exec.size() && exec[i] != QLatin1Char('"'); ++i) {
        if (exec[i] == QLatin1Char('\\') && i + 1 < exec.size())
            ++i;
        program += exec[i];
    }
    return program;
}

// A one-key layout for the keyboard to start with.
class OneKeyLayout : public LayoutBuilder
{
public:
    OneKeyLayout()
    {
        add(addLine(), "a", ltSimpleKey, "a");
    }
};

} // namespace

class TestInstalledPrograms : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;
    QString m_prefix;
    // build/install_manifest.txt before and after the test's install; nullopt while there is none.
    std::optional<QByteArray> m_manifestBefore;
    std::optional<QByteArray> m_manifestAfter;
    std::unique_ptr<KeyboardSession> m_session;

    static std::optional<QByteArray> readManifest()
    {
        QFile file(QStringLiteral(ORVEX_BUILD_DIR "/install_manifest.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }
    QString installed(const QString& path) const
    {
        return QDir(m_prefix).filePath(path);
    }
    QString program(const QString& name) const
    {
        return installed(QStringLiteral(ORVEX_INSTALL_BINDIR "/") + name);
    }
    // The keyboard's stderr once it has ended (so that nothing it said is still on its way).
    QString stderrAfterEnd()
    {
        VexpadProcess& vexpad = m_session->vexpad();
        vexpad.terminate();
        return vexpad.standardError();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // A blank in the prefix: the launchers must quote the programs' paths.
        m_prefix = m_root.filePath(QStringLiteral("Orvex prefix"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DESTDIR"));
        // Installed as the user's command installs (every file is in CMake's default component), except
        // that the list of installed files goes to install_manifest_Unspecified.txt: install_manifest.txt
        // names the user's own install, which the README's uninstall reads.
        m_manifestBefore = readManifest();
        const ProgramRun run = runProgram(QStringLiteral(ORVEX_CMAKE_COMMAND),
                                          {QStringLiteral("--install"),
                                           QStringLiteral(ORVEX_BUILD_DIR),
                                           QStringLiteral("--component"),
                                           QStringLiteral("Unspecified"),
                                           QStringLiteral("--prefix"),
                                           m_prefix},
                                          environment,
                                          120000);
        m_manifestAfter = readManifest();
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.out + run.err));
    }

    // The build's list of what the user installed is the same after the test's install.
    void leavesTheUsersInstallListAlone()
    {
        QCOMPARE(m_manifestAfter.has_value(), m_manifestBefore.has_value());
        QCOMPARE(m_manifestAfter.value_or(QByteArray()), m_manifestBefore.value_or(QByteArray()));
    }

    void cleanup()
    {
        if (m_session && QTest::currentTestFailed())
            m_session->reportFailure(QString::fromLatin1(QTest::currentTestFunction()));
        m_session.reset();
    }

    // No installed file names the build folder: the tree keeps working when the build is gone.
    void nothingPointsIntoTheBuild_data()
    {
        QTest::addColumn<QString>("file");
        // clang-format off
        QTest::newRow("vexpad") << QStringLiteral(ORVEX_INSTALL_BINDIR "/vexpad");
        QTest::newRow("vexedit") << QStringLiteral(ORVEX_INSTALL_BINDIR "/vexedit");
        QTest::newRow("OLE strings") << QStringLiteral(ORVEX_INSTALL_LIBDIR "/liborvexolestr.so.1");
        QTest::newRow("media module") << QStringLiteral(ORVEX_INSTALL_LIBDIR "/orvex/liborvexmedia.so");
        QTest::newRow("watcher") << QStringLiteral(ORVEX_INSTALL_LIBEXECDIR "/orvex/vexpad-watcher");
        // clang-format on
    }

    void nothingPointsIntoTheBuild()
    {
        QFETCH(QString, file);
        QVERIFY2(QFileInfo(installed(file)).isFile(), qPrintable(file));
        const ProgramRun run = runProgram(QStringLiteral("readelf"), {QStringLiteral("-d"), installed(file)});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(!run.out.contains(QStringLiteral(ORVEX_BUILD_DIR)), qPrintable(run.out));
    }

    void menuEntries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("program");
        // clang-format off
        QTest::newRow("keyboard") << "vexpad.desktop"  << "vexpad";
        QTest::newRow("editor")   << "vexedit.desktop" << "vexedit";
        // clang-format on
    }

    void menuEntries()
    {
        QFETCH(QString, entry);
        QFETCH(QString, program);
        const QString path = installed(QStringLiteral(ORVEX_INSTALL_DATADIR "/applications/") + entry);
        const ProgramRun check = runProgram(QStringLiteral("desktop-file-validate"), {path});
        QVERIFY2(check.exitCode == 0 && check.out.isEmpty(), qPrintable(check.out + check.err));
        const QString text = readText(path);
        QCOMPARE(execProgram(desktopValue(text, "Exec")), this->program(program));
        QVERIFY(QFileInfo(this->program(program)).isExecutable());
        const QStringList categories = desktopValue(text, "Categories").split(';', Qt::SkipEmptyParts);
        QVERIFY2(categories.contains("Utility") && categories.contains("Accessibility"), qPrintable(text));
        QVERIFY(!desktopValue(text, "Name").isEmpty());
        QVERIFY(!desktopValue(text, "Comment").isEmpty());
    }

    // The installed activation file is the one the installed keyboard writes for itself at every start.
    void activationFileAsTheKeyboardWritesIt()
    {
        const QString installedFile = installed(QStringLiteral(ORVEX_INSTALL_DATADIR "/dbus-1/services/") + kBusName
                                                + QStringLiteral(".service"));
        QTemporaryDir data;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        const ProgramRun reg = runProgram(program("vexpad"), {QStringLiteral("-RegServer")}, environment);
        QVERIFY2(reg.exitCode == 0, qPrintable(reg.err));
        const QString written = readText(data.filePath(QStringLiteral("dbus-1/services/") + kBusName + ".service"));
        QVERIFY(!written.isEmpty());
        QCOMPARE(readText(installedFile), written);
    }

    // The keyboard types, plays the click sound it ships, named as the options example names it, and
    // finds its start-up page: heard in the test's sink, and nothing missing on its stderr.
    void keyboardPlaysItsClickSound()
    {
        QTemporaryDir dir;
        OneKeyLayout layout;
        const QString layoutFile = dir.filePath(QStringLiteral("one.vxl"));
        QVERIFY(layout.save(layoutFile));
        MonitorRecorder monitor;
        QVERIFY(monitor.start());
        QVERIFY(startSession(
            m_session, program("vexpad"), {layoutFile}, {"SoundOnClick=true", "SoundOnClickName=klick.wav"}));
        QTRY_VERIFY_WITH_TIMEOUT(m_session->window("frmStartUpInfo") != 0, kTimeoutMs);
        monitor.mark();
        QVERIFY(m_session->clickKey(layout.model(), layout.key("a")));
        QVERIFY2(monitor.heardWithin(kTimeoutMs), "the click sound did not reach the sink");
        QTRY_COMPARE_WITH_TIMEOUT(characterPresses(m_session->target()).size(), 1, kTimeoutMs);
        const QString errors = stderrAfterEnd();
        QVERIFY2(!errors.contains("nicht gefunden") && !errors.contains("nicht verfügbar")
                     && !errors.contains("kann nicht gespielt"),
                 qPrintable(errors));
    }

    // The installed keyboard starts the installed watcher (not one of the build), which ends with it.
    void keyboardStartsItsWatcher()
    {
        QVERIFY(startSession(m_session, program("vexpad"), {}, {}));
        const QString installedWatcher =
            QFileInfo(installed(QStringLiteral(ORVEX_INSTALL_LIBEXECDIR "/orvex/vexpad-watcher"))).canonicalFilePath();
        QVERIFY(!installedWatcher.isEmpty());
        qint64 watcher = 0;
        QTRY_VERIFY_WITH_TIMEOUT((watcher = childProcessNamed(m_session->vexpad().processId(), "vexpad-watcher")) != 0,
                                 kTimeoutMs);
        QCOMPARE(QFileInfo(QStringLiteral("/proc/%1/exe").arg(watcher)).symLinkTarget(), installedWatcher);
        const QString errors = stderrAfterEnd();
        QVERIFY2(!errors.contains(QStringLiteral("Wächter")), qPrintable(errors));
        QTRY_VERIFY_WITH_TIMEOUT(processHasEnded(watcher), kTimeoutMs);
    }

    // The character it ships comes with the keyboard when it is to speak.
    void keyboardShowsItsCharacter()
    {
        QVERIFY(startSession(m_session, program("vexpad"), {}, {"SpeakOnClick=true", "SpeakOnClickModule=0"}));
        QTRY_VERIFY_WITH_TIMEOUT(m_session->window("character") != 0, kTimeoutMs);
        const QString errors = stderrAfterEnd();
        QVERIFY2(!errors.contains("nicht gefunden") && !errors.contains("Orvi"), qPrintable(errors));
    }

    // A client calls the bus name on a bus that knows nothing but the installed activation file: the bus
    // starts the installed keyboard, which answers, and ends when told.
    void busStartsTheInstalledKeyboard()
    {
        QVERIFY(writeKeyboardOptions({}));
        QTemporaryDir emptyData;
        QProcess bus;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), installed(QStringLiteral(ORVEX_INSTALL_DATADIR)));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), emptyData.path());
        bus.setProcessEnvironment(environment);
        bus.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"),
                   QStringLiteral("--nofork"),
                   QStringLiteral("--nopidfile"),
                   QStringLiteral("--print-address=1")});
        QVERIFY(bus.waitForStarted(kTimeoutMs));
        QString address;
        const auto addressRead = [&] {
            address += QString::fromUtf8(bus.readAllStandardOutput());
            return address.endsWith('\n');
        };
        QTRY_VERIFY_WITH_TIMEOUT(addressRead(), kTimeoutMs);
        qint64 keyboardPid = 0;
        const auto endKeyboard = qScopeGuard([&keyboardPid] {
            if (keyboardPid > 0)
                ::kill(static_cast<pid_t>(keyboardPid), SIGKILL);
        });
        {
            QDBusConnection connection = QDBusConnection::connectToBus(address.trimmed(), QStringLiteral("installed"));
            QVERIFY2(connection.isConnected(), qPrintable(connection.lastError().message()));
            QDBusMessage get = QDBusMessage::createMethodCall(
                kBusName, kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
            get << kBusName << QStringLiteral("InSmallMode");
            // Starting the keyboard takes the bus's activation and the keyboard's start.
            const QDBusPendingCall reply = connection.asyncCall(get, 30000);
            QTRY_VERIFY_WITH_TIMEOUT(reply.isFinished(), 35000);
            QVERIFY2(!reply.isError(), qPrintable(reply.error().message()));
            const QDBusReply<uint> pid = connection.interface()->servicePid(kBusName);
            QVERIFY(pid.isValid());
            keyboardPid = pid.value();
            QCOMPARE(QFileInfo(QStringLiteral("/proc/%1/exe").arg(keyboardPid)).canonicalFilePath(),
                     QFileInfo(program("vexpad")).canonicalFilePath());
            const QDBusPendingCall terminate = connection.asyncCall(
                QDBusMessage::createMethodCall(kBusName, kObjectPath, kBusName, QStringLiteral("Terminate")),
                kTimeoutMs);
            QTRY_VERIFY_WITH_TIMEOUT(terminate.isFinished(), kTimeoutMs);
            QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(keyboardPid)), kTimeoutMs);
            keyboardPid = 0;
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("installed"));
        bus.terminate();
        QVERIFY(bus.waitForFinished(kTimeoutMs));
    }

    // The editor shows its window and both tool windows; with a key clicked, the key inspector shows
    // that key. The picture of the three is kept as vexedit.png.
    void editorShowsItsWindows()
    {
        XConnection x;
        QVERIFY(x.isOpen());
        QProcess editor;
        editor.start(program("vexedit"), {});
        QVERIFY(editor.waitForStarted(kTimeoutMs));
        const auto endEditor = qScopeGuard([&editor] {
            editor.kill();
            editor.waitForFinished();
        });
        XWindow main = 0;
        XWindow inspector = 0;
        XWindow structure = 0;
        const auto drawn = [&x](XWindow window) {
            bool uniform = true;
            return window != 0 && !x.pixelHash(window, &uniform).isEmpty() && !uniform;
        };
        QTRY_VERIFY_WITH_TIMEOUT(
            drawn(main = x.findWindow(editor.processId(), "vexedit", QStringLiteral("Formwright für Orvex")))
                && drawn(inspector = x.findWindow(editor.processId(), "vexedit", QStringLiteral("Tasten-Inspektor")))
                && drawn(structure = x.findWindow(editor.processId(), "vexedit", QStringLiteral("Tasten-Struktur"))),
            20000);
        QVERIFY(x.ping(main));
        const QByteArray emptyInspector = x.pixelHash(inspector);

        // A key of the German layout near the middle of the main window: the rows are some 50 pixels
        // high and the keys 45 wide, with gaps of a few pixels between them, so of these four places at
        // least one lies on a key.
        const QPoint middle = x.geometry(main).center();
        for (const QPoint offset : {QPoint(0, 0), QPoint(0, 24), QPoint(22, 0), QPoint(22, 24)}) {
            x.click(middle + offset);
            QVERIFY(x.waitUntilPointerFree());
            QVERIFY(x.ping(main) && x.ping(main));
            if (x.pixelHash(inspector) != emptyInspector)
                break;
        }
        QTRY_VERIFY_WITH_TIMEOUT(x.pixelHash(inspector) != emptyInspector, kTimeoutMs);
        // Drawn to the end: the same pixels after the editor has handled everything sent to it.
        QByteArray shown;
        const auto settled = [&] {
            const QByteArray now = x.pixelHash(inspector) + x.pixelHash(main) + x.pixelHash(structure);
            const bool same = now == shown;
            shown = now;
            return same && x.ping(main);
        };
        QTRY_VERIFY_WITH_TIMEOUT(settled(), kTimeoutMs);

        QRect windows;
        for (XWindow window : {main, inspector, structure})
            windows |= x.geometry(x.topLevelOf(window));
        const QImage screen = x.grabScreen();
        QVERIFY(!screen.isNull());
        QVERIFY(saveArtifact(screen.copy(windows.adjusted(-8, -8, 8, 8) & screen.rect()), "vexedit.png"));

        QVERIFY(x.closeWindow(main));
        QVERIFY(editor.waitForFinished(kTimeoutMs));
        QCOMPARE(editor.exitCode(), 0);
    }

    // A plug-in builds and links against the installed header and OLE-string library alone.
    void plugInBuildsAgainstTheInstalledHeader()
    {
        QTemporaryDir dir;
        const ProgramRun build = runProgram(QStringLiteral(ORVEX_C_COMPILER),
                                            {"-std=c11",
                                             "-fPIC",
                                             "-shared",
                                             "-fvisibility=hidden",
                                             "-DSAMPLE_TAG=\"installed\"",
                                             "-I" + installed(ORVEX_INSTALL_INCLUDEDIR "/orvex"),
                                             "-o",
                                             dir.filePath("sample.so"),
                                             QStringLiteral(ORVEX_SAMPLE_PLUGIN_SOURCE),
                                             "-L" + installed(ORVEX_INSTALL_LIBDIR),
                                             "-lorvexolestr",
                                             "-pthread",
                                             "-Wl,--no-undefined"});
        QVERIFY2(build.exitCode == 0, qPrintable(build.out + build.err));
    }
};

QTEST_MAIN(TestInstalledPrograms)
#include "TestInstalledPrograms.moc"
