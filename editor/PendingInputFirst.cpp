/*
 * Calls one callback, takeInput, ahead of commands: when a guarded action fires, when a guarded
 * menu is about to show, and before each command given to run. Every connection uses this object
 * as its context, so it ends when this object is destroyed.
 */
#include "editor/PendingInputFirst.h"

#include <QAction>
#include <QMenu>

namespace vexedit {

PendingInputFirst::PendingInputFirst(std::function<void()> takeInput, QObject* parent)
    : QObject(parent)
    , m_takeInput(std::move(takeInput))
{}

void PendingInputFirst::guardActions(const QList<QAction*>& actions)
{
    for (QAction* action : actions)
        connect(action, &QAction::triggered, this, [this] {
            m_takeInput();
        });
}

void PendingInputFirst::guardMenu(QMenu* menu)
{
    connect(menu, &QMenu::aboutToShow, this, [this] {
        m_takeInput();
    });
}

void PendingInputFirst::run(const std::function<void()>& command)
{
    m_takeInput();
    command();
}

} // namespace vexedit
