#include "layout/PanelEditing.h"

#include "layout/LetterPanelOptions.h"
#include "layout/PanelKeyControls.h"
#include "layout/TLetterLineModel.h"

#include <QWidget>

PanelEditing::PanelEditing(const QWidget& panel,
                           TLetterLineModel& model,
                           PanelKeyControls& controls,
                           const LetterPanelOptions& options)
    : m_panel(panel)
    , m_model(model)
    , m_controls(controls)
    , m_options(options)
{}

void PanelEditing::MoveLetterBefore(TLetterModel* letter, TLetterModel* target)
{
    moveLetter(letter, target, 0);
}

void PanelEditing::MoveLetterAfter(TLetterModel* letter, TLetterModel* target)
{
    moveLetter(letter, target, 1);
}

void PanelEditing::moveLetter(TLetterModel* letter, TLetterModel* target, int afterTarget)
{
    if (!letter || !target)
        return;
    // Both places are taken before the key is taken out: a key moved before a later key of its own
    // row lands behind it.
    int letterIndex, letterRow, targetIndex, targetRow;
    m_model.FindLetter(letter, letterIndex, letterRow);
    m_model.FindLetter(target, targetIndex, targetRow);
    // A target outside the layout has no place to take the key: moving there would lose it.
    if (!m_model.GetLetter(letterRow, letterIndex) || targetRow < 0)
        return;
    const int destination = targetIndex + afterTarget;
    auto moved = m_model.TakeLetterAt(letterRow, letterIndex);
    if (destination < m_model.LetterCount(targetRow))
        m_model.InsertLetter(targetRow, destination, std::move(moved));
    else
        m_model.AddLetter(targetRow, std::move(moved));
    m_controls.Rebuild();
}

void PanelEditing::SwapLetters(TLetterModel* a, TLetterModel* b)
{
    if (!a || !b)
        return;
    int indexA, rowA, indexB, rowB;
    m_model.FindLetter(a, indexA, rowA);
    m_model.FindLetter(b, indexB, rowB);
    // Both keys must have a place: putting one where the other has none would lose it.
    if (rowA < 0 || rowB < 0)
        return;
    m_model.ExchangeLetters(rowA, indexA, rowB, indexB);
    m_controls.Rebuild();
}

void PanelEditing::DeleteLetter(TLetterModel* letter)
{
    int index, row;
    m_model.FindLetter(letter, index, row);
    if (row >= 0)
        m_controls.Retire(m_model.TakeLetterAt(row, index));
    m_model.RemoveEmptyLines();
    rebuildAfterRemoval();
}

void PanelEditing::DeleteLine(int row)
{
    if (row < 0 || row >= m_model.LineCount())
        return;
    while (m_model.LetterCount(row) > 0)
        m_controls.Retire(m_model.TakeLetterAt(row, 0));
    m_model.DeleteColumn(row);
    rebuildAfterRemoval();
}

void PanelEditing::rebuildAfterRemoval()
{
    // The controls of the other keys stay; a layout left without rows keeps no control either (a
    // rebuild would keep the old ones).
    if (m_model.LineCount() == 0)
        m_controls.Clear();
    else
        m_controls.Rebuild();
}

void PanelEditing::ClearLayout()
{
    m_controls.RetireAll();
    m_controls.Clear(); // the retired keys go with their controls
    m_model.SetRowCount(0);
    m_model.SetColCount(0);
}

LetterFactory PanelEditing::Factory() const
{
    LetterFactory factory;
    factory.AutoFill = m_options.AutoFill;
    factory.AutoUpperCaption = m_options.AutoUpperCaption;
    factory.SetFont(m_panel.font());
    factory.Lines = &m_model;
    return factory;
}

std::unique_ptr<TLetterModel> PanelEditing::CreateLetter(const AnsiString& letter,
                                                         const AnsiString& shiftLetter,
                                                         const AnsiString& altRLetter,
                                                         const AnsiString& altLLetter) const
{
    return Factory().CreateLetter(letter, shiftLetter, altRLetter, altLLetter);
}

std::unique_ptr<TLetterModel>
PanelEditing::CreateCaptionLetter(const AnsiString& caption, const AnsiString& value, TLetterType letterType) const
{
    return Factory().CreateCaptionLetter(caption, value, letterType);
}

std::unique_ptr<TLetterModel> PanelEditing::CreateKeyCodeLetter(const AnsiString& caption, int virtualKeyCode) const
{
    return Factory().CreateKeyCodeLetter(caption, virtualKeyCode);
}

std::unique_ptr<TLetterModel> PanelEditing::CreateGlyphKeyCodeLetter(int virtualKeyCode, int glyphIndex) const
{
    return Factory().CreateGlyphKeyCodeLetter(virtualKeyCode, glyphIndex);
}

void PanelEditing::ApplyFontToLetters(const QFont* font)
{
    if (!font)
        return;
    LetterFactory factory;
    factory.SetFont(*font);
    for (int r = 0; r < m_model.LineCount(); ++r) {
        for (int i = 0; i < m_model.LetterCount(r); ++i)
            factory.ApplyFont(*m_model.GetLetter(r, i));
    }
}
