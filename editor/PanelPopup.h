#pragma once

#include "layout/LetterPanelBasic.h"

#include <QObject>
#include <QPoint>

class QAction;
class QMenu;
class TLetterPanel;

namespace vexedit {

class EditingCommands;

// The panel's pop-up menu (MainPopup). Each time it opens it is filled anew for the control under the
// mouse: over the active key one entry "löschen" (deletes the active key); over any other key the
// built-in layouts ("internes Layout einstellen") and "UniCode-Taste erstellen..."; elsewhere it keeps
// what it held. It never changes the active key.
class PanelPopup : public QObject
{
    Q_OBJECT

public:
    PanelPopup(TLetterPanel& panel, EditingCommands& editing, QAction* uniCodeKeyAction);

    QMenu* MainPopup() const
    {
        return m_menu;
    }
    // Fills the menu for a point of the panel (panel coordinates); what opening the menu does first.
    void Fill(const QPoint& panelPoint);

private:
    void fillForActiveKey();
    void fillForOtherKey();

    TLetterPanel& m_panel;
    EditingCommands& m_editing;
    QAction* m_uniCodeKeyAction;
    QMenu* m_menu;
};

} // namespace vexedit
