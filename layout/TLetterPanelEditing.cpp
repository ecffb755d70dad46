// TLetterPanel: the editing operations of the layout editor and the key factories.
#include "layout/TLetterPanel.h"

void TLetterPanel::MoveLetterBefore(TLetterModel* letter, TLetterModel* target)
{
    if (!letter || !target)
        return;
    int letterIndex, letterRow, targetIndex, targetRow;
    m_model->FindLetter(letter, letterIndex, letterRow);
    m_model->FindLetter(target, targetIndex, targetRow);
    // A target outside the layout has no place to take the key: moving there would lose it.
    if (!m_model->GetLetter(letterRow, letterIndex) || targetRow < 0)
        return;
    // Both positions were looked up before anything changed. The key is taken out, then inserted
    // at the target's earlier index in the target's row, and the controls are rebuilt in the new
    // order.
    auto moved = m_model->TakeLetterAt(letterRow, letterIndex);
    m_model->InsertLetter(targetRow, targetIndex, std::move(moved));
    RebuildLetterButtons();
}

void TLetterPanel::MoveLetterAfter(TLetterModel* letter, TLetterModel* target)
{
    if (!letter || !target)
        return;
    int letterIndex, letterRow, targetIndex, targetRow;
    m_model->FindLetter(letter, letterIndex, letterRow);
    m_model->FindLetter(target, targetIndex, targetRow);
    if (!m_model->GetLetter(letterRow, letterIndex) || targetRow < 0)
        return;
    // One past the target. When that is not below the row's length after the key was taken out,
    // the key is appended instead. For example, a target at index 3 of a four-key row in another
    // row gives 4, which equals the count, so AddLetter runs.
    const int destination = targetIndex + 1;
    auto moved = m_model->TakeLetterAt(letterRow, letterIndex);
    if (destination < m_model->LetterCount(targetRow))
        m_model->InsertLetter(targetRow, destination, std::move(moved));
    else
        m_model->AddLetter(targetRow, std::move(moved));
    RebuildLetterButtons();
}

void TLetterPanel::SwapLetters(TLetterModel* a, TLetterModel* b)
{
    if (!a || !b)
        return;
    int indexA, rowA, indexB, rowB;
    m_model->FindLetter(a, indexA, rowA);
    m_model->FindLetter(b, indexB, rowB);
    // Both keys must have a place: putting one where the other has none would lose it.
    if (rowA < 0 || rowB < 0)
        return;
    // Positions, not keys, are exchanged, and the two rows may differ.
    m_model->ExchangeLetters(rowA, indexA, rowB, indexB);
    RebuildLetterButtons();
}

void TLetterPanel::DeleteLetter(TLetterModel* letter)
{
    int index, row;
    m_model->FindLetter(letter, index, row);
    // retireLetter takes over the removed key. Empty lines are dropped even when the key was not
    // found.
    if (row >= 0)
        retireLetter(m_model->TakeLetterAt(row, index));
    m_model->RemoveEmptyLines();
    rebuildAfterRemoval();
}

void TLetterPanel::DeleteLine(int row)
{
    if (row < 0 || row >= m_model->LineCount())
        return;
    // Keys are taken from the front one at a time so each is retired; then the emptied row is
    // deleted. In the line model, a row of keys is a column of the list.
    while (m_model->LetterCount(row) > 0)
        retireLetter(m_model->TakeLetterAt(row, 0));
    m_model->DeleteColumn(row);
    rebuildAfterRemoval();
}

void TLetterPanel::rebuildAfterRemoval()
{
    // The controls of the other keys stay; a layout left without rows keeps no control either (a
    // rebuild would keep the old ones).
    if (m_model->LineCount() == 0)
        ClearLetterButtons();
    else
        RebuildLetterButtons();
}

void TLetterPanel::ClearLayout()
{
    retireAllLetters();
    ClearLetterButtons(); // the retired keys go with their controls
    m_model->SetRowCount(0);
    m_model->SetColCount(0);
}

QWidget* TLetterPanel::FindLetterButton(const TLetterModel* letter) const
{
    if (!letter)
        return nullptr;
    int index, row;
    m_model->FindLetter(letter, index, row);
    if (row < 0)
        return nullptr;
    // Controls lie in row order, so the position is the lengths of the rows above plus the index.
    // With rows of 10 and 12 keys, key 3 of row 1 gives 13. A position past the controls gives
    // null.
    std::size_t position = static_cast<std::size_t>(index);
    for (int r = 0; r < row; ++r)
        position += static_cast<std::size_t>(m_model->LetterCount(r));
    const std::vector<QWidget*>& controls = LetterButtons();
    return position < controls.size() ? controls[position] : nullptr;
}

LetterFactory TLetterPanel::letterFactory() const
{
    // A factory carrying the panel's options and font and pointed at the panel's layout. The
    // Create methods below build a fresh one on each call.
    LetterFactory factory;
    factory.AutoFill = AutoFill;
    factory.AutoUpperCaption = AutoUpperCaption;
    factory.SetFont(font());
    factory.Lines = m_model.get();
    return factory;
}

std::unique_ptr<TLetterModel> TLetterPanel::CreateLetter(const AnsiString& letter,
                                                         const AnsiString& shiftLetter,
                                                         const AnsiString& altRLetter,
                                                         const AnsiString& altLLetter) const
{
    return letterFactory().CreateLetter(letter, shiftLetter, altRLetter, altLLetter);
}

std::unique_ptr<TLetterModel>
TLetterPanel::CreateCaptionLetter(const AnsiString& caption, const AnsiString& value, TLetterType letterType) const
{
    return letterFactory().CreateCaptionLetter(caption, value, letterType);
}

std::unique_ptr<TLetterModel> TLetterPanel::CreateKeyCodeLetter(const AnsiString& caption, int virtualKeyCode) const
{
    return letterFactory().CreateKeyCodeLetter(caption, virtualKeyCode);
}

std::unique_ptr<TLetterModel> TLetterPanel::CreateGlyphKeyCodeLetter(int virtualKeyCode, int glyphIndex) const
{
    return letterFactory().CreateGlyphKeyCodeLetter(virtualKeyCode, glyphIndex);
}

void TLetterPanel::ApplyFontToLetters(const QFont* font)
{
    if (!font)
        return;
    // Only the font is set on this factory, and no control is rebuilt here.
    LetterFactory factory;
    factory.SetFont(*font);
    for (int r = 0; r < m_model->LineCount(); ++r) {
        for (int i = 0; i < m_model->LetterCount(r); ++i)
            factory.ApplyFont(*m_model->GetLetter(r, i));
    }
}
