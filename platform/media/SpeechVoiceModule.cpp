/*
 * Adapts a SpeechEngine made by the given factory to SpeechVoice. Calls pass straight to the
 * engine, and the engine's started and finished callbacks are posted back as queued invocations on
 * this object, so the signals leave from its thread.
 */
#include "platform/media/SpeechVoiceModule.h"

SpeechVoiceModule::SpeechVoiceModule(MakeEngine makeEngine, QObject* parent)
    : SpeechVoice(parent)
{
    // Posted with this object as the context: nothing arrives once it is gone.
    SpeechEngine::Events events;
    events.started = [this] {
        QMetaObject::invokeMethod(this, &SpeechVoice::started, Qt::QueuedConnection);
    };
    events.finished = [this] {
        QMetaObject::invokeMethod(this, &SpeechVoice::finished, Qt::QueuedConnection);
    };
    m_engine.reset(makeEngine(std::move(events)));
}

SpeechVoiceModule::~SpeechVoiceModule() = default;

bool SpeechVoiceModule::connectVoice()
{
    m_engine->connectVoice();
    // Reports success at once: the engine's connectVoice() returns nothing, so no failure can be
    // seen here.
    return true;
}

void SpeechVoiceModule::disconnectVoice()
{
    m_engine->disconnectVoice();
}

void SpeechVoiceModule::say(const QString& text, const QString& language)
{
    m_engine->say(text, language);
}

void SpeechVoiceModule::stop()
{
    m_engine->stop();
}
