#include "keyboard/feedback/TKwAgent.h"

TKwAgent::TKwAgent(QObject* parent)
    : TCustomCharacter(parent)
{
    // The list is filled first, so that a new agent has a character to load.
    EnumerateCharacters();
    if (!CharacterFiles().isEmpty())
        SetCharacterFile(CharacterFiles().first());
}

QString TKwAgent::DefaultCharacterFile()
{
    return CharactersFolder() + QStringLiteral("/Orvi.oxc");
}
