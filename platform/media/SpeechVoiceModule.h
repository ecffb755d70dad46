#pragma once

#include "platform/SpeechVoice.h"
#include "platform/media/SpeechEngine.h"

#include <memory>

// The voice of the media module: a SpeechVoice over the module's SpeechEngine. The engine reports on its
// own thread; the signals go out from this object's thread, from the event loop, as the contract asks.
class SpeechVoiceModule : public SpeechVoice
{
    Q_OBJECT

public:
    using MakeEngine = SpeechEngine* (*)(SpeechEngine::Events events);

    explicit SpeechVoiceModule(MakeEngine makeEngine, QObject* parent = nullptr);
    ~SpeechVoiceModule() override;

    bool connectVoice() override;
    void disconnectVoice() override;
    void say(const QString& text, const QString& language) override;
    void stop() override;

private:
    // Destroyed first: its thread has ended before this object stops taking posted events.
    std::unique_ptr<SpeechEngine> m_engine;
};
