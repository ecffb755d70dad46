#pragma once

#include "platform/media/SpeechEngine.h"

#include <QThread>

class SpeechWorker;

// QTextToSpeech over speech-dispatcher ("speechd" engine, espeak-ng voices). The engine is made on a
// thread of its own at the first connectVoice() or say(), never on the caller's: speech-dispatcher takes
// seconds to start its engine, and may hang in "speaking" without an audio server.
class SpeechEngineQt : public SpeechEngine
{
public:
    explicit SpeechEngineQt(Events events);
    ~SpeechEngineQt() override;

    void connectVoice() override;
    void disconnectVoice() override;
    void say(const QString& text, const QString& language) override;
    void stop() override;

private:
    void ensureThread();

    Events m_events;
    QThread m_thread;
    SpeechWorker* m_worker = nullptr; // lives in m_thread, deleted when it ends
};
