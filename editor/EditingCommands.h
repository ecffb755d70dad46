#pragma once

#include "layout/LetterPanelBasic.h"

#include <QMetaObject>

#include <functional>
#include <memory>

class TLetterModel;
class TLetterPanel;
class TObject;

namespace vexedit {

// The active key and row of the editor and the commands on keys and rows of the panel's layout. A
// command whose need (an active key, an active row) is not met does nothing.
//
// The active key is always a key of the layout: it is deselected before anything may take it out, and
// marked again on its new control whenever the panel rebuilds its controls.
class EditingCommands
{
public:
    explicit EditingCommands(TLetterPanel& panel);
    ~EditingCommands();

    // Raised after every change of the document.
    std::function<void()> onModified;
    // Raised with the new active key (or nil) when it changes.
    std::function<void(TLetterModel* key)> onActiveLetterChanged;

    TLetterModel* ActiveLetter() const
    {
        return m_activeLetter;
    }
    void SetActiveLetter(TLetterModel* key);
    int ActiveLine() const
    {
        return m_activeLine;
    }
    void SetActiveLine(int row)
    {
        m_activeLine = row;
    }

    void AppendLetter();
    void InsertLetterBefore();
    void InsertLetterAfter();
    void DeleteActiveLetter();
    void AppendLine();
    void InsertLineBefore();
    void InsertLineAfter();
    void DeleteActiveLine();
    // Builds a built-in layout into the panel (the document's options and name stay).
    void ApplyInternalLayout(TLetterPanelStyle style);

    // A key as every adding command makes it: "<?>", value "?", a character key, everything else at
    // the key model's defaults.
    std::unique_ptr<TLetterModel> NewLetter() const;

private:
    // A new key at index in row (an index outside the row appends it), made the active key.
    void insertNewLetter(int row, int index);
    // A new row at row (after the last one when row is the row count) holding one new key.
    void insertNewLine(int row);
    void markActive(bool active);
    void modified();

    TLetterPanel& m_panel;
    QMetaObject::Connection m_rebuiltConnection;
    TLetterModel* m_activeLetter = nullptr;
    int m_activeLine = -1;
};

} // namespace vexedit
