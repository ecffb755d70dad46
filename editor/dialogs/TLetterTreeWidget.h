#pragma once

#include <QTreeWidget>

namespace vexedit {

// The tree of the key structure window. Nodes are dragged within the tree only, and a drop changes
// nothing in the tree itself: it reports the node under the mouse, and the window rearranges the layout
// and rebuilds the tree from it.
class TLetterTreeWidget : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TLetterTreeWidget(QWidget* parent = nullptr);

signals:
    // A node of this tree was dropped on target (nil: on no node).
    void nodeDropped(QTreeWidgetItem* target);
    void keyReleased();

protected:
    Qt::DropActions supportedDropActions() const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};

} // namespace vexedit
