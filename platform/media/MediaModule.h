#pragma once

#include <QLibrary>
#include <QString>
#include <QStringList>

#include <memory>

class SoundPlayer;
class SpeechVoice;
struct MediaModuleEntry;

// Loads the media module, which holds the click sound and the voice with Qt Multimedia and TextToSpeech
// and everything they pull in (the audio server's client, codecs): a program that never plays a sound
// or speaks never loads them. The module is loaded at the first make...() call and never unloaded,
// since what it made may live to the end of the program.
//
// A module that cannot be loaded is reported once, with the files looked for and why each failed; the
// makers then return nothing and the caller goes on without sound and speech.
class MediaModule
{
public:
    // Looks for the module in these files, in order.
    explicit MediaModule(QStringList candidates);
    ~MediaModule();
    MediaModule(const MediaModule&) = delete;
    MediaModule& operator=(const MediaModule&) = delete;

    // The module of the running program: the installed one in the library folder found from the
    // program's own folder first, then the one beside the program (the build tree).
    static MediaModule& ofProgram();
    // Where the program in programDir looks for its module, in order.
    static QStringList candidatesFor(const QString& programDir);

    // Null when the module cannot be loaded.
    std::unique_ptr<SoundPlayer> makeSoundPlayer();
    std::unique_ptr<SpeechVoice> makeSpeechVoice();

    // Loads the module unless tried before; false when it cannot be loaded (errorString() says why).
    bool load();
    // The file the module was loaded from; empty before loading and when it could not be.
    QString fileName() const;
    QString errorString() const
    {
        return m_error;
    }

private:
    bool loadFrom(const QString& fileName, QString* why);

    QStringList m_candidates;
    QLibrary m_library;
    const MediaModuleEntry* m_entry = nullptr;
    bool m_tried = false;
    QString m_error;
};
