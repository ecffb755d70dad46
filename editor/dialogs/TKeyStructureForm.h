#pragma once

#include "editor/dialogs/TTreeNodeLetterInfo.h"
#include "layout/TLetterModel.h" // complete for the signals' meta types

#include <QHash>
#include <QPointer>
#include <QWidget>

class QTreeWidgetItem;
class TKwSpeedButton;
class TLetterPanel;

namespace vexedit {

class TLetterTreeWidget;

// "Tasten-Struktur": the layout of the editor's panel as a tree of rows ("Zeile0") and keys
// ("Taste0 (q)"). It follows the active key (SelectLetter), makes a clicked key active, rearranges keys
// and rows by drag and drop (before, after, exchange) and asks the main window to insert and delete.
//
// The window works on the panel given to Rebuild and changes its layout only by a drop. Everything else
// it asks the main window for through its signals; the main window calls Rebuild after every change of
// the layout's structure and SelectLetter whenever its active key changes.
class TKeyStructureForm : public QWidget
{
    Q_OBJECT

public:
    enum class DragMode
    {
        Exchange,
        MoveBefore,
        MoveAfter,
    };

    explicit TKeyStructureForm(QWidget* parent = nullptr);
    ~TKeyStructureForm() override;

    void ClearTree();
    // Builds the tree from the panel's layout and remembers the panel for drops; nil empties the tree.
    // A tree that already holds the same keys in the same places only takes their captions again.
    void Rebuild(TLetterPanel* panel);
    // Marks and selects the key's node (nil: nothing).
    void SelectLetter(TLetterModel* key);
    // The key of the selected node when it is a key node; nil for a row node or no selection.
    TLetterModel* GetSelectedLetter() const;
    // Asks the main window to make the selected key active (letterActivated), when a key is selected.
    void ActivateSelectedLetter();

    DragMode CurrentDragMode() const;
    // Drops the selected node on target, as a drop with the mouse does.
    void DropOn(QTreeWidgetItem* target);
    // Deletes what the selected node stands for (the button "Aktuelle Zeile oder Taste löschen").
    void DeleteSelected();

    TLetterTreeWidget* Tree() const
    {
        return m_tree;
    }

signals:
    // The main window makes key its active key.
    void letterActivated(TLetterModel* key);
    // The main window runs its command of that name.
    void insertLetterBeforeRequested();
    void insertLetterAfterRequested();
    void appendLetterRequested();
    void insertLineBeforeRequested();
    void insertLineAfterRequested();
    // The main window deletes this key ("Aktuelle Taste löschen" on it), respectively makes the row its
    // active row and deletes it ("Aktuelle Zeile löschen").
    void deleteLetterRequested(TLetterModel* key);
    void deleteLineRequested(int line);
    // A drop rearranged the layout and the panel rebuilt its key buttons: the main window's active key
    // is unchanged, but its row may have moved and its button is new.
    void layoutRearranged();

private:
    static TTreeNodeLetterInfo infoOf(const QTreeWidgetItem* item);
    // Whether the tree holds exactly the model's keys, row by row, in their order.
    bool showsKeysOf(const TLetterLineModel& model) const;
    void applyTreeMode();
    bool expandedMode() const;

    enum class TreeMode
    {
        Unknown,
        Expanded,
        Collapsed,
    };

    TLetterTreeWidget* m_tree = nullptr;
    // The node of each key, and the node that carries the active-key marker (nil: none).
    QHash<const TLetterModel*, QTreeWidgetItem*> m_itemOfKey;
    QTreeWidgetItem* m_markedItem = nullptr;
    // Whether every node is as the tree mode says since it was last applied.
    TreeMode m_treeMode = TreeMode::Unknown;
    TKwSpeedButton* m_exchangeButton = nullptr;
    TKwSpeedButton* m_moveBeforeButton = nullptr;
    TKwSpeedButton* m_moveAfterButton = nullptr;
    TKwSpeedButton* m_expandButton = nullptr;
    TKwSpeedButton* m_collapseButton = nullptr;
    QPointer<TLetterPanel> m_panel;
};

} // namespace vexedit
