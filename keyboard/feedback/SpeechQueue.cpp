/*
 * Hands texts to one SpeechVoice one at a time under a single-shot watchdog. next() arms the start
 * limit, voiceStarted replaces it with a limit based on the text's length, and voiceFinished or
 * the watchdog ends the utterance and moves on. m_stale counts finished signals still owed after
 * clear or the watchdog gave up, so that such a late signal is not taken as the end of the current
 * utterance.
 */
#include "keyboard/feedback/SpeechQueue.h"

#include "keyboard/KeyboardLog.h"
#include "platform/SpeechVoice.h"

SpeechQueue::SpeechQueue(SpeechVoice& voice, QObject* parent)
    : QObject(parent)
    , m_voice(voice)
{
    m_watchdog.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this, &SpeechQueue::watchdogFired);
    connect(&m_voice, &SpeechVoice::started, this, &SpeechQueue::voiceStarted);
    connect(&m_voice, &SpeechVoice::finished, this, &SpeechQueue::voiceFinished);
}

void SpeechQueue::say(const QString& text, const QString& language)
{
    if (text.isEmpty())
        return;
    // A full queue drops its oldest waiting text, never the new one.
    if (static_cast<int>(m_waiting.size()) >= Capacity)
        m_waiting.pop_front();
    m_waiting.push_back({text, language});
    if (!m_speaking)
        next();
}

void SpeechQueue::clear()
{
    m_waiting.clear();
    if (!m_speaking)
        return;
    m_watchdog.stop();
    m_speaking = false;
    ++m_stale;
    m_voice.stop();
}

void SpeechQueue::next()
{
    if (m_waiting.empty())
        return;
    const Utterance u = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_speaking = true;
    m_started = false;
    m_length = static_cast<int>(u.text.size());
    // The longer start limit holds until the voice reports a start; voiceStarted then sets
    // watchdogMs of the length, e.g. 10 characters give 5000 + 150 × 10 = 6500 ms.
    m_watchdog.start(startLimitMs);
    m_voice.say(u.text, u.language);
}

void SpeechQueue::voiceStarted()
{
    // A start owed by an utterance given up on may come late: it restarts the current one's watchdog
    // with the shorter time, which errs towards stopping sooner.
    if (m_speaking) {
        m_started = true;
        m_watchdog.start(watchdogMs(m_length));
    }
}

void SpeechQueue::voiceFinished()
{
    if (m_stale > 0) {
        --m_stale;
        return;
    }
    if (!m_speaking)
        return;
    m_watchdog.stop();
    m_speaking = false;
    // An utterance that ended without ever starting never sounded, which is what failed() reports.
    if (!m_started)
        emit failed();
    next();
}

void SpeechQueue::watchdogFired()
{
    if (!m_speaking)
        return;
    qCWarning(lcKeyboard) << "Sprachausgabe antwortet nicht; die Äußerung wird abgebrochen.";
    m_speaking = false;
    ++m_stale;
    m_voice.stop();
    if (!m_started)
        emit failed();
    next();
}
