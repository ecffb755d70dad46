#pragma once

#include "persistence/TypeInfo.h"

#include <functional>
#include <memory>
#include <vector>

// A list of objects, as the columns and rows of the lists below hold them. Items are referenced, not
// owned, by the list itself.
using TList = std::vector<TObject*>;

// A two-dimensional list: an outer list of columns, each an inner list of items.
//
// The control grid keeps every column RowCount() long and lets the list own its items. The layout's
// line model uses each column as one row of keys of its own length. When OwnsObjects is set, the list
// frees every item it removes and calls OnBeforeFree (also for empty slots) just before.
class TListList : public TObject
{
public:
    using BeforeFreeHandler = std::function<void(TListList* sender, TObject* item)>;

    TListList();
    ~TListList() override;
    TListList(const TListList&) = delete;
    TListList& operator=(const TListList&) = delete;

    // Deletes every column, last first; RowCount() is kept.
    virtual void Clear();

    int ColCount() const;
    void SetColCount(int count);
    int RowCount() const;
    void SetRowCount(int count);

    int AddColumn();
    // Raises EListError for a column that does not exist.
    void DeleteColumn(int column);
    // Removes one row index from every column; the last row (and beyond) is left to SetRowCount.
    void DeleteRow(int row);
    // In every column: item at `to` := item at `from`, and `from` emptied when they differ. Frees nothing.
    void MoveRow(int from, int to);
    // Only upper bounds are tested: outside them the call is ignored; a negative index raises EListError.
    void SetItem(int column, int row, TObject* item);
    TObject* GetItem(int column, int row) const;

    bool OwnsObjects = false;
    BeforeFreeHandler OnBeforeFree;

protected:
    TList& column(int index);
    const TList& column(int index) const;
    // Inserts an empty column at index (0..ColCount()); raises EListError otherwise.
    void insertColumn(int index);
    // Removes one slot of a column, freeing its item as the ownership rules say.
    void freeSlot(TList& list, std::size_t index);
    // Appends every column of other to this list, leaving other without columns; nothing is freed.
    void takeColumnsFrom(TListList& other);
    // Both raise EListError for a column that does not exist; nothing is freed.
    void exchangeColumns(int a, int b);
    // Takes column from out and puts it at index to of the list without it (ColCount() - 1 or more
    // appends it).
    void moveColumn(int from, int to);

private:
    std::vector<std::unique_ptr<TList>> m_columns;
    int m_rowCount = 0;
};
