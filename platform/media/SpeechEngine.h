#pragma once

#include <QString>

#include <functional>

// The speech half of the media module as the program sees it: SpeechVoiceModule turns it into a
// SpeechVoice. It is no QObject, so that no meta-object of ours is defined twice, once in the program
// and once in the module.
//
// Contract for the implementation: no call blocks (the engine lives on a thread of its own); every call
// arrives there in the order made; started and finished are called on that thread, finished exactly
// once for each say() (spoken, stopped or failed), never from within the caller's say().
class SpeechEngine
{
public:
    struct Events
    {
        std::function<void()> started;
        std::function<void()> finished;
    };

    virtual ~SpeechEngine() = default;

    // Makes the engine (in the background); a later say() makes it when this was not called.
    virtual void connectVoice() = 0;
    // Lets the engine go; its utterance finishes.
    virtual void disconnectVoice() = 0;
    virtual void say(const QString& text, const QString& language) = 0;
    virtual void stop() = 0;
};
