// The row list: grid-style use with owned items, the free callback, and its bounds.
#include "layout/TListList.h"
#include "persistence/Exceptions.h"

#include <QTest>

namespace {

// Counts how many tracked objects are alive, so that every free shows up exactly once.
struct Tracked : TObject
{
    explicit Tracked(int id, int* alive)
        : id(id)
        , alive(alive)
    {
        ++*alive;
    }
    ~Tracked() override
    {
        --*alive;
    }
    int id;
    int* alive;
};

struct Recorder
{
    QList<int> freed; // ids, -1 for an empty slot
    void attach(TListList& list)
    {
        list.OnBeforeFree = [this](TListList*, TObject* item) {
            freed << (item ? static_cast<Tracked*>(item)->id : -1);
        };
    }
};

} // namespace

class TestListList : public QObject
{
    Q_OBJECT

private slots:
    // With two columns, SetRowCount pads each column with null slots. Shrinking an owning list
    // from 3 rows to 1 frees the items in the removed rows from the bottom up, so row 2 is
    // announced before row 1.
    void rowCountPadsAndFrees()
    {
        TListList list;
        list.AddColumn();
        list.AddColumn();
        list.SetRowCount(3);
        QCOMPARE(list.ColCount(), 2);
        for (int c = 0; c < 2; ++c)
            for (int r = 0; r < 3; ++r)
                QCOMPARE(list.GetItem(c, r), nullptr);

        int alive = 0;
        // The recorder is declared before the list so that it outlives it; the lambda captures
        // this, and the list may still call it while being destroyed.
        Recorder rec;
        TListList owning;
        owning.OwnsObjects = true;
        rec.attach(owning);
        owning.AddColumn();
        owning.SetRowCount(3);
        owning.SetItem(0, 1, new Tracked(1, &alive));
        owning.SetItem(0, 2, new Tracked(2, &alive));
        owning.SetRowCount(1);
        QCOMPARE(alive, 0);
        QCOMPARE(rec.freed, (QList<int>{2, 1})); // last row first
    }

    // Ids are 10*c+r, so column 0 holds 0,1,2 and column 1 holds 10,11,12. Deleting row 0 frees 0
    // and 10 and shifts the rest up: (0,0) becomes 1, (1,1) becomes 12, and 6-2 leaves 4 alive.
    void deleteRowFreesAndAnnounces()
    {
        int alive = 0;
        Recorder rec;
        TListList list;
        list.OwnsObjects = true;
        rec.attach(list);
        list.SetColCount(2);
        list.SetRowCount(3);
        for (int c = 0; c < 2; ++c)
            for (int r = 0; r < 3; ++r)
                list.SetItem(c, r, new Tracked(10 * c + r, &alive));
        list.DeleteRow(0);
        QCOMPARE(list.RowCount(), 2);
        QCOMPARE(alive, 4);
        QCOMPARE(static_cast<Tracked*>(list.GetItem(0, 0))->id, 1);
        QCOMPARE(static_cast<Tracked*>(list.GetItem(1, 1))->id, 12);
        // Each freed item is announced before it goes, then the emptied last row per column.
        QCOMPARE(rec.freed, (QList<int>{0, 10, -1, -1}));

        // Cleared so that the check below sees only the callbacks from this one call.
        rec.freed.clear();
        list.DeleteRow(list.RowCount() - 1); // the last row is left to SetRowCount
        QCOMPARE(list.RowCount(), 2);
        QCOMPARE(alive, 4);
        QVERIFY(rec.freed.isEmpty());
    }

    // The second column is added after SetRowCount and has no items. DeleteRow must cope with it
    // while still shifting column 0, where id 1 moves from row 1 to row 0 and nothing is freed.
    void deleteRowWithShortColumn()
    {
        int alive = 0;
        TListList list;
        list.OwnsObjects = true;
        list.SetColCount(1);
        list.SetRowCount(3);
        list.SetItem(0, 1, new Tracked(1, &alive));
        list.AddColumn(); // 0 items: the grid's invariant does not hold for it
        list.DeleteRow(0);
        QCOMPARE(list.RowCount(), 2);
        QCOMPARE(static_cast<Tracked*>(list.GetItem(0, 0))->id, 1);
        QCOMPARE(alive, 1);
    }

    // t lives on the stack, so this list must not own it, and OwnsObjects is left unset. An index
    // at or past the end reads as null and a write there leaves row 1 untouched, while negative
    // indices throw EListError.
    void boundsOfItems()
    {
        TListList list;
        list.SetColCount(2);
        list.SetRowCount(2);
        int alive = 0;
        Tracked t(1, &alive);
        QCOMPARE(list.GetItem(list.ColCount(), 0), nullptr);
        list.SetItem(0, list.RowCount(), &t);
        QCOMPARE(list.GetItem(0, 1), nullptr);
        QVERIFY_THROWS_EXCEPTION(EListError, list.GetItem(-1, 0));
        QVERIFY_THROWS_EXCEPTION(EListError, list.SetItem(0, -1, &t));
    }

    // AddColumn returns the new column's index. SetColCount(3) gives columns that reach row 4.
    // Clear frees the owned items and removes every column but keeps the row count, so deleting a
    // column afterwards has nothing to delete and throws.
    void columnsAndClear()
    {
        int alive = 0;
        TListList list;
        list.OwnsObjects = true;
        list.SetRowCount(5);
        QCOMPARE(list.AddColumn(), 0);
        QCOMPARE(list.GetItem(0, 0), nullptr); // AddColumn alone gives an empty column
        list.SetColCount(3);
        list.SetItem(2, 4, new Tracked(1, &alive));
        list.SetItem(0, 0, new Tracked(2, &alive));
        list.Clear();
        QCOMPARE(list.ColCount(), 0);
        QCOMPARE(list.RowCount(), 5);
        QCOMPARE(alive, 0);
        QVERIFY_THROWS_EXCEPTION(EListError, list.DeleteColumn(0));
    }

    // MoveRow(2,1) swaps the two rows, taking id 3 up and the empty slot down, and never frees an
    // item. Moving a row onto itself changes nothing.
    void moveRowFreesNothing()
    {
        int alive = 0;
        TListList list;
        list.OwnsObjects = true;
        list.SetColCount(1);
        list.SetRowCount(3);
        list.SetItem(0, 0, new Tracked(1, &alive));
        list.SetItem(0, 2, new Tracked(3, &alive));
        list.MoveRow(2, 1);
        QCOMPARE(static_cast<Tracked*>(list.GetItem(0, 1))->id, 3);
        QCOMPARE(list.GetItem(0, 2), nullptr);
        list.MoveRow(0, 0);
        QCOMPARE(static_cast<Tracked*>(list.GetItem(0, 0))->id, 1);
        QCOMPARE(alive, 2);
    }

    // The inner scope ends the list's life before the count is checked, so the destructor alone
    // must free the owned item.
    void destructorFreesOwnedItems()
    {
        int alive = 0;
        {
            TListList list;
            list.OwnsObjects = true;
            list.SetColCount(2);
            list.SetRowCount(2);
            list.SetItem(1, 1, new Tracked(1, &alive));
        }
        QCOMPARE(alive, 0);
    }
};

QTEST_GUILESS_MAIN(TestListList)
#include "TestListList.moc"
