/*
 * Keeps a character's settings (file, language id, anchor) apart from its loaded state, which is
 * only whether a CharacterWindow exists. Load reads the file into a CharacterSheet and builds the
 * window, and Unload drops it. Speak hands the text to the window and to OnSay, with the language
 * name of the current id. The "*.oxc" files are looked for in the shipped data folder unless a
 * process-wide override is set.
 */
#include "keyboard/feedback/TCustomCharacter.h"

#include "keyboard/KeyboardLog.h"
#include "keyboard/feedback/CharacterWindow.h"
#include "platform/ShippedFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

TCustomCharacter::TCustomCharacter(QObject* parent)
    : QObject(parent)
{}

TCustomCharacter::~TCustomCharacter() = default;

bool TCustomCharacter::IsLoaded() const
{
    return m_window != nullptr;
}

void TCustomCharacter::SetCharacterFile(const QString& fileName)
{
    m_characterFile = fileName;
}

void TCustomCharacter::SetLanguageID(int value)
{
    if (value == m_languageID)
        return;
    m_languageID = value;
    // A loaded character speaks the new language from its next text on (OnSay reads it each time).
}

QString TCustomCharacter::LanguageName(int languageID)
{
    switch (languageID) {
    case 1031:
        return QStringLiteral("de-DE");
    case 2055:
        return QStringLiteral("de-CH");
    case 3079:
        return QStringLiteral("de-AT");
    case 1033:
        return QStringLiteral("en-US");
    case 2057:
        return QStringLiteral("en-GB");
    case 1036:
        return QStringLiteral("fr-FR");
    case 1040:
        return QStringLiteral("it-IT");
    case 1034:
    case 3082:
        return QStringLiteral("es-ES");
    case 1043:
        return QStringLiteral("nl-NL");
    default:
        return {};
    }
}

bool TCustomCharacter::Load()
{
    // A fresh random id is drawn on every attempt and cleared again on failure. Both failure paths
    // return before anything is unloaded, so a character loaded earlier stays loaded, though its
    // id is then empty.
    m_characterID = QString::number(QRandomGenerator::global()->bounded(65789));
    if (!QFileInfo(m_characterFile).isFile()) {
        m_characterID.clear();
        return false;
    }
    CharacterSheet sheet;
    QString error;
    if (!CharacterSheet::read(m_characterFile, sheet, &error)) {
        qCWarning(lcKeyboard).noquote() << error;
        m_characterID.clear();
        return false;
    }
    // The new id is kept aside across the unload of the earlier character, so it survives whatever
    // that unload does.
    const QString id = m_characterID;
    if (IsLoaded())
        Unload();
    m_characterID = id;
    m_window = std::make_unique<CharacterWindow>(std::move(sheet));
    m_window->setAnchor(m_anchor);
    ListAnimations();
    AfterLoad();
    return true;
}

void TCustomCharacter::Show()
{
    if (m_window)
        m_window->appear();
}

int TCustomCharacter::Speak(const QString& text)
{
    if (!m_window)
        return 0;
    m_window->say(text);
    // LanguageName gives an empty string for an id not in its table, e.g. 1049, and OnSay receives
    // that empty string as is.
    if (OnSay)
        OnSay(text, LanguageName(m_languageID));
    // Counts only requests made while a character is loaded; the first one gives 1.
    return ++m_requests;
}

void TCustomCharacter::Unload()
{
    BeforeUnload();
    m_animationNames.clear();
    m_window.reset();
}

void TCustomCharacter::EnumerateCharacters()
{
    // The file is cleared even when the folder holds no descriptions, while the list of files
    // stays as it was in that case.
    m_characterFile.clear();
    const QDir folder(CharactersFolder());
    const QFileInfoList found =
        folder.entryInfoList({QStringLiteral("*.oxc")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    if (found.isEmpty())
        return;
    m_characterFiles.clear();
    for (const QFileInfo& info : found)
        m_characterFiles << info.absoluteFilePath();
}

void TCustomCharacter::ListAnimations()
{
    m_animationNames.clear();
    if (!m_window)
        return;
    m_animationNames = m_window->sheet().AnimationNames;
}

void TCustomCharacter::Assign(const QObject* source)
{
    if (!source)
        throw ECharacterError("cannot assign \"NIL\" to TCustomCharacter.");
    const auto* other = qobject_cast<const TCustomCharacter*>(source);
    if (!other) {
        throw ECharacterError(QStringLiteral("cannot assign \"%1\" to TCustomCharacter.")
                                  .arg(QLatin1String(source->metaObject()->className()))
                                  .toStdString());
    }
    if (IsLoaded())
        Unload();
    m_characterFile = other->m_characterFile;
    m_languageID = other->m_languageID;
    // Load draws a new random id, so this character does not take over the source's CharacterID.
    if (other->IsLoaded())
        Load();
}

void TCustomCharacter::SetAnchor(QWidget* anchor)
{
    m_anchor = anchor;
    if (m_window)
        m_window->setAnchor(anchor);
}

CharacterWindow* TCustomCharacter::Window() const
{
    return m_window.get();
}

namespace {
QString& charactersFolderOverride()
{
    // A function-local static shared by all instances; an empty value means no override.
    static QString folder;
    return folder;
}
} // namespace

QString TCustomCharacter::CharactersFolder()
{
    if (!charactersFolderOverride().isEmpty())
        return charactersFolderOverride();
    return ShippedFiles::dataPath(QStringLiteral("characters"));
}

void TCustomCharacter::SetCharactersFolder(const QString& folder)
{
    charactersFolderOverride() = folder;
}
