#pragma once

#include "platform/SpeechVoice.h"

#include <QStringList>

// Records every call ("connect", "disconnect", "say <language>: <text>", "stop"), in order. An
// utterance starts and finishes from the event loop right after say(); with hang set it starts and
// then finishes only when stop() is called, as a speech engine does that hangs in "speaking"; with
// neverStarts it does not even start (an engine that does not come up); with fails it finishes without
// having started (an engine that cannot reach its speech service).
class SpeechVoiceFake : public SpeechVoice
{
    Q_OBJECT

public:
    using SpeechVoice::SpeechVoice;

    bool connectVoice() override;
    void disconnectVoice() override;
    void say(const QString& text, const QString& language) override;
    void stop() override;

    const QStringList& log() const
    {
        return m_log;
    }
    // The texts said, in order.
    QStringList spoken() const;
    void clear()
    {
        m_log.clear();
    }

    // What connectVoice() answers.
    bool available = true;
    // Utterances never finish by themselves.
    bool hang = false;
    bool neverStarts = false;
    bool fails = false;

private:
    void finishLater();

    QStringList m_log;
    int m_unfinished = 0;
};
