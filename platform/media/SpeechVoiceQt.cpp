/*
 * Runs QTextToSpeech on a dedicated thread. SpeechVoiceQt starts the thread and creates a
 * SpeechWorker on first use, then posts each call to it queued, so calls run there in the order
 * they were made. The worker turns engine state changes into started and finished, and queued
 * connections relay those to SpeechVoice's signals on the caller's thread. Quitting the thread
 * deletes the worker, and the engine with it, on that thread.
 */
#include "platform/media/SpeechVoiceQt.h"

#include "platform/PlatformLog.h"

#include <QLocale>
#include <QTextToSpeech>

// Owns the engine; every call arrives queued on the speech thread, and finished() goes back queued.
class SpeechWorker : public QObject
{
    Q_OBJECT

public:
    // Creates the engine once, owned by the worker; later calls return early. An engine in the
    // Error state is kept, so say() sees that state and reports finished without speaking.
    void connectEngine()
    {
        if (m_engine)
            return;
        m_engine = new QTextToSpeech(QStringLiteral("speechd"), this);
        if (m_engine->state() == QTextToSpeech::Error) {
            qCWarning(lcPlatform).noquote()
                << QStringLiteral("Sprachausgabe nicht verfügbar: %1").arg(m_engine->errorString());
        }
        // Any state other than Speaking ends an utterance that has started; Error ends it even
        // before it started, so speech that never begins still gets finished.
        connect(m_engine, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
            if (state == QTextToSpeech::Speaking) {
                // std::exchange sets m_started and yields its old value, so started goes out only
                // at the first Speaking state of a pending utterance.
                if (m_pending && !std::exchange(m_started, true))
                    emit started();
            } else if (m_started || state == QTextToSpeech::Error)
                finishUtterance();
        });
    }

    void disconnectEngine()
    {
        if (!m_engine)
            return;
        m_engine->stop();
        delete m_engine;
        m_engine = nullptr;
        // Called after the engine is gone, so that an utterance cut off here still reports
        // finished.
        finishUtterance();
    }

    void say(const QString& text, const QString& language)
    {
        connectEngine();
        if (m_engine->state() == QTextToSpeech::Error) {
            // Marked pending only so that finishUtterance emits finished right away.
            m_pending = true;
            finishUtterance();
            return;
        }
        const QLocale locale(language);
        // The locale changes only for a non-empty language that differs from the last one set; an
        // empty language keeps the current voice.
        if (!language.isEmpty() && m_language != language) {
            m_language = language;
            m_engine->setLocale(locale);
        }
        m_pending = true;
        // Reset so the next Speaking state counts as this utterance's start.
        m_started = false;
        m_engine->say(text);
    }

    void stop()
    {
        if (m_engine)
            m_engine->stop();
        finishUtterance();
    }

signals:
    void started();
    void finished();

private:
    void finishUtterance()
    {
        // Emits nothing when no utterance is pending, so a stop() with nothing spoken, or a second
        // end of the same utterance, stays silent.
        if (!std::exchange(m_pending, false))
            return;
        m_started = false;
        emit finished();
    }

    QTextToSpeech* m_engine = nullptr;
    QString m_language;
    bool m_pending = false;
    bool m_started = false;
};

SpeechVoiceQt::SpeechVoiceQt(QObject* parent)
    : SpeechVoice(parent)
{
    m_thread.setObjectName(QStringLiteral("orvex-speech"));
}

SpeechVoiceQt::~SpeechVoiceQt()
{
    // No connectVoice() or say() ever started the thread, so there is nothing to end.
    if (!m_thread.isRunning())
        return;
    // The engine goes with the worker, on the speech thread, once its event loop has ended.
    m_thread.quit();
    // Only at the end: a speech server that hangs must not keep the program from ending.
    if (!m_thread.wait(3000)) {
        qCWarning(lcPlatform) << "Sprach-Thread endet nicht; er wird abgebrochen.";
        m_thread.terminate();
        m_thread.wait();
    }
}

void SpeechVoiceQt::ensureThread()
{
    if (m_worker)
        return;
    // Created without a parent so it can move to the thread; the finished connection deletes it
    // there once the thread's loop has ended.
    m_worker = new SpeechWorker;
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &SpeechWorker::started, this, &SpeechVoice::started, Qt::QueuedConnection);
    connect(m_worker, &SpeechWorker::finished, this, &SpeechVoice::finished, Qt::QueuedConnection);
    m_thread.start();
}

bool SpeechVoiceQt::connectVoice()
{
    ensureThread();
    QMetaObject::invokeMethod(m_worker, &SpeechWorker::connectEngine, Qt::QueuedConnection);
    return true;
}

void SpeechVoiceQt::disconnectVoice()
{
    // Before any connectVoice() or say() there is no worker and nothing to disconnect.
    if (m_worker)
        QMetaObject::invokeMethod(m_worker, &SpeechWorker::disconnectEngine, Qt::QueuedConnection);
}

void SpeechVoiceQt::say(const QString& text, const QString& language)
{
    ensureThread();
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker, text, language] {
            worker->say(text, language);
        },
        Qt::QueuedConnection);
}

void SpeechVoiceQt::stop()
{
    if (m_worker)
        QMetaObject::invokeMethod(m_worker, &SpeechWorker::stop, Qt::QueuedConnection);
}

#include "SpeechVoiceQt.moc"
