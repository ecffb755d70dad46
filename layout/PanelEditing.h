#pragma once

#include "layout/LetterFactory.h"
#include "layout/LetterPanelBasic.h"
#include "persistence/StandardTypes.h"

#include <memory>

class LetterPanelOptions;
class PanelKeyControls;
class QFont;
class QWidget;
class TLetterLineModel;
class TLetterModel;

// The operations with which the editor changes a keyboard panel's layout: moving, exchanging and
// deleting keys, deleting rows, emptying the layout; the key factories that make keys with the panel's
// defaults (its options and font); one font for every key. All keys passed belong to the panel's
// layout. The operations on the layout's structure rebuild the key controls; the factories and the font
// do not.
class PanelEditing
{
public:
    // panel: whose font new keys get.
    PanelEditing(const QWidget& panel,
                 TLetterLineModel& model,
                 PanelKeyControls& controls,
                 const LetterPanelOptions& options);

    void MoveLetterBefore(TLetterModel* letter, TLetterModel* target);
    void MoveLetterAfter(TLetterModel* letter, TLetterModel* target);
    void SwapLetters(TLetterModel* a, TLetterModel* b);
    void DeleteLetter(TLetterModel* letter);
    void DeleteLine(int row);
    // Removes every row with its keys and the controls that show them, at once.
    void ClearLayout();

    // Makes keys with the panel's options and font, belonging to its layout (not yet in a row).
    LetterFactory Factory() const;
    std::unique_ptr<TLetterModel> CreateLetter(const AnsiString& letter,
                                               const AnsiString& shiftLetter,
                                               const AnsiString& altRLetter,
                                               const AnsiString& altLLetter) const;
    std::unique_ptr<TLetterModel>
    CreateCaptionLetter(const AnsiString& caption, const AnsiString& value, TLetterType letterType) const;
    std::unique_ptr<TLetterModel> CreateKeyCodeLetter(const AnsiString& caption, int virtualKeyCode) const;
    std::unique_ptr<TLetterModel> CreateGlyphKeyCodeLetter(int virtualKeyCode, int glyphIndex) const;
    // Gives every key the font's name, size and styles; nothing for nil. No rebuild.
    void ApplyFontToLetters(const QFont* font);

private:
    // Moves the key to the target's index (plus afterTarget) in the target's row, both indices taken
    // before the move; past the row's end it is appended.
    void moveLetter(TLetterModel* letter, TLetterModel* target, int afterTarget);
    // After keys or rows left the layout: their controls go, the others' stay.
    void rebuildAfterRemoval();

    const QWidget& m_panel;
    TLetterLineModel& m_model;
    PanelKeyControls& m_controls;
    const LetterPanelOptions& m_options;
};
