#pragma once

#include "keyboard/feedback/ECharacterError.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CharacterWindow;
class QWidget;

// An animated character that can say things: loaded from a character description of our own format
// (CharacterSheet), shown in a window of its own (CharacterWindow) that never takes the focus. What it
// says appears in a balloon and, through OnSay, in a voice.
//
// Differences from a character server kept in another process: the character lives in this process
// and is always "connected"; loading a character while one is loaded unloads the first; destroying
// the component closes its window.
class TCustomCharacter : public QObject
{
    Q_OBJECT

public:
    explicit TCustomCharacter(QObject* parent = nullptr);
    ~TCustomCharacter() override;

    bool IsLoaded() const;
    // True: the control runs in this process and is there as long as this object is.
    bool Connected() const
    {
        return true;
    }

    const QString& CharacterFile() const
    {
        return m_characterFile;
    }
    // Stores the path; nothing is loaded.
    virtual void SetCharacterFile(const QString& fileName);
    // The id the character was loaded under: a random number from 0 to 65788 as text; empty when the
    // last Load failed. Unload keeps it.
    const QString& CharacterID() const
    {
        return m_characterID;
    }
    // A Windows language id (1031 German); the voice speaks the language it names.
    int LanguageID() const
    {
        return m_languageID;
    }
    virtual void SetLanguageID(int value);
    // The language LanguageID names, as BCP 47 ("de-DE"); empty for an id this program does not know.
    static QString LanguageName(int languageID);
    // The character files EnumerateCharacters found.
    const QStringList& CharacterFiles() const
    {
        return m_characterFiles;
    }
    const QStringList& AnimationNames() const
    {
        return m_animationNames;
    }

    // Loads CharacterFile (unloading a character loaded before). False, with CharacterID empty, when
    // the file does not exist or is no character description; the reason goes to the log.
    bool Load();
    // Shows the loaded character, not fast (with its "Show" animation).
    void Show();
    // Lets the loaded character say the text: balloon, "Speak" animation and OnSay. Returns the number
    // of the request (greater than 0), or 0 when no character is loaded.
    int Speak(const QString& text);
    // Unloads the character: its window goes. Without a character only the animation list is cleared.
    void Unload();
    // Lists the character descriptions ("*.oxc") in CharactersFolder(); keeps the old list when there
    // is none. Clears CharacterFile.
    virtual void EnumerateCharacters();
    virtual void ListAnimations();
    // Copies file and language from another character and loads it when that one is loaded.
    // Raises ECharacterError for a missing source or one that is no character.
    void Assign(const QObject* source);

    // The window the character sits on.
    void SetAnchor(QWidget* anchor);
    // Called with every text the character says and the language to say it in.
    std::function<void(const QString& text, const QString& language)> OnSay;
    // The loaded character's window; none when not loaded.
    CharacterWindow* Window() const;

    // The folder of the characters the program ships ("characters" among its data files).
    static QString CharactersFolder();
    // Another folder in its place (tests, which run from another folder); empty: the shipped one.
    static void SetCharactersFolder(const QString& folder);

protected:
    virtual void AfterLoad()
    {}
    virtual void BeforeUnload()
    {}

private:
    QString m_characterFile;
    QString m_characterID;
    int m_languageID = 1031;
    QStringList m_characterFiles;
    QStringList m_animationNames;
    std::unique_ptr<CharacterWindow> m_window;
    QPointer<QWidget> m_anchor;
    int m_requests = 0;
};
