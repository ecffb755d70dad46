#include "keyboard/feedback/ClickFeedback.h"

#include "keyboard/KeyboardLog.h"
#include "keyboard/delivery/LetterModelKeyboard.h"
#include "keyboard/feedback/SpeechQueue.h"
#include "keyboard/feedback/TKwAgent.h"
#include "layout/TLetterModel.h"
#include "persistence/Windows1252.h"
#include "platform/ShippedFiles.h"
#include "platform/SoundPlayer.h"
#include "platform/SpeechVoice.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QWidget>

namespace {
constexpr int kModuleCharacter = 0;
constexpr int kModuleVoice = 1;
constexpr int kAfterFirstPaintMs = 250;
} // namespace

ClickFeedback::ClickFeedback(Makers makers, QObject* parent)
    : QObject(parent)
    , m_makers(std::move(makers))
{
    m_clock.start();
    now = [this] {
        return m_clock.elapsed();
    };
    m_prepareTimer.setSingleShot(true);
    m_prepareTimer.setInterval(0);
    connect(&m_prepareTimer, &QTimer::timeout, this, &ClickFeedback::prepareNow);
}

ClickFeedback::~ClickFeedback()
{
    // The queue refers to the voice.
    m_speech.reset();
}

QString ClickFeedback::SpokenText(const TLetterModel& key, const ModifierModes& modes)
{
    if (key.LetterType != ltSimpleKey && key.LetterType != ltMultipleSimpleKeys)
        return {};
    const AnsiString value = ValueForModifiers(key, modes);
    if (value.empty())
        return {};
    if (key.LetterType == ltMultipleSimpleKeys)
        return ansiToUnicode(value);
    if (value[0] == '\\')
        return QCoreApplication::translate("ClickFeedback", "Rückwärtsschrägstrich");
    return ansiToUnicode(value.substr(0, 1));
}

QString ClickFeedback::SoundFile(const QString& name)
{
    if (name.isEmpty() || QDir::isAbsolutePath(name))
        return name;
    return ShippedFiles::dataPath(name);
}

void ClickFeedback::KeyDelivered(const TLetterModel& key, const ModifierModes& modes)
{
    if (SoundOnClick) {
        if (!m_sound && m_makers.soundPlayer) {
            m_sound = m_makers.soundPlayer();
            // An empty or missing SoundOnClickName plays the click the keyboard ships, as the default sound
            // of the system plays elsewhere.
            if (m_sound)
                m_sound->setDefaultSound(SoundFile(QString::fromLatin1(ShippedSound)));
        }
        if (m_sound)
            m_sound->play(SoundFile(SoundOnClickName));
    }
    if (SpeakOnClick) {
        const QString text = SpokenText(key, modes);
        if (!text.isEmpty())
            SpeakText(text);
    }
}

void ClickFeedback::SpeakText(const QString& text)
{
    if (GreeterMode || !m_speechAvailable)
        return;
    try {
        if (m_preparedModule == kModuleCharacter && m_character)
            m_character->Speak(text);
        else if (m_preparedModule == kModuleVoice)
            say(text, TCustomCharacter::LanguageName(1031));
    } catch (const std::exception& e) {
        qCWarning(lcKeyboard) << "Sprachausgabe:" << e.what();
    }
}

void ClickFeedback::SetAnchor(QWidget* anchor)
{
    if (m_anchor)
        m_anchor->removeEventFilter(this);
    m_anchor = anchor;
    if (m_anchor)
        m_anchor->installEventFilter(this);
}

void ClickFeedback::Prepare()
{
    if (!SpeakOnClick)
        return;
    // Loading a character (its picture, its window) while the keyboard waits to be mapped would make
    // the keyboard appear later: the first paint says it is on the screen. The voice costs only the
    // start of its thread here, and is ready for the first click.
    if (m_anchor && SpeakOnClickModule == kModuleCharacter)
        m_waitingForPaint = true;
    else
        m_prepareTimer.start(0);
}

bool ClickFeedback::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_anchor && event->type() == QEvent::Paint && m_waitingForPaint) {
        m_waitingForPaint = false;
        // The first paint is the window's colour; the keys are built and drawn from the event loop
        // right after it. The character comes when that is done.
        m_prepareTimer.start(kAfterFirstPaintMs);
    }
    return QObject::eventFilter(watched, event);
}

void ClickFeedback::prepareNow()
{
    m_preparedModule = SpeakOnClickModule;
    // Shown again: speech that failed is tried anew.
    m_speechFailedAt.reset();
    m_speechRetries = 0;
    if (SpeakOnClickModule == kModuleCharacter) {
        // The component is made once, as the window's own would be when the window is made.
        if (!m_characterTried) {
            m_characterTried = true;
            try {
                if (m_makers.character)
                    m_character = m_makers.character();
            } catch (const std::exception& e) {
                qCWarning(lcKeyboard) << "Figur:" << e.what();
            }
            m_speechAvailable = m_character != nullptr;
        }
        if (!m_speechAvailable || !m_character)
            return;
        try {
            m_character->SetAnchor(m_anchor);
            m_character->OnSay = [this](const QString& text, const QString& language) {
                // The character's voice, when this system has one.
                if (m_makers.speechVoice)
                    say(text, language);
            };
            m_character->SetCharacterFile(TKwAgent::DefaultCharacterFile());
            m_character->Load();
            m_character->Show();
        } catch (const std::exception& e) {
            qCWarning(lcKeyboard) << "Figur:" << e.what();
            m_speechAvailable = false;
        }
    } else if (SpeakOnClickModule == kModuleVoice) {
        speech();
        m_speechAvailable = m_voice && m_voice->connectVoice();
    }
}

void ClickFeedback::Release()
{
    if (std::exchange(m_waitingForPaint, false))
        return;
    if (m_prepareTimer.isActive()) {
        m_prepareTimer.stop();
        return;
    }
    if (!m_speechAvailable)
        return;
    if (m_speech)
        m_speech->clear();
    if (m_preparedModule == kModuleVoice && m_voice) {
        m_voice->disconnectVoice();
    } else if (m_preparedModule == kModuleCharacter && m_character && m_character->Connected()) {
        try {
            m_character->Unload();
        } catch (const std::exception& e) {
            qCWarning(lcKeyboard) << "Figur:" << e.what();
        }
    }
}

void ClickFeedback::Close()
{
    m_waitingForPaint = false;
    m_prepareTimer.stop();
    m_character.reset();
}

void ClickFeedback::say(const QString& text, const QString& language)
{
    SpeechQueue& queue = speech();
    if (m_speechFailedAt) {
        // Given up until the keyboard is shown again, or not yet due: the voice would fail at once.
        if (m_speechRetries >= SpeechRetries || now() - *m_speechFailedAt < SpeechRetryAfterMs << m_speechRetries)
            return;
        ++m_speechRetries;
        m_speechFailedAt.reset();
        qCInfo(lcKeyboard).noquote()
            << QStringLiteral("Sprachausgabe: neuer Versuch (%1 von %2)").arg(m_speechRetries).arg(SpeechRetries);
        // One engine at a time: the failed one goes before the new one comes (on the voice's thread,
        // in this order).
        m_voice->disconnectVoice();
        m_voice->connectVoice();
    }
    queue.say(text, language);
}

void ClickFeedback::speechFailed()
{
    if (m_speechFailedAt)
        return;
    m_speechFailedAt = now();
    if (m_speechRetries >= SpeechRetries)
        qCWarning(lcKeyboard).noquote() << QStringLiteral(
            "Sprachausgabe bleibt aus, bis die Tastatur wieder gezeigt wird.");
}

SpeechQueue& ClickFeedback::speech()
{
    if (!m_speech) {
        if (!m_voice && m_makers.speechVoice)
            m_voice = m_makers.speechVoice();
        if (!m_voice) {
            // No voice can be made: a voice that finishes everything at once stands in, so callers
            // need not ask.
            struct Silent : SpeechVoice
            {
                bool connectVoice() override
                {
                    return false;
                }
                void disconnectVoice() override
                {}
                void say(const QString&, const QString&) override
                {
                    QMetaObject::invokeMethod(this, &SpeechVoice::finished, Qt::QueuedConnection);
                }
                void stop() override
                {}
            };
            m_voice = std::make_unique<Silent>();
        }
        m_speech = std::make_unique<SpeechQueue>(*m_voice);
        connect(m_speech.get(), &SpeechQueue::failed, this, &ClickFeedback::speechFailed);
    }
    return *m_speech;
}
