#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>

class SpeechVoice;

// Hands texts to a voice one at a time, without ever waiting for it: the keyboard's next click must
// not depend on how fast (or whether) the speech engine speaks. At most Capacity texts wait; a new one
// beyond that pushes out the oldest waiting one (what was typed last matters most). An utterance that
// has not started within StartLimitMs (the engine may take seconds to come up for the first one), or
// has not finished within its watchdog time after it started, is stopped and the next one starts.
// An utterance that ended without ever sounding (the voice could not reach its speech service, or did
// not start it in time) is reported by failed().
class SpeechQueue : public QObject
{
    Q_OBJECT

public:
    static constexpr int Capacity = 8;

    explicit SpeechQueue(SpeechVoice& voice, QObject* parent = nullptr);

    void say(const QString& text, const QString& language);
    // Drops what waits and stops what is being spoken.
    void clear();
    // Texts waiting, the one being spoken not counted.
    int waiting() const
    {
        return static_cast<int>(m_waiting.size());
    }
    bool speaking() const
    {
        return m_speaking;
    }

    // The longest an utterance may wait to be started (an engine coming up, an audio server waking).
    int startLimitMs = 30000;
    // The longest an utterance of that many characters may sound before it is stopped.
    int watchdogMs(int characters) const
    {
        return watchdogBaseMs + watchdogPerCharacterMs * characters;
    }
    int watchdogBaseMs = 5000;
    int watchdogPerCharacterMs = 150;

signals:
    void failed();

private:
    struct Utterance
    {
        QString text;
        QString language;
    };
    void next();
    void voiceStarted();
    void voiceFinished();
    void watchdogFired();

    SpeechVoice& m_voice;
    std::deque<Utterance> m_waiting;
    bool m_speaking = false;
    // The utterance being spoken has begun to sound.
    bool m_started = false;
    // Characters of the utterance being spoken, for its watchdog time once it sounds.
    int m_length = 0;
    // finished() signals still owed for utterances the watchdog gave up on.
    int m_stale = 0;
    QTimer m_watchdog;
};
