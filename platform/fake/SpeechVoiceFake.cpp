/*
 * Logs each call and emits started and finished through queued invocations. A counter of
 * unfinished utterances keeps each emitted finish matched to a say().
 */
#include "platform/fake/SpeechVoiceFake.h"

#include <QMetaObject>

bool SpeechVoiceFake::connectVoice()
{
    m_log << QStringLiteral("connect");
    return available;
}

void SpeechVoiceFake::disconnectVoice()
{
    m_log << QStringLiteral("disconnect");
}

void SpeechVoiceFake::say(const QString& text, const QString& language)
{
    m_log << QStringLiteral("say %1: %2").arg(language, text);
    ++m_unfinished;
    // With fails set, a finish is queued without started. With neverStarts set, nothing is queued
    // until stop().
    if (fails) {
        finishLater();
        return;
    }
    if (!neverStarts)
        QMetaObject::invokeMethod(this, &SpeechVoice::started, Qt::QueuedConnection);
    if (!hang && !neverStarts)
        finishLater();
}

void SpeechVoiceFake::stop()
{
    m_log << QStringLiteral("stop");
    // Only hanging or never-started utterances wait for stop(); any other utterance already had
    // its finish queued by say().
    if ((hang || neverStarts) && m_unfinished > 0)
        finishLater();
}

QStringList SpeechVoiceFake::spoken() const
{
    QStringList texts;
    for (const QString& entry : m_log) {
        if (entry.startsWith(QLatin1String("say ")))
            texts << entry.section(QStringLiteral(": "), 1);
    }
    return texts;
}

void SpeechVoiceFake::finishLater()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A queued finish that finds nothing unfinished emits nothing. For example, with hang
            // set, two stop() calls queue two finishes, but only the first emits.
            if (m_unfinished == 0)
                return;
            --m_unfinished;
            emit finished();
        },
        Qt::QueuedConnection);
}
