#pragma once

#include "layout/LetterPanelBasic.h"
#include "layout/TLetterModel.h"
#include "persistence/StandardTypes.h"

#include <cstdint>
#include <memory>

class QFont;
class TLetterLineModel;

// Makes new keys the way the panel's built-in layouts and the editor's new keys have them: black text
// on the button face in the factory's font, belonging to Lines. With AutoFill a character key copies
// its plain caption and value into the states that get nothing of their own; AutoUpperCaption shows
// ASCII letters in capitals while the value stays as given.
class LetterFactory
{
public:
    bool AutoFill = true;
    bool AutoUpperCaption = false;
    AnsiString FontName;
    std::int32_t FontSize = 0;
    TFontStyles FontStyle = 0;
    TLetterLineModel* Lines = nullptr;

    // Takes family, point size and the four styles of a font.
    void SetFont(const QFont& font);
    // Gives the key the factory's font name, size and styles.
    void ApplyFont(TLetterModel& key) const;

    std::unique_ptr<TLetterModel> CreateLetter(const AnsiString& letter,
                                               const AnsiString& shiftLetter,
                                               const AnsiString& altRLetter,
                                               const AnsiString& altLLetter) const;
    // The same caption and value in every state.
    std::unique_ptr<TLetterModel>
    CreateCaptionLetter(const AnsiString& caption, const AnsiString& value, TLetterType letterType) const;
    std::unique_ptr<TLetterModel> CreateKeyCodeLetter(const AnsiString& caption, int virtualKeyCode) const;
    std::unique_ptr<TLetterModel> CreateGlyphKeyCodeLetter(int virtualKeyCode, int glyphIndex) const;

private:
    std::unique_ptr<TLetterModel> newKey() const;
};
