/*
 * Runs a QTextToSpeech engine on a thread of its own, started at the first connectVoice() or
 * say(). Each public call is queued to a SpeechWorker there, so the calls run in the order they
 * were made. The worker tracks the current utterance with a pending flag and a started flag.
 * finishUtterance clears pending before calling finished, so repeated stops, errors or state
 * changes report only one finish for it.
 */
#include "platform/media/SpeechEngineQt.h"

#include "platform/PlatformLog.h"

#include <QLocale>
#include <QTextToSpeech>

// Owns the engine; every call arrives queued on the speech thread, and the events are called there.
class SpeechWorker : public QObject
{
public:
    explicit SpeechWorker(const SpeechEngine::Events& events)
        : m_events(events)
    {}

    void connectEngine()
    {
        if (m_engine)
            return;
        m_engine = new QTextToSpeech(QStringLiteral("speechd"), this);
        if (m_engine->state() == QTextToSpeech::Error) {
            qCWarning(lcPlatform).noquote()
                << QStringLiteral("Sprachausgabe nicht verfügbar: %1").arg(m_engine->errorString());
        }
        connect(m_engine, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
            if (state == QTextToSpeech::Speaking) {
                // started is called only for a pending utterance and only on its first Speaking
                // state, because the exchange sets m_started.
                if (m_pending && !std::exchange(m_started, true) && m_events.started)
                    m_events.started();
            } else if (m_started || state == QTextToSpeech::Error)
                finishUtterance();
        });
    }

    void disconnectEngine()
    {
        if (!m_engine)
            return;
        // Deleting the engine ends its state changes, so the pending utterance is finished here by
        // hand.
        m_engine->stop();
        delete m_engine;
        m_engine = nullptr;
        finishUtterance();
    }

    void say(const QString& text, const QString& language)
    {
        connectEngine();
        // An engine in Error cannot speak. The say() is marked pending only so that it can be
        // finished at once, which keeps one finish for it.
        if (m_engine->state() == QTextToSpeech::Error) {
            m_pending = true;
            finishUtterance();
            return;
        }
        const QLocale locale(language);
        // The locale changes only when a non-empty language differs from the last one set; an
        // empty language keeps the current locale.
        if (!language.isEmpty() && m_language != language) {
            m_language = language;
            m_engine->setLocale(locale);
        }
        m_pending = true;
        m_started = false;
        m_engine->say(text);
    }

    void stop()
    {
        if (m_engine)
            m_engine->stop();
        // Finishing here clears m_pending and m_started, so a later stateChanged from the stopped
        // engine finds nothing left to finish.
        finishUtterance();
    }

private:
    void finishUtterance()
    {
        if (!std::exchange(m_pending, false))
            return;
        m_started = false;
        if (m_events.finished)
            m_events.finished();
    }

    // Refers to the events held by SpeechEngineQt, which stay in place while the speech thread
    // runs.
    const SpeechEngine::Events& m_events;
    QTextToSpeech* m_engine = nullptr;
    QString m_language;
    bool m_pending = false;
    bool m_started = false;
};

SpeechEngineQt::SpeechEngineQt(Events events)
    : m_events(std::move(events))
{
    m_thread.setObjectName(QStringLiteral("orvex-speech"));
}

SpeechEngineQt::~SpeechEngineQt()
{
    // Without a worker no thread was started, so there is nothing to stop.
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

void SpeechEngineQt::ensureThread()
{
    if (m_worker)
        return;
    m_worker = new SpeechWorker(m_events);
    m_worker->moveToThread(&m_thread);
    // The worker, and the engine it parents, is deleted on the speech thread once that thread's
    // event loop ends.
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

void SpeechEngineQt::connectVoice()
{
    ensureThread();
    QMetaObject::invokeMethod(m_worker, &SpeechWorker::connectEngine, Qt::QueuedConnection);
}

void SpeechEngineQt::disconnectVoice()
{
    // Before any connectVoice() or say() there is no worker, so there is nothing to let go; stop()
    // returns the same way.
    if (!m_worker)
        return;
    QMetaObject::invokeMethod(m_worker, &SpeechWorker::disconnectEngine, Qt::QueuedConnection);
}

void SpeechEngineQt::say(const QString& text, const QString& language)
{
    ensureThread();
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker, text, language] {
            worker->say(text, language);
        },
        Qt::QueuedConnection);
}

void SpeechEngineQt::stop()
{
    if (!m_worker)
        return;
    QMetaObject::invokeMethod(m_worker, &SpeechWorker::stop, Qt::QueuedConnection);
}
