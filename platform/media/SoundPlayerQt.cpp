#include "platform/media/SoundPlayerQt.h"

#include "platform/PlatformLog.h"
#include "platform/media/WavPlayingTime.h"

#include <QFile>
#include <QFileInfo>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

namespace {

// Past a sound's own length: the audio server's latency, a loaded machine.
constexpr int kEndSlackMs = 1000;
// For a file whose length cannot be read (the effect cannot play it either).
constexpr int kUnknownLengthMs = 10000;

int playingTimeOf(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return kUnknownLengthMs;
    return WavPlayingTimeMs(file).value_or(kUnknownLengthMs);
}

} // namespace

// Owns the effect; every call arrives queued on the sound thread.
class SoundWorker : public QObject
{
public:
    SoundWorker()
        : m_endGuard(new QTimer(this))
    {
        m_endGuard->setSingleShot(true);
        // An effect played again before its sound ended may report itself playing for ever, its audio
        // stream open and running (waking the process some fifty times a second); once the sound must
        // be over, the stream is stopped, which closes it.
        QObject::connect(m_endGuard, &QTimer::timeout, this, [this] {
            if (m_effect && m_effect->isPlaying())
                m_effect->stop();
        });
    }

    void play(const QString& fileName)
    {
        if (!m_effect || m_fileName != fileName) {
            m_endGuard->stop();
            delete m_effect;
            m_effect = new QSoundEffect(this);
            m_fileName = fileName;
            m_playingTimeMs = playingTimeOf(fileName);
            m_effect->setSource(QUrl::fromLocalFile(fileName));
            m_pendingPlay = true;
            // Loading is asynchronous: the first click plays once the file is decoded.
            QObject::connect(m_effect, &QSoundEffect::statusChanged, this, [this, effect = m_effect] {
                if (effect != m_effect)
                    return;
                if (effect->status() == QSoundEffect::Ready && m_pendingPlay) {
                    m_pendingPlay = false;
                    start();
                } else if (effect->status() == QSoundEffect::Error) {
                    m_pendingPlay = false;
                    if (!m_failed.contains(m_fileName)) {
                        m_failed.insert(m_fileName);
                        qCWarning(lcPlatform).noquote()
                            << QStringLiteral("Klang \"%1\" kann nicht gespielt werden: gespielt werden WAV-Dateien "
                                              "mit PCM-Samples aus ganzen Zahlen (8, 16, 24 oder 32 Bit), nicht "
                                              "solche mit Gleitkomma-Samples oder im Format "
                                              "WAVE_FORMAT_EXTENSIBLE.")
                                   .arg(m_fileName);
                    }
                }
            });
            if (m_effect->status() != QSoundEffect::Ready)
                return;
        }
        if (m_effect->status() == QSoundEffect::Ready) {
            start();
            m_pendingPlay = false;
        } else {
            m_pendingPlay = m_effect->status() != QSoundEffect::Error;
        }
    }

private:
    void start()
    {
        m_effect->play();
        m_endGuard->start(m_playingTimeMs + kEndSlackMs);
    }

    QTimer* m_endGuard;
    QSoundEffect* m_effect = nullptr;
    QString m_fileName;
    int m_playingTimeMs = kUnknownLengthMs;
    bool m_pendingPlay = false;
    QSet<QString> m_failed;
};

SoundPlayerQt::SoundPlayerQt()
{
    m_thread.setObjectName(QStringLiteral("orvex-sound"));
}

SoundPlayerQt::~SoundPlayerQt()
{
    if (!m_thread.isRunning())
        return;
    m_thread.quit();
    // Only at the end of the program; an audio server that hangs must not keep it from ending.
    if (!m_thread.wait(2000)) {
        qCWarning(lcPlatform) << "Klang-Thread endet nicht; er wird abgebrochen.";
        m_thread.terminate();
        m_thread.wait();
    }
}

void SoundPlayerQt::play(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.isFile()) {
        if (!m_reported.contains(fileName)) {
            m_reported.insert(fileName);
            qCWarning(lcPlatform).noquote() << QStringLiteral("Klangdatei \"%1\" nicht gefunden.").arg(fileName);
        }
        return;
    }
    if (!m_worker) {
        m_worker = new SoundWorker;
        m_worker->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
        m_thread.start();
    }
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker, path = info.absoluteFilePath()] {
            worker->play(path);
        },
        Qt::QueuedConnection);
}
