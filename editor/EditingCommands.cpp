#include "editor/EditingCommands.h"

#include "layout/PanelKeyControls.h"
#include "layout/TLetterPanel.h"

namespace vexedit {

EditingCommands::EditingCommands(TLetterPanel& panel)
    : m_panel(panel)
{
    // New controls know nothing of the active key: mark it again on its new control.
    m_rebuiltConnection = QObject::connect(&m_panel, &TLetterPanel::letterButtonsBuilt, &m_panel, [this] {
        markActive(true);
    });
}

EditingCommands::~EditingCommands()
{
    // The panel may outlive these commands (it is a child of the window that owns both).
    QObject::disconnect(m_rebuiltConnection);
}

void EditingCommands::markActive(bool active)
{
    m_panel.KeyControls().MarkLetter(m_activeLetter, active);
}

void EditingCommands::SetActiveLetter(TLetterModel* key)
{
    if (key == m_activeLetter)
        return;
    markActive(false);
    m_activeLetter = key;
    markActive(true);
    m_activeLine = key ? key->Line() : -1;
    if (onActiveLetterChanged)
        onActiveLetterChanged(key);
}

void EditingCommands::modified()
{
    if (onModified)
        onModified();
}

std::unique_ptr<TLetterModel> EditingCommands::NewLetter() const
{
    auto key = std::make_unique<TLetterModel>();
    key->Caption = "<?>";
    key->LetterValue = "?";
    key->LetterType = ltSimpleKey;
    // Everything else keeps the key model's defaults: no font of its own, so the key is drawn in the
    // panel's font and saved without one.
    key->Lines = m_panel.LetterLineModel();
    return key;
}

void EditingCommands::AppendLetter()
{
    TLetterLineModel& lines = *m_panel.LetterLineModel();
    int row = m_activeLetter ? m_activeLetter->Line() : 0;
    // A layout without rows gets one: the new key must belong to a row.
    if (row < 0 || lines.LineCount() == 0)
        row = lines.LineCount() == 0 ? lines.AddLine() : 0;
    insertNewLetter(row, -1);
}

void EditingCommands::insertNewLetter(int row, int index)
{
    TLetterLineModel& lines = *m_panel.LetterLineModel();
    auto key = NewLetter();
    TLetterModel* added = key.get();
    if (index >= 0 && index < lines.LetterCount(row))
        lines.InsertLetter(row, index, std::move(key));
    else
        lines.AddLetter(row, std::move(key));
    m_panel.RebuildLetterButtons();
    modified();
    SetActiveLetter(added);
}

void EditingCommands::InsertLetterBefore()
{
    if (!m_activeLetter)
        return;
    TLetterLineModel& lines = *m_panel.LetterLineModel();
    int index, row;
    lines.FindLetter(m_activeLetter, index, row);
    if (row < 0)
        return;
    insertNewLetter(row, index);
}

void EditingCommands::InsertLetterAfter()
{
    if (!m_activeLetter)
        return;
    TLetterLineModel& lines = *m_panel.LetterLineModel();
    int index, row;
    lines.FindLetter(m_activeLetter, index, row);
    if (row < 0)
        return;
    // Past the row's last key: appended.
    insertNewLetter(row, index + 1);
}

void EditingCommands::DeleteActiveLetter()
{
    TLetterModel* key = m_activeLetter;
    if (!key)
        return;
    SetActiveLetter(nullptr);
    m_panel.DeleteLetter(key);
    modified();
}

void EditingCommands::AppendLine()
{
    insertNewLine(m_panel.LetterLineModel()->LineCount());
}

void EditingCommands::InsertLineBefore()
{
    const int row = m_activeLetter ? m_activeLetter->Line() : -1;
    if (row >= 0)
        insertNewLine(row);
}

void EditingCommands::InsertLineAfter()
{
    const int row = m_activeLetter ? m_activeLetter->Line() : -1;
    if (row >= 0)
        insertNewLine(row + 1);
}

void EditingCommands::insertNewLine(int row)
{
    TLetterLineModel& lines = *m_panel.LetterLineModel();
    if (row < lines.LineCount())
        lines.InsertLine(row);
    else
        row = lines.AddLine();
    lines.AddLetter(row, NewLetter());
    m_panel.RebuildLetterButtons();
    modified();
}

void EditingCommands::DeleteActiveLine()
{
    if (m_activeLine == -1)
        return;
    const int row = m_activeLine;
    // The active key may be in that row: it must not stay active once the row is gone.
    SetActiveLetter(nullptr);
    m_panel.DeleteLine(row);
    modified();
}

void EditingCommands::ApplyInternalLayout(TLetterPanelStyle style)
{
    SetActiveLetter(nullptr);
    m_panel.SetStyle(style);
    m_panel.RebuildLetterButtons();
    modified();
}

} // namespace vexedit
