// Click sound and speech heard for real: vexpad plays into the test's own PulseAudio null sink, whose
// monitor the test records. A click with the sound on is heard, an internal action is not; the voice
// speaks a click; the character comes with the keyboard without taking the focus, says the click in its
// balloon and goes with small mode. A keyboard without its media module says so and types without
// sound. Also the start-up page at start and its absence in greeter mode.
#include "E2eHarness.h"
#include "KeyTargetProcess.h"
#include "LayoutBuilder.h"
#include "MonitorRecorder.h"
#include "PlaybackStreams.h"
#include "Screenshots.h"

#include "layout/OrvexShared.h"
#include "layout/TLetterPanel.h"
#include "layout/TOXInternalActionUserInfo.h"
#include "layout/TOXLayoutOptionContainer.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>

using namespace e2e;

namespace {

const QString kVexpad = QStringLiteral(ORVEX_BIN_DIR "/vexpad");
constexpr int kTimeoutMs = 10000;

// A layout with a character key, the backslash, and an internal action.
class FeedbackLayout : public LayoutBuilder
{
public:
    FeedbackLayout()
    {
        const int line = addLine();
        add(line, "a", ltSimpleKey, "a");
        add(line, "backslash", ltSimpleKey, "\\");
        add(line, "top", ltInternalAction, "", InternalAction::MoveTop);
    }
};

// 0.6 s of a 440 Hz tone, 16-bit mono: long enough for PulseAudio to play it at all.
bool writeTone(const QString& fileName)
{
    constexpr int rate = 22050;
    constexpr int samples = rate * 6 / 10;
    QByteArray data;
    data.resize(samples * 2);
    for (int i = 0; i < samples; ++i)
        qToLittleEndian<qint16>(static_cast<qint16>(12000 * std::sin(2 * M_PI * 440 * i / rate)), data.data() + 2 * i);
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&f);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + data.size());
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(data.size());
    out.writeRawData(data.constData(), data.size());
    return f.error() == QFile::NoError;
}

// Empty when a speech service can start here and speak through the null sink; otherwise what is
// missing. The voice needs Qt's speech-dispatcher plug-in, the speech-dispatcher program, which the
// plug-in starts, and an output module of it; asking speech-dispatcher for its output modules starts it
// as the voice would.
QString speechServiceProblem()
{
    const QString plugIn =
        QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/texttospeech/libqtexttospeech_speechd.so");
    if (!QFileInfo(plugIn).isFile())
        return QStringLiteral("Qt's speech-dispatcher plug-in %1 is missing (Debian: qt6-speech-speechd-plugin)")
            .arg(plugIn);
    if (QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")).isEmpty())
        return QStringLiteral("speech-dispatcher is not installed (Debian: speech-dispatcher)");
    if (QStandardPaths::findExecutable(QStringLiteral("spd-say")).isEmpty())
        return QStringLiteral("spd-say, to ask speech-dispatcher for its output modules, is not installed");
    QProcess spdSay;
    spdSay.start(QStringLiteral("spd-say"), {QStringLiteral("--list-output-modules")});
    if (!spdSay.waitForFinished(kTimeoutMs)) {
        spdSay.kill();
        spdSay.waitForFinished();
        return QStringLiteral("speech-dispatcher did not answer within %1 ms").arg(kTimeoutMs);
    }
    const QString output = QString::fromLocal8Bit(spdSay.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(spdSay.readAllStandardError()).trimmed();
    if (spdSay.exitStatus() != QProcess::NormalExit || spdSay.exitCode() != 0)
        return QStringLiteral("speech-dispatcher does not start here (spd-say: %1)").arg(errors);
    // The first line is a heading ("OUTPUT MODULES"), each further one a module.
    if (output.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size() < 2)
        return QStringLiteral("speech-dispatcher has no output module (Debian: speech-dispatcher-espeak-ng)");
    return {};
}

} // namespace

class TestVexpadFeedback : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<KeyboardSession> m_session;
    QTemporaryDir m_dir;
    FeedbackLayout m_layout;
    QString m_layoutFile;

    bool start(const QStringList& options, const QStringList& arguments = {})
    {
        return startSession(m_session, kVexpad, arguments.isEmpty() ? QStringList{m_layoutFile} : arguments, options);
    }
    const XConnection& x() const
    {
        return m_session->x();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(qEnvironmentVariableIsSet("PULSE_SERVER"));
        QVERIFY(m_dir.isValid());
        m_layoutFile = m_dir.filePath(QStringLiteral("feedback.vxl"));
        QVERIFY(m_layout.save(m_layoutFile));
        QVERIFY(writeTone(m_dir.filePath(QStringLiteral("tone.wav"))));
    }

    void cleanup()
    {
        if (m_session && QTest::currentTestFailed())
            m_session->reportFailure(QString::fromLatin1(QTest::currentTestFunction()));
        m_session.reset();
    }

    void clickSoundHeardButNotForInternalActions()
    {
        MonitorRecorder monitor;
        QVERIFY(monitor.start());
        QVERIFY(start({"SoundOnClick=1", "SoundOnClickName=" + m_dir.filePath(QStringLiteral("tone.wav"))}));
        monitor.mark();
        QVERIFY(m_session->clickKey(m_layout.model(), m_layout.key("a")));
        QVERIFY2(monitor.heardWithin(kTimeoutMs), "the click sound did not reach the sink");
        // The tone is over once its stream has closed; every sound after it opens a stream of its own.
        // (Silence in the recording says nothing on a busy machine: the sound can stall and go on, and
        // the recording reach the test late.)
        QTRY_COMPARE_WITH_TIMEOUT(playback::openStreams(), QString(), kTimeoutMs);
        playback::StreamWatch streams;
        QVERIFY(streams.start());
        // An internal action, then a character key: only the character key's sound comes.
        QVERIFY(m_session->clickKey(m_layout.model(), m_layout.key("top")));
        QVERIFY(m_session->clickKey(m_layout.model(), m_layout.key("a")));
        QTRY_COMPARE_WITH_TIMEOUT(characterPresses(m_session->target()).size(), 2, kTimeoutMs);
        QVERIFY(m_session->waitUntilKeyboardIdle());
        // The character key's sound has come and gone.
        QTRY_VERIFY_WITH_TIMEOUT(streams.opened() > 0 && playback::openStreams().isEmpty(), kTimeoutMs);
        QVERIFY(streams.sync());
        QVERIFY2(streams.opened() == 1, "an internal action made a sound");
        QVERIFY(m_session->focusProblem().isEmpty());
    }

    // With the sound on, a name that is empty or names no file plays the click the keyboard ships; a
    // named file that is missing is said once on standard error, however often it is clicked.
    void missingSoundPlaysTheShippedClick_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("said");
        QTest::newRow("no name") << QString() << QString();
        QTest::newRow("empty name") << QStringLiteral("SoundOnClickName=") << QString();
        QTest::newRow("missing file") << QStringLiteral("SoundOnClickName=/nowhere/gone.wav")
                                      << QStringLiteral("Klangdatei \"/nowhere/gone.wav\" nicht gefunden.");
    }

    void missingSoundPlaysTheShippedClick()
    {
        QFETCH(QString, name);
        QFETCH(QString, said);
        MonitorRecorder monitor;
        QVERIFY(monitor.start());
        QStringList options{QStringLiteral("SoundOnClick=1")};
        if (!name.isEmpty())
            options << name;
        QVERIFY(start(options));
        for (int click = 0; click < 2; ++click) {
            monitor.mark();
            QVERIFY(m_session->clickKey(m_layout.model(), m_layout.key("a")));
            QVERIFY2(monitor.heardWithin(kTimeoutMs), "no click sound reached the sink");
        }
        QTRY_COMPARE_WITH_TIMEOUT(characterPresses(m_session->target()).size(), 2, kTimeoutMs);
        const QString errors = m_session->vexpad().standardError();
        if (said.isEmpty())
            QVERIFY2(!errors.contains(QStringLiteral("Klangdatei")), qPrintable(errors));
        else
            QCOMPARE(errors.count(said), 1);
    }

    void voiceSpeaksTheClick()
    {
        if (const QString problem = speechServiceProblem(); !problem.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no speech service can start here: ") + problem));
        MonitorRecorder monitor;
        QVERIFY(monitor.start());
        QVERIFY(start({"SpeakOnClick=1", "SpeakOnClickModule=1"}));
        monitor.mark();
        QVERIFY(m_session->clickKey(m_layout.model(), m_layout.key("a")));
        // The speech engine starts with the first text: seconds.
        QVERIFY2(monitor.heardWithin(30000), "nothing was spoken");
        QCOMPARE(characterPresses(m_session->target()).size(), 1);
    }

    void withoutItsMediaModuleTheKeyboardTypesSilently()
    {
        // The program alone in a folder: no media module beside it, none in a library folder near it.
        QTemporaryDir alone;
        QVERIFY(alone.isValid());
        const QString program = alone.filePath(QStringLiteral("bin/vexpad"));
        QVERIFY(QDir(alone.path()).mkpath(QStringLiteral("bin")));
        QVERIFY(QFile::copy(kVexpad, program));
        MonitorRecorder monitor;
        QVERIFY(monitor.start());
        QVERIFY(startSession(m_session,
                             program,
                             {m_layoutFile},
                             {"SoundOnClick=1",
                              "SoundOnClickName=" + m_dir.filePath(QStringLiteral("tone.wav")),
                              "SpeakOnClick=1",
                              "SpeakOnClickModule=1"}));
        monitor.mark();
        QVERIFY(m_session->clickKey(m_layout.model(), m_layout.key("a")));
        QVERIFY(m_session->clickKey(m_layout.model(), m_layout.key("a")));
        QTRY_COMPARE_WITH_TIMEOUT(characterPresses(m_session->target()).size(), 2, kTimeoutMs);
        QVERIFY(m_session->vexpad().isRunning());
        // Said once, naming where the module was looked for.
        const QString errors = m_session->vexpad().standardError();
        QCOMPARE(errors.count(QStringLiteral("Klang und Sprache sind nicht verfügbar")), 1);
        QVERIFY2(errors.contains(alone.filePath(QStringLiteral("bin/"))), qPrintable(errors));
        QVERIFY2(!monitor.heardWithin(1500), "a keyboard without its media module made a sound");
        QVERIFY(m_session->focusProblem().isEmpty());
    }

    void characterComesWithTheKeyboard()
    {
        QVERIFY(start({"SpeakOnClick=1", "SpeakOnClickModule=0"}));
        QTRY_VERIFY_WITH_TIMEOUT(m_session->window("character") != 0, kTimeoutMs);
        const XWindow character = m_session->window("character");
        const QRect keyboard = x().geometry(m_session->vexpad().window());
        const QRect at = x().geometry(character);
        // No room above a keyboard at the top of the screen: just below it, at its right end.
        QCOMPARE(at.top(), keyboard.bottom() + 1);
        QCOMPARE(at.right(), keyboard.right());

        QVERIFY(m_session->clickKey(m_layout.model(), m_layout.key("backslash")));
        QTRY_VERIFY_WITH_TIMEOUT(x().geometry(character).width() > at.width(), kTimeoutMs); // the balloon
        QTRY_VERIFY_WITH_TIMEOUT(!x().grabScreen().isNull(), kTimeoutMs);
        const QImage screen = x().grabScreen();
        saveArtifact(screen.copy(x().geometry(character).united(keyboard)), QStringLiteral("character-balloon.png"));
        QVERIFY(x().activeWindow() != character);
        QVERIFY(x().inputFocus() != character);
        QVERIFY(m_session->focusProblem().isEmpty());

        // Small mode hides the keyboard and lets the character go.
        x().click(m_session->vexpad().middleSideButton());
        QTRY_VERIFY_WITH_TIMEOUT(m_session->window("frmSmallest") != 0, kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_session->window("character"), XWindow(0), kTimeoutMs);
        // Back to the keyboard: the character comes again.
        x().click(x().geometry(m_session->window("frmSmallest")).center());
        QTRY_VERIFY_WITH_TIMEOUT(m_session->window("character") != 0, kTimeoutMs);
    }

    void startUpPageOutsideGreeterMode_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("shown");
        QTest::newRow("normal start") << QStringList() << true;
        QTest::newRow("greeter") << QStringList{"logon"} << false;
    }

    void startUpPageOutsideGreeterMode()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, shown);
        QVERIFY(start({}, arguments.isEmpty() ? QStringList{m_layoutFile} : arguments));
        if (shown) {
            QTRY_VERIFY_WITH_TIMEOUT(m_session->window("frmStartUpInfo") != 0, kTimeoutMs);
            QCOMPARE(x().title(m_session->window("frmStartUpInfo")), QStringLiteral("erster Start"));
            QVERIFY(m_session->focusProblem().isEmpty());
        } else {
            // The keyboard is up and has handled everything sent to it; the page would come 300 ms on.
            QVERIFY(!QTest::qWaitFor(
                [&] {
                    return m_session->window("frmStartUpInfo") != 0;
                },
                2000));
        }
    }
};

QTEST_MAIN(TestVexpadFeedback)
#include "TestVexpadFeedback.moc"
