/*
 * Limits drag and drop to nodes of this tree and turns a drop into nodeDropped with the node under
 * the mouse, leaving the tree itself unchanged. After the base handling, key releases are passed
 * on as keyReleased.
 */
#include "editor/dialogs/TLetterTreeWidget.h"

#include <QDropEvent>

namespace vexedit {

TLetterTreeWidget::TLetterTreeWidget(QWidget* parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    // Copy only: a "move" would let the view remove the dragged node itself after the drop, from a tree
    // that the drop has already rebuilt.
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
}

Qt::DropActions TLetterTreeWidget::supportedDropActions() const
{
    return Qt::CopyAction;
}

void TLetterTreeWidget::dragEnterEvent(QDragEnterEvent* event)
{
    // Drags from other widgets or applications are refused at entry, so no drop indicator appears
    // for them.
    if (event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TLetterTreeWidget::dragMoveEvent(QDragMoveEvent* event)
{
    // The base call updates the drop indicator for the position and may accept or ignore the
    // event; the lines after it make the final decision.
    QTreeWidget::dragMoveEvent(event);
    if (event->source() == this) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TLetterTreeWidget::dropEvent(QDropEvent* event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    // The base dropEvent is never called, so the view inserts or removes nothing; the window
    // rebuilds the tree from the rearranged layout instead.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // itemAt gives nil over empty space, which the signal passes on as a drop on no node.
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    emit nodeDropped(target);
}

void TLetterTreeWidget::keyReleaseEvent(QKeyEvent* event)
{
    QTreeWidget::keyReleaseEvent(event);
    emit keyReleased();
}

} // namespace vexedit
