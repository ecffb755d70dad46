// Speech that could not start at first, heard for real once it can: vexpad speaks into the test's own
// PulseAudio null sink, whose monitor the test records. The speech service is kept from starting for
// the first click (its runtime folder taken by a file), then let start; a later click speaks, and one
// speech service runs.
#include "E2eHarness.h"
#include "KeyTargetProcess.h"
#include "LayoutBuilder.h"
#include "MonitorRecorder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace e2e;

namespace {

const QString kVexpad = QStringLiteral(ORVEX_BIN_DIR "/vexpad");
constexpr int kTimeoutMs = 10000;

// The speech services started for this test: their environment names its runtime folder.
int speechServicesOf(const QByteArray& runtimeDir)
{
    int count = 0;
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : processes) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("speech-dispatch"))
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // A zombie is a service that has ended.
        if (stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z "))
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environ.open(QIODevice::ReadOnly)
            && environ.readAll().split('\0').contains("XDG_RUNTIME_DIR=" + runtimeDir))
            ++count;
    }
    return count;
}

} // namespace

class TestVexpadSpeech : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<KeyboardSession> m_session;
    QTemporaryDir m_dir;
    LayoutBuilder m_layout;

private slots:
    void initTestCase()
    {
        QVERIFY(qEnvironmentVariableIsSet("PULSE_SERVER"));
        QVERIFY(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"));
        const QString plugIn =
            QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/texttospeech/libqtexttospeech_speechd.so");
        if (!QFileInfo(plugIn).isFile()
            || QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")).isEmpty())
            QSKIP("no speech service here (Debian: qt6-speech-speechd-plugin, speech-dispatcher)");
        QVERIFY(m_dir.isValid());
        m_layout.add(m_layout.addLine(), "a", ltSimpleKey, "a");
    }

    void cleanup()
    {
        if (m_session && QTest::currentTestFailed())
            m_session->reportFailure(QString::fromLatin1(QTest::currentTestFunction()));
        m_session.reset();
    }

    void speechTriedAgainOnALaterClick()
    {
        const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
        // Where the speech service makes its socket: a file there keeps it from starting.
        QFile blocker(QFile::decodeName(runtimeDir) + QStringLiteral("/speech-dispatcher"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString layout = m_dir.filePath(QStringLiteral("speech.vxl"));
        QVERIFY(m_layout.save(layout));
        MonitorRecorder monitor;
        QVERIFY(monitor.start());
        QVERIFY(startSession(m_session, kVexpad, {layout}, {"SpeakOnClick=1", "SpeakOnClickModule=1"}));

        QVERIFY(m_session->clickKey(m_layout.model(), m_layout.key(QStringLiteral("a"))));
        QTRY_VERIFY_WITH_TIMEOUT(
            m_session->vexpad().standardError().contains(QStringLiteral("Sprachausgabe nicht verfügbar")), 30000);
        QVERIFY(blocker.remove());

        // A user clicking on: speech comes back on one of the later clicks.
        monitor.mark();
        QElapsedTimer clock;
        clock.start();
        bool heard = false;
        int clicks = 1;
        while (!heard && clock.elapsed() < 60000) {
            QVERIFY(m_session->clickKey(m_layout.model(), m_layout.key(QStringLiteral("a"))));
            ++clicks;
            heard = monitor.heardWithin(2000);
        }
        QVERIFY2(heard, qPrintable(m_session->vexpad().standardError()));
        QCOMPARE(speechServicesOf(runtimeDir), 1);
        QTRY_COMPARE_WITH_TIMEOUT(characterPresses(m_session->target()).size(), clicks, kTimeoutMs);
        QVERIFY(m_session->focusProblem().isEmpty());
    }
};

QTEST_MAIN(TestVexpadSpeech)
#include "TestVexpadSpeech.moc"
