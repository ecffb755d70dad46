#pragma once

#include "platform/SoundPlayer.h"

#include <QSet>
#include <QThread>

class SoundWorker;

// Plays WAV files with QSoundEffect on a thread of its own, made at the first play(): the audio server
// is asked from there, so a slow or hanging server never holds up the caller. The effect of a file is
// kept loaded for the next click; a new file replaces it. Once the last sound must have ended, its audio
// stream is closed: an idle keyboard keeps no stream running.
class SoundPlayerQt : public SoundPlayer
{
public:
    SoundPlayerQt();
    ~SoundPlayerQt() override;

    void play(const QString& fileName) override;
    void setDefaultSound(const QString& fileName) override;

private:
    // Whether the file exists; a missing one is logged, once.
    bool isPresent(const QString& fileName);

    QThread m_thread;
    SoundWorker* m_worker = nullptr; // lives in m_thread, deleted when it ends
    QString m_defaultSound;
    // Missing files already logged.
    QSet<QString> m_reported;
};
