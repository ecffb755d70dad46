#pragma once

#include "keyboard/feedback/TCustomCharacter.h"

// The keyboard's character component: a TCustomCharacter that starts with the first character
// shipped beside the program already chosen.
class TKwAgent : public TCustomCharacter
{
    Q_OBJECT

public:
    explicit TKwAgent(QObject* parent = nullptr);

    // The character the keyboard speaks with.
    static QString DefaultCharacterFile();
};
