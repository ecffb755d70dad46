// The real sound player with files it cannot play: silent, and one log line per file name however
// often it is asked, so that a wrong option does not flood the log with every click. The player is the
// one the media module of the build makes.
#include "platform/SoundPlayer.h"
#include "platform/media/MediaModule.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

std::unique_ptr<SoundPlayer> makePlayer()
{
    static MediaModule module({QStringLiteral(ORVEX_MEDIA_MODULE_PATH)});
    return module.makeSoundPlayer();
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
};

QTEST_GUILESS_MAIN(TestSoundPlayerQt)
#include "TestSoundPlayerQt.moc"
