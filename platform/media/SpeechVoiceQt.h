#pragma once

#include "platform/SpeechVoice.h"

#include <QThread>

class SpeechWorker;

// QTextToSpeech over speech-dispatcher ("speechd" engine, espeak-ng voices). The engine is made on a
// thread of its own at the first connectVoice(), never on the caller's: speech-dispatcher takes seconds
// to start its engine, and may hang in "speaking" without an audio server.
class SpeechVoiceQt : public SpeechVoice
{
    Q_OBJECT

public:
    explicit SpeechVoiceQt(QObject* parent = nullptr);
    ~SpeechVoiceQt() override;

    bool connectVoice() override;
    void disconnectVoice() override;
    void say(const QString& text, const QString& language) override;
    void stop() override;

private:
    void ensureThread();

    QThread m_thread;
    SpeechWorker* m_worker = nullptr; // lives in m_thread, deleted when it ends
};
