// The real sound player with files it cannot play: silent, and one log line per file name however
// often it is asked, so that a wrong option does not flood the log with every click. With a file it
// plays, clicked fast: once the last sound is over, its stream on the test's own audio server is
// closed. The player is the one the media module of the build makes.
#include "PlaybackStreams.h"
#include "platform/SoundPlayer.h"
#include "platform/media/MediaModule.h"

#include <QDataStream>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

std::unique_ptr<SoundPlayer> makePlayer()
{
    static MediaModule module({QStringLiteral(ORVEX_MEDIA_MODULE_PATH)});
    return module.makeSoundPlayer();
}

// A WAV file of silence with that format tag (1 integer PCM, 3 float, 0xFFFE extensible) and sample size.
bool writeWav(const QString& fileName, quint16 formatTag, quint16 bits, int milliseconds = 200)
{
    constexpr quint32 rate = 8000;
    const QByteArray data(int(rate * milliseconds / 1000 * bits / 8), '\0');
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&f);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint16 extra = formatTag == 0xFFFE ? 24 : 0;
    out.writeRawData("RIFF", 4);
    out << quint32(4 + 8 + 16 + extra + 8 + data.size());
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16 + extra) << formatTag << quint16(1) << rate << quint32(rate * bits / 8) << quint16(bits / 8)
        << bits;
    if (extra) {
        // Extension size, valid bits, channel mask, then the sub-format (integer PCM's GUID).
        out << quint16(22) << bits << quint32(4);
        out.writeRawData("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 16);
    }
    out.writeRawData("data", 4);
    out << quint32(data.size());
    out.writeRawData(data.constData(), data.size());
    return f.error() == QFile::NoError;
}

// The warnings logged from any thread (the player decodes on its own).
QMutex warningsMutex;
QStringList warnings;
QtMessageHandler previousHandler = nullptr;

void collectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg) {
        const QMutexLocker lock(&warningsMutex);
        warnings << message;
    }
    previousHandler(type, context, message);
}

} // namespace

class TestSoundPlayerQt : public QObject
{
    Q_OBJECT

private slots:
    void missingFileLogsOncePerName()
    {
        const std::unique_ptr<SoundPlayer> player = makePlayer();
        QVERIFY(player);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\"/nowhere/klick.wav\" nicht gefunden")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\"/nowhere/other.wav\" nicht gefunden")));
        // Any further line fails the test (the lines expected once are taken by the two above first).
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        for (int i = 0; i < 3; ++i) {
            player->play(QStringLiteral("/nowhere/klick.wav"));
            player->play(QStringLiteral("/nowhere/other.wav"));
        }
    }

    // With a default sound: an empty name plays it quietly, a missing file plays it and is logged once.
    void defaultSoundStandsInForAMissingFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("logged");
        QTest::newRow("empty name") << QString() << QString();
        QTest::newRow("missing file") << QStringLiteral("/nowhere/gone.wav")
                                      << QStringLiteral("Klangdatei \"/nowhere/gone.wav\" nicht gefunden.");
    }

    void defaultSoundStandsInForAMissingFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, logged);
        QVERIFY(qEnvironmentVariableIsSet("PULSE_SERVER"));
        QTemporaryDir dir;
        const QString click = dir.filePath(QStringLiteral("klick.wav"));
        QVERIFY(writeWav(click, 1, 16));
        const std::unique_ptr<SoundPlayer> player = makePlayer();
        QVERIFY(player);
        player->setDefaultSound(click);
        if (!logged.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(logged));
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        playback::StreamWatch streams;
        QVERIFY(streams.start());
        player->play(name);
        player->play(name);
        QTRY_VERIFY_WITH_TIMEOUT(streams.opened() > 0, 10000);
    }

    void folderIsNoSoundFile()
    {
        QTemporaryDir dir;
        const std::unique_ptr<SoundPlayer> player = makePlayer();
        QVERIFY(player);
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(QRegularExpression::escape(dir.path()) + QStringLiteral("\" nicht gefunden")));
        player->play(dir.path());
    }

    // A click played again before its sound has ended, many times: once the last one is over, the
    // stream goes, and with it the audio thread's wakeups of an idle keyboard.
    void streamClosesAfterTheLastSoundOfQuickClicks()
    {
        QVERIFY(qEnvironmentVariableIsSet("PULSE_SERVER"));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("klick.wav"));
        // Long enough to be seen playing, however slow the test's looks are.
        QVERIFY(writeWav(file, 1, 16, 3000));
        const std::unique_ptr<SoundPlayer> player = makePlayer();
        QVERIFY(player);
        QCOMPARE(playback::openStreams(), QString());
        player->play(file);
        QTRY_VERIFY_WITH_TIMEOUT(!playback::openStreams().isEmpty(), 10000);
        // Each before the last sound has ended.
        for (int i = 0; i < 10; ++i)
            player->play(file);
        QTRY_COMPARE_WITH_TIMEOUT(playback::openStreams(), QString(), 20000);
    }

    // A WAV file the player cannot decode is reported with the kinds of WAV file that play.
    void undecodableWavNamesTheFormatsThatPlay_data()
    {
        QTest::addColumn<int>("formatTag");
        QTest::addColumn<int>("bits");
        QTest::newRow("32-bit float") << 3 << 32;
        QTest::newRow("extensible 32-bit integers") << 0xFFFE << 32;
    }

    void undecodableWavNamesTheFormatsThatPlay()
    {
        QFETCH(int, formatTag);
        QFETCH(int, bits);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("klick.wav"));
        QVERIFY(writeWav(file, quint16(formatTag), quint16(bits)));
        {
            const QMutexLocker lock(&warningsMutex);
            warnings.clear();
        }
        previousHandler = qInstallMessageHandler(collectWarnings);
        const std::unique_ptr<SoundPlayer> player = makePlayer();
        QVERIFY(player);
        player->play(file);
        const auto reported = [&] {
            const QMutexLocker lock(&warningsMutex);
            for (const QString& w : std::as_const(warnings)) {
                if (w.contains(file) && w.contains(QStringLiteral("kann nicht gespielt werden")))
                    return w;
            }
            return QString();
        };
        const bool seen = QTest::qWaitFor(
            [&] {
                return !reported().isEmpty();
            },
            10000);
        qInstallMessageHandler(previousHandler);
        QVERIFY(seen);
        QVERIFY2(reported().contains(QStringLiteral("PCM"))
                     && reported().contains(QStringLiteral("8, 16, 24 oder 32 Bit")),
                 qPrintable(reported()));
    }
};

QTEST_GUILESS_MAIN(TestSoundPlayerQt)
#include "TestSoundPlayerQt.moc"
