#pragma once

#include "keyboard/delivery/ModifierModes.h"
#include "keyboard/feedback/ClickSoundControl.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class SoundPlayer;
class SpeechQueue;
class SpeechVoice;
class TKwAgent;
class TLetterModel;
class QWidget;

// The feedback after a delivered key: the click sound and the spoken character or text, through the
// animated character (module 0) or the voice (module 1). Never after internal actions and action keys
// (the key delivery does not report those).
//
// Nothing here is made before it is needed: the sound player at the first sound, the voice and the
// character when speech is prepared, and that happens from the event loop after the keyboard window was
// shown, never on the way to showing it. Neither sound nor speech waits for the audio system: the next
// click is never held up.
//
// In greeter mode nothing is spoken and no balloon shown (what is typed there may be a password); the
// click sound stays.
//
// Speech that failed (the voice could not reach its speech service) is tried again with a new engine on
// a later click: no sooner than SpeechRetryAfterMs after the failure, twice as long after each further
// one, at most SpeechRetries times until the keyboard is shown again. The wait lets a speech service
// that the failed attempt started come up, so that the new engine joins it rather than starting a
// second one. Texts meanwhile are not spoken.
class ClickFeedback final : public QObject, public ClickSoundControl
{
    Q_OBJECT

public:
    struct Makers
    {
        std::function<std::unique_ptr<SoundPlayer>()> soundPlayer;
        std::function<std::unique_ptr<SpeechVoice>()> speechVoice;
        // The character component; none when it cannot be made.
        std::function<std::unique_ptr<TKwAgent>()> character;
    };

    explicit ClickFeedback(Makers makers, QObject* parent = nullptr);
    ~ClickFeedback() override;

    // The options, applied when read; SpeakOnClickModule takes effect at the next Prepare.
    bool SoundOnClick = false;
    QString SoundOnClickName;
    bool SpeakOnClick = false;
    int SpeakOnClickModule = 0;
    bool GreeterMode = false;

    // ClickSoundControl: SoundOnClick and SoundOnClickName.
    bool ClickSoundActive() const override
    {
        return SoundOnClick;
    }
    void SetClickSoundActive(bool value) override
    {
        SoundOnClick = value;
    }
    QString ClickSoundName() const override
    {
        return SoundOnClickName;
    }
    void SetClickSoundName(const QString& fileName) override
    {
        SoundOnClickName = fileName;
    }

    // The text spoken for a key: the first character of an ltSimpleKey's value for the modes (a
    // backslash as its name), an ltMultipleSimpleKeys key's whole value; empty for every other key.
    static QString SpokenText(const TLetterModel& key, const ModifierModes& modes);

    // The file a SoundOnClickName names: a path from the root as it stands, any other name among the
    // keyboard's data files, where the click sound it ships lies ("klick.wav"), whatever the folder the
    // keyboard was started from; an empty name stays empty (the player's default sound plays).
    static QString SoundFile(const QString& name);
    // The click the keyboard ships among its data files: what plays for an empty SoundOnClickName or one
    // whose file does not exist.
    static constexpr const char* ShippedSound = "klick.wav";

    // After a key was delivered with these modes.
    void KeyDelivered(const TLetterModel& key, const ModifierModes& modes);
    // Speaks the text with the chosen module.
    void SpeakText(const QString& text);
    // When the keyboard window is shown: with SpeakOnClick, prepares the module (from the event loop).
    void Prepare();
    // When it is hidden: lets the module go.
    void Release();
    // When the keyboard closes: the character goes.
    void Close();

    static constexpr int SpeechRetries = 3;
    static constexpr int SpeechRetryAfterMs = 10000;
    // Milliseconds on a steady clock; the retries of failed speech are timed by it.
    std::function<qint64()> now;

    // Prepare was asked for and waits for the event loop.
    bool PreparePending() const
    {
        return m_waitingForPaint || m_prepareTimer.isActive();
    }
    bool SpeechAvailable() const
    {
        return m_speechAvailable;
    }
    // The window the character sits on. With an anchor, preparing waits until it has painted once
    // after being shown: until then the window is not yet on the screen.
    void SetAnchor(QWidget* anchor);
    TKwAgent* Character() const
    {
        return m_character.get();
    }
    SpeechQueue* Speech() const
    {
        return m_speech.get();
    }
    // What was made so far (none before first use).
    SoundPlayer* Sound() const
    {
        return m_sound.get();
    }
    SpeechVoice* Voice() const
    {
        return m_voice.get();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void prepareNow();
    SpeechQueue& speech();
    // Hands the text to the voice, trying a new engine first when speech failed and a retry is due.
    void say(const QString& text, const QString& language);
    void speechFailed();

    Makers m_makers;
    QWidget* m_anchor = nullptr;
    std::unique_ptr<SoundPlayer> m_sound;
    std::unique_ptr<SpeechVoice> m_voice;
    std::unique_ptr<SpeechQueue> m_speech;
    std::unique_ptr<TKwAgent> m_character;
    bool m_characterTried = false;
    bool m_speechAvailable = false;
    // The module prepared at the last show; hiding releases that one.
    int m_preparedModule = -1;
    QTimer m_prepareTimer;
    // Prepare was asked for and waits for the anchor's first paint.
    bool m_waitingForPaint = false;
    QElapsedTimer m_clock;
    // When speech last failed, while it has not been tried again since.
    std::optional<qint64> m_speechFailedAt;
    int m_speechRetries = 0;
};
