#pragma once

#include <QList>
#include <QObject>

#include <functional>

class QAction;
class QMenu;

namespace vexedit {

// Every command of the editor reads the active key or the document, or replaces them. Before one runs,
// what the user typed into a view (the key inspector, the options page) and has not confirmed yet goes
// into the layout, as leaving the field would write it: a dialog opened on the key shows what was typed,
// and "Übernehmen" does not write the old text back over it.
//
// This is the one place that sees to it, for every road into a command: the window's actions (menus,
// tool bars, shortcuts, the key structure window's requests), menus whose entries are built as they open
// (the panel's pop-up), and whatever else calls run (fast key input). A field's focus is no help here: a
// shortcut leaves it where it is, and a menu takes it only as a pop-up, which the field must not count as
// leaving (its own context menu does the same).
class PendingInputFirst : public QObject
{
    Q_OBJECT

public:
    // takeInput writes the pending input; it must be harmless when there is none.
    PendingInputFirst(std::function<void()> takeInput, QObject* parent);

    // Each action takes the input before every handler connected to its triggered signal later (Qt calls
    // a signal's slots in the order they were connected): guard the actions before anything else
    // connects to them.
    void guardActions(const QList<QAction*>& actions);
    // The input goes in as the menu opens, before any of its entries can be chosen.
    void guardMenu(QMenu* menu);
    // Takes the input, then runs the command.
    void run(const std::function<void()>& command);

private:
    std::function<void()> m_takeInput;
};

} // namespace vexedit
