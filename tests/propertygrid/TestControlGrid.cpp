/*
 * Tests TControlGrid, a grid widget that holds one control per cell, through its public calls
 * alone. Each test builds a Grid helper with fixed row and column sizes, usually fills every cell
 * with a label named after its cell, then changes counts, inserts or deletes rows, stores or
 * clears controls, and checks which controls moved, which were freed and where each one lies.
 * Freed controls are only deleted later, so tests watch them through QPointer and call
 * flushDeletes before checking that they are gone.
 */
#include "propertygrid/TControlGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// The controls deleted so far are gone once the event loop has turned.
void flushDeletes()
{
    // Sending the posted deferred deletes directly lets a test check a QPointer for null at once,
    // without spinning an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Holds the grid by value, so the grid and any controls still stored in it are destroyed with the
// test's Grid.
struct Grid
{
    Grid(int cols, int rows)
    {
        grid.resize(300, 200);
        // Rows of 20 and columns of 100 are the sizes that the placement and scrolling tests
        // compute their expected rectangles from.
        grid.SetDefaultRowHeight(20);
        grid.SetDefaultColWidth(100);
        grid.SetColCount(cols);
        grid.SetRowCount(rows);
    }
    // Fills every cell with a label named "c,r".
    void fill()
    {
        for (int c = 0; c < grid.ColCount(); ++c) {
            for (int r = 0; r < grid.RowCount(); ++r) {
                // The "c,r" text is what name() reads back, so a test can tell where a control
                // went after rows shift.
                auto* label = new QLabel(QStringLiteral("%1,%2").arg(c).arg(r));
                grid.SetCellControl(c, r, label);
            }
        }
    }
    QString name(int c, int r) const
    {
        // Returns an empty string for an empty cell or for a control that is not a label; the data
        // tables use "" for such cells.
        auto* label = qobject_cast<QLabel*>(grid.GetCellControl(c, r));
        return label ? label->text() : QString();
    }
    TControlGrid grid;
};

} // namespace

class TestControlGrid : public QObject
{
    Q_OBJECT

private slots:
    void countsNeverBelowOne();
    void cellStorage_data();
    void cellStorage();
    void findControl();
    void insertCellRows_data();
    void insertCellRows();
    void deleteCellRow_data();
    void deleteCellRow();
    void shrinkingFreesCells();
    void clearCells();
    void placement_data();
    void placement();
    void scrolling();
    void controlFreedInsideItsOwnSignal();
    void addLabel();
};

void TestControlGrid::countsNeverBelowOne()
{
    Grid g(2, 2);
    // Counts are clamped: 0 rows becomes 1, and -3 columns becomes 1.
    g.grid.SetRowCount(0);
    g.grid.SetColCount(-3);
    QCOMPARE(g.grid.RowCount(), 1);
    QCOMPARE(g.grid.ColCount(), 1);
}

void TestControlGrid::cellStorage_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("withNew");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("oldFreed");
    // clang-format off
    QTest::newRow("replace frees the old control") << 1 << 2 << true  << true  << true;
    QTest::newRow("nil empties the cell")          << 1 << 2 << false << false << true;
    // The grid is 2 by 3, so column 2 and row 3 lie just outside it: the store is dropped and the
    // fresh label never gets a parent.
    QTest::newRow("column = ColCount is ignored")  << 2 << 0 << true  << false << false;
    QTest::newRow("row = RowCount is ignored")     << 0 << 3 << true  << false << false;
    // clang-format on
}

void TestControlGrid::cellStorage()
{
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(bool, withNew);
    QFETCH(bool, stored);
    QFETCH(bool, oldFreed);
    Grid g(2, 3);
    g.fill();
    // Outside the grid this is null, so for the ignored rows old stays null and "oldFreed || !old"
    // still expects isNull() to be true.
    QPointer<QWidget> old = g.grid.GetCellControl(col, row);
    QPointer<QLabel> fresh = withNew ? new QLabel : nullptr;
    g.grid.SetCellControl(col, row, fresh);
    if (old)
        QCOMPARE(old->isVisible(), false); // out of sight at once, freed later
    flushDeletes();
    // Example: in the "nil" row, old is the label "1,2" and oldFreed is true, so it must be gone
    // after flushDeletes.
    QCOMPARE(old.isNull(), oldFreed || !old);
    if (stored) {
        QCOMPARE(g.grid.GetCellControl(col, row), fresh.data());
        QCOMPARE(fresh->parentWidget(), g.grid.viewport());
    } else {
        QCOMPARE(g.grid.GetCellControl(col, row), nullptr);
        if (fresh)
            QCOMPARE(fresh->parentWidget(), nullptr); // never made a child of the grid
    }
    // A label the grid refused has no parent to free it, so the test deletes it itself.
    if (fresh && !stored)
        delete fresh.data();
    // Reads past either count return null instead of failing.
    QCOMPARE(g.grid.GetCellControl(5, 0), nullptr);
    QCOMPARE(g.grid.GetCellControl(0, 9), nullptr);
}

void TestControlGrid::findControl()
{
    Grid g(2, 3);
    g.fill();
    QWidget* control = g.grid.GetCellControl(1, 2);
    int c = 0;
    int r = 0;
    QVERIFY(g.grid.FindControl(control, c, r));
    QCOMPARE(c, 1);
    QCOMPARE(r, 2);
    QLabel stranger;
    QVERIFY(!g.grid.FindControl(&stranger, c, r));
    // A control that is not found sets both outputs to -1.
    QCOMPARE(c, -1);
    QCOMPARE(r, -1);
}

void TestControlGrid::insertCellRows_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("column0"); // names per row after the insertion; "" = empty
    // clang-format off
    QTest::newRow("append two")       << 3 << 2 << true  << QStringList{"0,0", "0,1", "0,2", "", ""};
    // Inserting at RowCount appends; 4 on a 3-row grid returns false and leaves the rows as they
    // were.
    QTest::newRow("beyond the end")   << 4 << 1 << false << QStringList{"0,0", "0,1", "0,2"};
    QTest::newRow("at the top")       << 0 << 1 << true  << QStringList{"", "0,0", "0,1", "0,2"};
    QTest::newRow("in the middle")    << 1 << 2 << true  << QStringList{"0,0", "", "", "0,1", "0,2"};
    // clang-format on
}

void TestControlGrid::insertCellRows()
{
    QFETCH(int, at);
    QFETCH(int, count);
    QFETCH(bool, result);
    QFETCH(QStringList, column0);
    Grid g(2, 3);
    g.grid.show();
    g.fill();
    g.grid.PlaceControls();
    QCOMPARE(g.grid.InsertCellRows(at, count), result);
    QCOMPARE(g.grid.RowCount(), column0.size());
    if (result)
        g.grid.PlaceControls(); // an append does not place; the owner does
    for (int r = 0; r < column0.size(); ++r) {
        QCOMPARE(g.name(0, r), column0[r]);
        if (!column0[r].isEmpty()) {
            // Column 1 moved along with column 0, and both lie on their new cells.
            QCOMPARE(g.name(1, r), QString(column0[r]).replace(0, 1, QStringLiteral("1")));
            // A control that moved down must sit on the rectangle of its new cell, not its old
            // one.
            QCOMPARE(g.grid.GetCellControl(0, r)->geometry(), g.grid.CellRect(0, r));
            QCOMPARE(g.grid.GetCellControl(1, r)->geometry(), g.grid.CellRect(1, r));
        }
    }
}

void TestControlGrid::deleteCellRow_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("column0");
    // clang-format off
    QTest::newRow("middle row")   << 3 << 1 << QStringList{"0,0", "0,2"};
    QTest::newRow("last row")     << 3 << 2 << QStringList{"0,0", "0,1"};
    // Deleting the only row still leaves one empty row, because the count never drops below one.
    QTest::newRow("the only row") << 1 << 0 << QStringList{""};
    // clang-format on
}

void TestControlGrid::deleteCellRow()
{
    QFETCH(int, rows);
    QFETCH(int, row);
    QFETCH(QStringList, column0);
    Grid g(2, rows);
    g.fill();
    QPointer<QWidget> gone0 = g.grid.GetCellControl(0, row);
    QPointer<QWidget> gone1 = g.grid.GetCellControl(1, row);
    g.grid.DeleteCellRow(row);
    flushDeletes();
    QVERIFY(gone0.isNull());
    QVERIFY(gone1.isNull());
    QCOMPARE(g.grid.RowCount(), column0.size());
    for (int r = 0; r < column0.size(); ++r)
        QCOMPARE(g.name(0, r), column0[r]);
}

void TestControlGrid::shrinkingFreesCells()
{
    Grid g(2, 5);
    g.fill();
    QList<QPointer<QWidget>> kept;
    QList<QPointer<QWidget>> dropped;
    for (int r = 0; r < 5; ++r)
        (r < 3 ? kept : dropped) << g.grid.GetCellControl(0, r) << g.grid.GetCellControl(1, r);
    g.grid.SetRowCount(3);
    flushDeletes();
    for (const auto& c : dropped)
        QVERIFY(c.isNull());
    for (const auto& c : kept)
        QVERIFY(!c.isNull());
    g.grid.SetRowCount(5);
    // Growing again gives empty cells; the freed controls do not come back.
    QCOMPARE(g.grid.GetCellControl(0, 4), nullptr);
}

void TestControlGrid::clearCells()
{
    Grid g(2, 3);
    g.fill();
    QPointer<QWidget> any = g.grid.GetCellControl(1, 1);
    g.grid.ClearCells();
    flushDeletes();
    QVERIFY(any.isNull());
    QCOMPARE(g.grid.RowCount(), 3);
    for (int r = 0; r < 3; ++r)
        QCOMPARE(g.grid.GetCellControl(0, r), nullptr);
    // Nothing can be stored until the next size change gives the lists the grid's shape again.
    QPointer<QLabel> label = new QLabel;
    g.grid.SetCellControl(0, 0, label);
    // After ClearCells the store at (0,0) is silently dropped, as an out-of-range store would be.
    QCOMPARE(g.grid.GetCellControl(0, 0), nullptr);
    g.grid.SetRowCount(4);
    g.grid.SetCellControl(1, 3, label);
    QCOMPARE(g.grid.GetCellControl(1, 3), label.data());
    // Cells that existed before the clear stay empty after the regrow.
    QCOMPARE(g.grid.GetCellControl(0, 0), nullptr);
}

void TestControlGrid::placement_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("extra"); // over the cell's height
    // clang-format off
    QTest::newRow("combo box keeps the cell height") << "combo" << 0   << 0;
    QTest::newRow("edit with tag 0")                 << "edit"  << 0   << 0;
    // The tag adds height below the cell: with tag 105 the label is 19 + 105 = 124 pixels tall.
    QTest::newRow("label with tag 105")              << "label" << 105 << 105;
    // clang-format on
}

void TestControlGrid::placement()
{
    QFETCH(QString, kind);
    QFETCH(int, tag);
    QFETCH(int, extra);
    Grid g(2, 3);
    g.grid.show();
    QWidget* control = nullptr;
    if (kind == QLatin1String("combo")) {
        auto* combo = new QComboBox;
        combo->setEditable(true);
        combo->addItems({"a", "b", "c", "d", "e", "f", "g", "h"});
        control = combo;
    } else if (kind == QLatin1String("edit")) {
        control = new QLineEdit;
    } else {
        control = new QLabel(QStringLiteral("tall"));
    }
    TControlGrid::SetTag(control, tag);
    g.grid.SetCellControl(1, 1, control);
    g.grid.PlaceControls();
    const QRect cell = g.grid.CellRect(1, 1);
    QCOMPARE(cell.height(), 20 - 1); // inside the grid line
    QCOMPARE(control->geometry().topLeft(), cell.topLeft());
    QCOMPARE(control->width(), cell.width());
    QCOMPARE(control->height(), cell.height() + extra);
    if (auto* combo = qobject_cast<QComboBox*>(control))
        QCOMPARE(combo->maxVisibleItems(), 5); // the extra height is room for five entries of its list
}

void TestControlGrid::scrolling()
{
    Grid g(2, 40);
    g.fill();
    g.grid.show();
    g.grid.PlaceControls();
    QVERIFY(QTest::qWaitForWindowExposed(&g.grid));
    // Scrolling to 15 moves rows 0 to 14 out of view; the loop checks that only rows from 15 on
    // get a cell of non-zero width.
    g.grid.verticalScrollBar()->setValue(15);
    int visible = 0;
    for (int r = 0; r < 40; ++r) {
        for (int c = 0; c < 2; ++c) {
            QWidget* control = g.grid.GetCellControl(c, r);
            const QRect cell = g.grid.CellRect(c, r);
            // A control always takes its cell's rectangle, including the empty one of a cell
            // scrolled out of view.
            QCOMPARE(control->geometry(), cell);
            if (cell.width() > 0) {
                ++visible;
                QVERIFY(r >= 15);
            } else {
                QCOMPARE(control->width(), 0);
            }
        }
    }
    // At least five rows of both columns must still be in view after scrolling.
    QVERIFY(visible >= 2 * 5);
    // A hidden cell's rectangle is empty and sits at the origin.
    QCOMPARE(g.grid.CellRect(0, 0), QRect(0, 0, 0, 0));
    // Wider columns: the controls follow.
    g.grid.SetColWidth(0, 150);
    QCOMPARE(g.grid.GetCellControl(1, 16)->geometry(), g.grid.CellRect(1, 16));
    // Column 1 now starts at 150 instead of 100, and the grid moved it without another
    // PlaceControls call.
    QCOMPARE(g.grid.GetCellControl(1, 16)->x(), 150);
}

void TestControlGrid::controlFreedInsideItsOwnSignal()
{
    Grid g(1, 2);
    auto* edit = new QLineEdit;
    g.grid.SetCellControl(0, 0, edit);
    QPointer<QLineEdit> watched = edit;
    bool aliveAfterEmission = false;
    // The first handler rebuilds the grid and empties the cell while the edit is still inside its
    // own emission.
    connect(edit, &QLineEdit::textChanged, &g.grid, [&] {
        g.grid.SetRowCount(1);
        g.grid.SetCellControl(0, 0, nullptr); // the owner rebuilds while the edit is still emitting
    });
    // The second handler runs after the rebuild and records whether the edit still exists; it
    // must, so the grid only deletes the control later.
    connect(edit, &QLineEdit::textChanged, &g.grid, [&] {
        aliveAfterEmission = !watched.isNull();
    });
    edit->setText(QStringLiteral("x"));
    QVERIFY(aliveAfterEmission);
    QCOMPARE(g.grid.GetCellControl(0, 0), nullptr);
    // QTRY spins the event loop until the deferred delete has run.
    QTRY_VERIFY(watched.isNull());
}

void TestControlGrid::addLabel()
{
    Grid g(2, 2);
    QVERIFY(g.grid.AddLabel(1, 1));
    QVERIFY(qobject_cast<QLabel*>(g.grid.GetCellControl(1, 1)));
    // Stored controls are children of the viewport, not of the grid, so the check below only
    // counts labels made directly under the grid; none may remain after the deletes.
    QVERIFY(g.grid.AddLabel(5, 5)); // ignored like any store outside the grid
    flushDeletes();
    QCOMPARE(g.grid.findChildren<QLabel*>(Qt::FindDirectChildrenOnly).size(), 0);
}

QTEST_MAIN(TestControlGrid)
#include "TestControlGrid.moc"
