// Loading the media module: where a program looks for it, the real module found and giving a sound
// player and a voice, and every way of not finding it ending in one clear message and no sound rather
// than a crash or a message on every click.
#include "FileBytes.h"
#include "platform/SoundPlayer.h"
#include "platform/SpeechVoice.h"
#include "platform/media/MediaModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kModule = QStringLiteral(ORVEX_MEDIA_MODULE_PATH);
// A shared library of the build that is no media module.
const QString kOtherLibrary = QStringLiteral(ORVEX_OTHER_LIBRARY_PATH);

} // namespace

class TestMediaModule : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString missing() const
    {
        return m_dir.filePath(QStringLiteral("missing/liborvexmedia.so"));
    }
    QString notALibrary() const
    {
        return m_dir.filePath(QStringLiteral("text/liborvexmedia.so"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QFileInfo(kModule).isFile());
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("text")));
        QVERIFY(writeBytes(notALibrary(), "no library\n"));
    }

    void programLooksInTheLibraryFolderThenBesideItself()
    {
        const QStringList candidates = MediaModule::candidatesFor(QStringLiteral("/opt/orvex/bin"));
        QCOMPARE(candidates.size(), 2);
        const QString file = QFileInfo(kModule).fileName();
        // Installed: the library folder next to the program's folder, in a folder of our own.
        QVERIFY2(candidates[0].startsWith(QStringLiteral("/opt/orvex/lib")), qPrintable(candidates[0]));
        QVERIFY2(candidates[0].endsWith(QStringLiteral("/orvex/") + file), qPrintable(candidates[0]));
        // The build tree: beside the program.
        QCOMPARE(candidates[1], QStringLiteral("/opt/orvex/bin/") + file);
    }

    void loadsTheFirstModuleFound_data()
    {
        QTest::addColumn<QStringList>("candidates");
        QTest::newRow("only candidate") << QStringList{kModule};
        QTest::newRow("after a missing file") << QStringList{missing(), kModule};
        QTest::newRow("after a file that is no library") << QStringList{notALibrary(), kModule};
        QTest::newRow("after a library that is no module") << QStringList{kOtherLibrary, kModule};
    }

    void loadsTheFirstModuleFound()
    {
        QFETCH(QStringList, candidates);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        MediaModule module(candidates);
        QVERIFY2(module.load(), qPrintable(module.errorString()));
        QCOMPARE(QFileInfo(module.fileName()).canonicalFilePath(), QFileInfo(kModule).canonicalFilePath());
        QVERIFY(module.makeSoundPlayer() != nullptr);
        std::unique_ptr<SpeechVoice> voice = module.makeSpeechVoice();
        QVERIFY(voice != nullptr);
        // Letting a voice go that never spoke ends its engine at once.
        voice.reset();
    }

    void noModuleMeansOneMessageAndNoSound_data()
    {
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<QStringList>("reasons");
        QTest::newRow("missing") << QStringList{missing()} << QStringList{missing() + ": nicht vorhanden"};
        QTest::newRow("no library") << QStringList{notALibrary()} << QStringList{notALibrary() + ": "};
        QTest::newRow("library without the entry")
            << QStringList{kOtherLibrary} << QStringList{kOtherLibrary + ": kein Medienmodul"};
        QTest::newRow("each candidate named")
            << QStringList{missing(), kOtherLibrary}
            << QStringList{missing() + ": nicht vorhanden", kOtherLibrary + ": kein Medienmodul"};
        QTest::newRow("nowhere to look") << QStringList{} << QStringList{"kein Ort"};
    }

    void noModuleMeansOneMessageAndNoSound()
    {
        QFETCH(QStringList, candidates);
        QFETCH(QStringList, reasons);
        QString pattern = QStringLiteral("^Klang und Sprache sind nicht verfügbar, es geht ohne sie weiter: .*");
        for (const QString& reason : std::as_const(reasons))
            pattern += QRegularExpression::escape(reason) + QStringLiteral(".*");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(pattern));
        // Any further line fails: the message comes once, not at every click.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        MediaModule module(candidates);
        for (int click = 0; click < 3; ++click) {
            QVERIFY(module.makeSoundPlayer() == nullptr);
            QVERIFY(module.makeSpeechVoice() == nullptr);
        }
        QVERIFY(!module.load());
        QVERIFY(module.fileName().isEmpty());
        QVERIFY(module.errorString().contains(reasons.constFirst()));
    }
};

QTEST_GUILESS_MAIN(TestMediaModule)
#include "TestMediaModule.moc"
