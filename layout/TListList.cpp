/*
 * Stores a grid of object pointers as a vector of column lists, each owned by the grid, plus a row
 * count that SetRowCount imposes on every column. Every removal deletes the item and announces it
 * through OnBeforeFree only when OwnsObjects is set. Negative indexes, and column indexes past the
 * end where checked, raise EListError.
 */
#include "layout/TListList.h"

#include "persistence/Exceptions.h"

#include <algorithm>
#include <string>

namespace {

[[noreturn]] void indexError(int index)
{
    throw EListError("Listenindex überschreitet das Maximum (" + std::to_string(index) + ")");
}

} // namespace

TListList::TListList() = default;

TListList::~TListList()
{
    // Clear deletes every column, so owned items are freed with the list.
    TListList::Clear();
}

void TListList::Clear()
{
    for (int c = ColCount() - 1; c >= 0; --c)
        DeleteColumn(c);
}

int TListList::ColCount() const
{
    return static_cast<int>(m_columns.size());
}

void TListList::SetColCount(int count)
{
    // New columns start empty, and the closing SetRowCount pads them to RowCount(). A negative
    // count removes all columns.
    while (ColCount() < count)
        AddColumn();
    while (ColCount() > count && ColCount() > 0)
        DeleteColumn(ColCount() - 1);
    SetRowCount(m_rowCount);
}

int TListList::RowCount() const
{
    return m_rowCount;
}

void TListList::freeSlot(TList& list, std::size_t index)
{
    // Even an empty slot is announced. The slot is nulled before delete, so the list never points
    // at an object being destroyed.
    TObject* item = list[index];
    if (OwnsObjects) {
        if (OnBeforeFree)
            OnBeforeFree(this, item);
        list[index] = nullptr;
        delete item;
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

void TListList::SetRowCount(int count)
{
    m_rowCount = count;
    // A negative count is stored as given but leaves every column empty. Shrinking frees slots
    // from the end.
    const std::size_t n = count < 0 ? 0 : static_cast<std::size_t>(count);
    for (auto& col : m_columns) {
        while (col->size() > n)
            freeSlot(*col, col->size() - 1);
        while (col->size() < n)
            col->push_back(nullptr);
    }
}

int TListList::AddColumn()
{
    m_columns.push_back(std::make_unique<TList>());
    return ColCount() - 1;
}

void TListList::insertColumn(int index)
{
    if (index < 0 || index > ColCount())
        indexError(index);
    m_columns.insert(m_columns.begin() + index, std::make_unique<TList>());
}

void TListList::DeleteColumn(int index)
{
    if (index < 0 || index >= ColCount())
        indexError(index);
    TList& col = *m_columns[static_cast<std::size_t>(index)];
    while (!col.empty())
        freeSlot(col, col.size() - 1);
    m_columns.erase(m_columns.begin() + index);
}

void TListList::DeleteRow(int row)
{
    if (row < 0)
        indexError(row);
    // With 5 rows, DeleteRow(2) frees row 2, moves rows 3 and 4 up and leaves slot 4 null, which
    // SetRowCount(4) then drops. DeleteRow(4) does nothing.
    if (row >= m_rowCount - 1)
        return;
    for (auto& col : m_columns) {
        // A column left short by AddColumn has nothing at that row.
        if (static_cast<std::size_t>(row) >= col->size())
            continue;
        TObject* item = (*col)[static_cast<std::size_t>(row)];
        if (OwnsObjects && item) {
            // Every freed item is announced, here as in SetRowCount and DeleteColumn.
            if (OnBeforeFree)
                OnBeforeFree(this, item);
            (*col)[static_cast<std::size_t>(row)] = nullptr;
            delete item;
        }
    }
    for (auto& col : m_columns) {
        for (std::size_t r = static_cast<std::size_t>(row) + 1; r < col->size(); ++r) {
            (*col)[r - 1] = (*col)[r];
            (*col)[r] = nullptr;
        }
    }
    SetRowCount(m_rowCount - 1);
}

void TListList::MoveRow(int from, int to)
{
    if (from < 0 || to < 0)
        indexError(from < 0 ? from : to);
    for (auto& col : m_columns) {
        const auto f = static_cast<std::size_t>(from);
        const auto t = static_cast<std::size_t>(to);
        // Columns are checked one at a time, so an index past one column's end raises after
        // earlier columns were already changed. The item at `to` is overwritten, not freed.
        if (f >= col->size() || t >= col->size())
            indexError(static_cast<int>(std::max(f, t)));
        (*col)[t] = (*col)[f];
        if (from != to)
            (*col)[f] = nullptr;
    }
}

void TListList::SetItem(int column, int row, TObject* item)
{
    if (column < 0 || row < 0)
        indexError(column < 0 ? column : row);
    if (column >= ColCount() || row >= m_rowCount)
        return;
    TList& col = *m_columns[static_cast<std::size_t>(column)];
    if (static_cast<std::size_t>(row) >= col.size())
        return;
    // The old item is replaced without being freed.
    col[static_cast<std::size_t>(row)] = item;
}

TObject* TListList::GetItem(int column, int row) const
{
    if (column < 0 || row < 0)
        indexError(column < 0 ? column : row);
    if (column >= ColCount() || row >= m_rowCount)
        return nullptr;
    const TList& col = *m_columns[static_cast<std::size_t>(column)];
    return static_cast<std::size_t>(row) < col.size() ? col[static_cast<std::size_t>(row)] : nullptr;
}

void TListList::takeColumnsFrom(TListList& other)
{
    // RowCount() is not changed; the taken columns keep their lengths.
    for (auto& col : other.m_columns)
        m_columns.push_back(std::move(col));
    other.m_columns.clear();
}

TList& TListList::column(int index)
{
    return *m_columns[static_cast<std::size_t>(index)];
}

const TList& TListList::column(int index) const
{
    return *m_columns[static_cast<std::size_t>(index)];
}

void TListList::exchangeColumns(int a, int b)
{
    if (a < 0 || a >= ColCount())
        indexError(a);
    if (b < 0 || b >= ColCount())
        indexError(b);
    std::swap(m_columns[static_cast<std::size_t>(a)], m_columns[static_cast<std::size_t>(b)]);
}

void TListList::moveColumn(int from, int to)
{
    if (from < 0 || from >= ColCount())
        indexError(from);
    auto moved = std::move(m_columns[static_cast<std::size_t>(from)]);
    m_columns.erase(m_columns.begin() + from);
    // The target is clamped after the removal: with 3 columns, moveColumn(0, 5) clamps to 2 and
    // puts the column last.
    const int destination = std::clamp(to, 0, ColCount());
    m_columns.insert(m_columns.begin() + destination, std::move(moved));
}
