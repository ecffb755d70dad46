#pragma once

#include <QObject>
#include <QString>

// A text-to-speech voice: the stand-in for the platform's speech interface. Contract for every
// implementation:
// - no call blocks: the engine is made, asked and waited for away from the caller's thread, and its
//   first use may take seconds (speech-dispatcher starts its engine);
// - say() starts one utterance; started() follows when it begins to sound (not for one that fails),
//   finished() follows each say() exactly once (spoken, stopped, or failed), both from the event loop,
//   never from within say();
// - stop() ends the utterance being spoken (its finished() follows);
// - language is a BCP 47 name ("de", "de-DE"); a voice without it speaks in its default language.
class SpeechVoice : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~SpeechVoice() override = default;

    // Prepares the engine in the background. False when this system has no speech engine at all (then
    // say() only reports finished()).
    virtual bool connectVoice() = 0;
    // Lets the engine go; a later connectVoice() makes a new one.
    virtual void disconnectVoice() = 0;
    virtual void say(const QString& text, const QString& language) = 0;
    virtual void stop() = 0;

signals:
    void started();
    void finished();
};
