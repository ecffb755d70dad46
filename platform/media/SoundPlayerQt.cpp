#include "platform/media/SoundPlayerQt.h"

#include "platform/PlatformLog.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

#include <memory>
#include <utility>

// Owns the effect; every call arrives queued on the sound thread.
class SoundWorker : public QObject
{
public:
    void play(const QString& fileName)
    {
        // Played again before its sound has ended, an effect may go on reporting itself playing for
        // ever, its audio stream open and running (waking the process some fifty times a second). A click
        // over a playing sound gets an effect of its own instead, and the playing one goes: its sound is
        // cut off, its stream closed.
        if (!m_effect || m_fileName != fileName || m_effect->isPlaying())
            load(fileName);
        if (m_effect->status() == QSoundEffect::Ready) {
            m_pendingPlay = false;
            m_effect->play();
        } else {
            m_pendingPlay = m_effect->status() != QSoundEffect::Error;
        }
    }

private:
    void load(const QString& fileName)
    {
        std::unique_ptr<QSoundEffect> previous = std::exchange(m_effect, std::make_unique<QSoundEffect>());
        m_fileName = fileName;
        // Loading is asynchronous: the first click plays once the file is decoded.
        QObject::connect(m_effect.get(), &QSoundEffect::statusChanged, this, [this, effect = m_effect.get()] {
            if (effect != m_effect.get())
                return;
            if (effect->status() == QSoundEffect::Ready && m_pendingPlay) {
                m_pendingPlay = false;
                effect->play();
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
        // While the previous effect of the same file lives, Qt's sample cache holds the decoded file: the
        // new effect is ready at once.
        m_effect->setSource(QUrl::fromLocalFile(fileName));
    }

    std::unique_ptr<QSoundEffect> m_effect;
    QString m_fileName;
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

void SoundPlayerQt::setDefaultSound(const QString& fileName)
{
    m_defaultSound = fileName;
}

bool SoundPlayerQt::isPresent(const QString& fileName)
{
    if (QFileInfo(fileName).isFile())
        return true;
    if (!m_reported.contains(fileName)) {
        m_reported.insert(fileName);
        qCWarning(lcPlatform).noquote() << QStringLiteral("Klangdatei \"%1\" nicht gefunden.").arg(fileName);
    }
    return false;
}

void SoundPlayerQt::play(const QString& fileName)
{
    QString file = fileName;
    if (file.isEmpty() || !isPresent(file))
        file = m_defaultSound;
    if (file.isEmpty() || !isPresent(file))
        return;
    const QFileInfo info(file);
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
