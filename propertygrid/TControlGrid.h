#pragma once

#include "layout/TListList.h"

#include <QRect>
#include <QTableView>

#include <vector>

class QStandardItemModel;

// A grid that hosts one control per cell and keeps every control lying on its cell while the grid
// scrolls, its columns or rows change size, or rows are inserted, deleted or moved.
//
// The controls are children of the viewport that the grid places itself (not index widgets): a control
// may be taller than its cell (by its tag, see SetTag), moves with its row between cells, and can be
// taken out of the grid at once and freed later. That last point matters because a control may be
// released from inside its own signal (an edit whose change makes the owner rebuild the grid): a
// released control is hidden and out of every cell immediately and deleted on the next event-loop turn.
class TControlGrid : public QTableView
{
    Q_OBJECT

public:
    explicit TControlGrid(QWidget* parent = nullptr);
    ~TControlGrid() override;

    // Never below 1: a smaller count gives 1. Cells that fall away release their controls and free their
    // data; new cells are empty.
    int ColCount() const;
    void SetColCount(int count);
    int RowCount() const;
    void SetRowCount(int count);

    // Setting the default size gives every column (row) that size.
    int DefaultColWidth() const;
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const;
    void SetDefaultRowHeight(int height);
    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    int RowHeight(int row) const;
    void SetRowHeight(int row, int height);

    // The cell in viewport coordinates; the empty rectangle at the origin for a cell out of view.
    QRect CellRect(int col, int row) const;

    // Nil for an empty cell and for a cell outside the lists.
    QWidget* GetCellControl(int col, int row) const;
    // Ignored outside the grid. Releases a control the cell held, stores the new one (nil empties the
    // cell) and makes it a child of the viewport. Does not place it: PlaceControls does.
    void SetCellControl(int col, int row, QWidget* control);
    void FreeCellControl(int col, int row);
    // The first cell holding the control, column by column; false (and -1, -1) when none does.
    bool FindControl(const QWidget* control, int& col, int& row) const;

    void PlaceControls();
    // Sets the control on the rectangle. A combo box keeps the cell's height: its extra height (5 items
    // for a plain QComboBox, else its tag) becomes room for its drop-down list. Any other control gets
    // the cell's height plus its tag.
    virtual void PlaceControl(QWidget* control, const QRect& rect, int row, int col);

    // Inserts empty rows at `at` (0..RowCount()); false, and nothing changes, for `at` beyond that.
    bool InsertCellRows(int at, int count);
    // Moves row `from` of both lists to `to`, overwriting without freeing, and empties `from`.
    virtual void MoveCellRow(int from, int to);
    // Releases the row's controls, frees its data and moves the rows below up; the only row is emptied.
    virtual void DeleteCellRow(int row);
    // Releases every control and data object; the lists are left with no columns until the next size
    // change. The grid keeps its size.
    virtual void ClearCells();
    // A plain label in the cell, placed at once.
    bool AddLabel(int col, int row);

    // Extra height of a control over its cell (the Tag of the control libraries); 0 by default.
    static void SetTag(QWidget* control, int tag);
    static int Tag(const QWidget* control);
    // The height of one entry of a combo box's drop-down list.
    static int ComboItemHeight(const QWidget* comboBox);

    // Per-cell data objects, same shape as the controls; owned, kept and moved with them.
    TListList CellData;

protected:
    // Takes a control out of the grid for good: hidden at once, deleted on the next event-loop turn.
    virtual void ReleaseControl(QWidget* control);
    // Brings both lists (and what derived grids keep per row) to the grid's size.
    virtual void SizeChanged();

    void scrollContentsBy(int dx, int dy) override;

private:
    std::vector<std::vector<QWidget*>> m_controls; // [column][row]
    QStandardItemModel* m_model;
};
