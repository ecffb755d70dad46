// Drag and drop in the key structure window with the real pointer (XTEST) under a window manager: a row
// and a key dragged with the mouse land where the drag mode says, and the tree keeps no stray nodes.
#include "E2eHarness.h"
#include "PanelRows.h"
#include "editor/dialogs/TKeyStructureForm.h"
#include "editor/dialogs/TLetterTreeWidget.h"

#include <QSignalSpy>
#include <QTest>

#include <QDragMoveEvent>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace vexedit;

using namespace PanelRows;
using e2e::XConnection;

namespace {

// What the tree's viewport has seen of the drag so far, written on the GUI thread and read by the thread
// that moves the pointer: X compresses pointer motion, so each step waits until Qt has taken the last.
class DragProbe : public QObject
{
public:
    std::atomic<bool> moved{false};
    std::atomic<bool> entered{false};
    std::atomic<int> dragY{-1};

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove)
            moved = true;
        else if (event->type() == QEvent::DragEnter)
            entered = true;
        else if (event->type() == QEvent::DragMove)
            dragY = static_cast<QDragMoveEvent*>(event)->position().toPoint().y();
        return false;
    }
};

bool waitFor(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace

class TestKeyStructureDrag : public QObject
{
    Q_OBJECT

    // Presses at from, drags to to and releases, from a thread of its own: while the drag runs, the GUI
    // thread is inside the drag's event loop. targetY is to in the viewport's coordinates.
    static std::jthread drag(DragProbe& probe, QPoint from, QPoint to, int targetY)
    {
        return std::jthread([&probe, from, to, targetY] {
            XConnection x;
            x.movePointer(from);
            x.button(1, true);
            x.movePointer(from + QPoint(0, 2));
            if (waitFor([&] {
                    return probe.moved.load();
                })) {
                x.movePointer(from + QPoint(0, 20));
                if (waitFor([&] {
                        return probe.entered.load();
                    })) {
                    x.movePointer(to);
                    waitFor([&] {
                        return std::abs(probe.dragY.load() - targetY) <= 1;
                    });
                }
            }
            x.button(1, false);
        });
    }

    static QPoint centre(QTreeWidget& tree, QTreeWidgetItem* item)
    {
        return tree.viewport()->mapToGlobal(tree.visualItemRect(item).center());
    }

private slots:
    void dragWithThePointer_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("from"); // "N" row node, "N/K" key node
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("result");
        QTest::newRow("row 0 before row 2") << "A|B|C|D"
                                            << "0"
                                            << "2"
                                            << "B|C|A|D";
        QTest::newRow("key before a key of another row") << "A B|C D"
                                                         << "0/0"
                                                         << "1/1"
                                                         << "B|C A D";
    }

    void dragWithThePointer()
    {
        QFETCH(QString, layout);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, result);
        QWidget host;
        auto* panel = new TLetterPanel(&host);
        panel->resize(300, 150);
        setRows(*panel, layout);
        TKeyStructureForm form;
        form.resize(277, 400);
        form.Rebuild(panel);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        XConnection x;
        QVERIFY(x.isOpen());

        QTreeWidget& tree = *form.Tree();
        auto node = [&](const QString& path) {
            const QStringList parts = path.split('/');
            QTreeWidgetItem* item = tree.topLevelItem(parts[0].toInt());
            return parts.size() > 1 ? item->child(parts[1].toInt()) : item;
        };
        // One click selects the node to drag (a second one could be taken as a double click, which
        // folds the row up and moves every node below it).
        x.click(centre(tree, node(from)));
        QTRY_VERIFY_WITH_TIMEOUT(tree.currentItem() == node(from), 10000);
        QVERIFY(x.waitUntilPointerFree());
        QSignalSpy rearranged(&form, &TKeyStructureForm::layoutRearranged);
        DragProbe probe;
        tree.viewport()->installEventFilter(&probe);
        std::jthread pointer =
            drag(probe, centre(tree, node(from)), centre(tree, node(to)), tree.visualItemRect(node(to)).center().y());
        QTRY_COMPARE_WITH_TIMEOUT(rearranged.count(), 1, 15000);
        QCOMPARE(rowsOf(*panel), result);
        int nodes = 0;
        for (int l = 0; l < tree.topLevelItemCount(); ++l)
            nodes += 1 + tree.topLevelItem(l)->childCount();
        QCOMPARE(nodes, panel->LetterLineModel()->LineCount() + int(panel->LetterButtons().size()));
    }
};

QTEST_MAIN(TestKeyStructureDrag)
#include "TestKeyStructureDrag.moc"
