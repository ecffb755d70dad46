/*
 * Hosts one widget per cell of a table view. Beside it runs a column-by-row list of widget
 * pointers and a TListList of data objects of the same shape. The model only supplies cell
 * geometry, and the widgets are children of the viewport. PlaceControls puts each widget on its
 * cell rectangle and runs again when a header section resizes or the view scrolls. Size changes go
 * through SizeChanged, which trims or grows both lists to the model's counts, releasing the
 * widgets of dropped cells.
 */
#include "propertygrid/TControlGrid.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QVariant>

#include <algorithm>
#include <exception>

namespace {

constexpr const char* kTagProperty = "orvexTag";

} // namespace

TControlGrid::TControlGrid(QWidget* parent)
    : QTableView(parent)
    , m_model(new QStandardItemModel(1, 1, this))
{
    setModel(m_model);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    // The model's cells are never edited or selected; input goes only to the hosted controls.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    // A click on the grid itself (a label, the space below the rows) takes the focus from the control
    // typed into, as a click on another control does: the user has left it. Tab goes from control to
    // control, not from cell to cell of the grid beneath them.
    setFocusPolicy(Qt::ClickFocus);
    setTabKeyNavigation(false);
    SetDefaultRowHeight(24);
    SetDefaultColWidth(64);
    CellData.OwnsObjects = true;
    // Resizing one section shifts every control after it, so all controls are placed again on
    // either signal.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &TControlGrid::PlaceControls);
    connect(verticalHeader(), &QHeaderView::sectionResized, this, &TControlGrid::PlaceControls);
    // Builds the control and data lists for the initial one-by-one grid.
    SizeChanged();
}

TControlGrid::~TControlGrid()
{
    // The viewport deletes the controls with itself; only the data objects are ours to free here.
    m_controls.clear();
}

int TControlGrid::ColCount() const
{
    return m_model->columnCount();
}

void TControlGrid::SetColCount(int count)
{
    // Zero or negative counts become 1. SizeChanged runs even when the count is unchanged,
    // bringing the lists back to the model's shape.
    count = std::max(count, 1);
    if (count != m_model->columnCount())
        m_model->setColumnCount(count);
    SizeChanged();
}

int TControlGrid::RowCount() const
{
    return m_model->rowCount();
}

void TControlGrid::SetRowCount(int count)
{
    count = std::max(count, 1);
    if (count != m_model->rowCount())
        m_model->setRowCount(count);
    SizeChanged();
}

int TControlGrid::DefaultColWidth() const
{
    return horizontalHeader()->defaultSectionSize();
}

void TControlGrid::SetDefaultColWidth(int width)
{
    horizontalHeader()->setDefaultSectionSize(width);
    // Changing the default does not resize sections that already exist, so each one is resized
    // explicitly.
    for (int c = 0; c < ColCount(); ++c)
        horizontalHeader()->resizeSection(c, width);
}

int TControlGrid::DefaultRowHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

void TControlGrid::SetDefaultRowHeight(int height)
{
    verticalHeader()->setDefaultSectionSize(height);
    for (int r = 0; r < RowCount(); ++r)
        verticalHeader()->resizeSection(r, height);
}

int TControlGrid::ColWidth(int col) const
{
    return columnWidth(col);
}

void TControlGrid::SetColWidth(int col, int width)
{
    setColumnWidth(col, width);
}

int TControlGrid::RowHeight(int row) const
{
    return rowHeight(row);
}

void TControlGrid::SetRowHeight(int row, int height)
{
    setRowHeight(row, height);
}

QRect TControlGrid::CellRect(int col, int row) const
{
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
        return QRect(0, 0, 0, 0);
    const QRect rect = visualRect(m_model->index(row, col));
    // A scrolled-out cell gets the empty rectangle, so its control is parked at the origin with no
    // width.
    if (!rect.isValid() || !rect.intersects(viewport()->rect()))
        return QRect(0, 0, 0, 0);
    return rect;
}

QWidget* TControlGrid::GetCellControl(int col, int row) const
{
    // Only the lists are checked, not the model's counts, so after ClearCells every cell reads as
    // empty.
    if (col < 0 || row < 0 || static_cast<std::size_t>(col) >= m_controls.size())
        return nullptr;
    const auto& column = m_controls[static_cast<std::size_t>(col)];
    if (static_cast<std::size_t>(row) >= column.size())
        return nullptr;
    return column[static_cast<std::size_t>(row)];
}

void TControlGrid::SetCellControl(int col, int row, QWidget* control)
{
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
        return;
    if (static_cast<std::size_t>(col) >= m_controls.size())
        return; // after ClearCells, until the next size change
    auto& column = m_controls[static_cast<std::size_t>(col)];
    QWidget*& cell = column[static_cast<std::size_t>(row)];
    // Storing the control already held does nothing; without this it would be released while still
    // in use.
    if (cell == control)
        return;
    // The cell holds the new control before the old one is released, so nothing reached from
    // ReleaseControl finds the old one in the grid.
    QWidget* old = cell;
    cell = control;
    if (old)
        ReleaseControl(old);
    if (control) {
        // As a viewport child the control is clipped with the cells, but it stays where it was
        // until PlaceControls runs.
        control->setParent(viewport());
        control->show();
    }
}

void TControlGrid::FreeCellControl(int col, int row)
{
    if (GetCellControl(col, row))
        SetCellControl(col, row, nullptr);
}

bool TControlGrid::FindControl(const QWidget* control, int& col, int& row) const
{
    col = -1;
    row = -1;
    if (!control)
        return false;
    for (std::size_t c = 0; c < m_controls.size(); ++c) {
        const auto& column = m_controls[c];
        const auto it = std::find(column.begin(), column.end(), control);
        if (it != column.end()) {
            col = static_cast<int>(c);
            row = static_cast<int>(it - column.begin());
            return true;
        }
    }
    return false;
}

void TControlGrid::PlaceControls()
{
    for (std::size_t c = 0; c < m_controls.size(); ++c) {
        for (std::size_t r = 0; r < m_controls[c].size(); ++r) {
            QWidget* control = m_controls[c][r];
            if (!control)
                continue;
            const int col = static_cast<int>(c);
            const int row = static_cast<int>(r);
            // Row and column are passed for derived grids; the base PlaceControl ignores them.
            PlaceControl(control, CellRect(col, row), row, col);
            control->update();
        }
    }
}

void TControlGrid::PlaceControl(QWidget* control, const QRect& rect, int /*row*/, int /*col*/)
{
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // A taller box would cover the rows below: the extra height is what its list may take up.
        const int itemHeight = std::max(1, ComboItemHeight(combo));
        // A plain QComboBox gets room for 5 items, and a subclass gives its room in its tag. With
        // item height 20 and tag 130 the list shows 6 items, while the box keeps the cell's
        // height.
        const int extra = combo->metaObject() == &QComboBox::staticMetaObject ? 5 * itemHeight : Tag(combo);
        combo->setMaxVisibleItems(std::max(1, extra / itemHeight));
        combo->setGeometry(rect);
        return;
    }
    const int tag = Tag(control);
    // With tag 40 and a 24-pixel row the control is 64 pixels tall, and raise keeps it above the
    // controls of the rows it covers.
    control->setGeometry(rect.left(), rect.top(), rect.width(), rect.height() + tag);
    if (tag > 0)
        control->raise();
}

bool TControlGrid::InsertCellRows(int at, int count)
{
    const int n = RowCount();
    // Inserting 0 rows at a valid position succeeds without change; a negative count or a position
    // outside 0..RowCount fails.
    if (at > n || at < 0 || count <= 0)
        return at >= 0 && at <= n && count == 0;
    // The model's rows move with their heights; the lists grow at their end and the rows are moved
    // bottom first, so that no row is overwritten before it has moved.
    m_model->insertRows(std::min(at, m_model->rowCount()), count);
    SizeChanged();
    // Rows appended at the end need no moving; SizeChanged already gave them empty entries.
    if (at == n)
        return true;
    // With 3 rows, at 1 and count 2, row 2 moves to 4 and row 1 to 3, leaving rows 1 and 2 empty.
    for (int r = n - 1; r >= at; --r)
        MoveCellRow(r, r + count);
    PlaceControls();
    return true;
}

void TControlGrid::MoveCellRow(int from, int to)
{
    if (from == to)
        return;
    for (auto& column : m_controls) {
        // A column shorter than either index is skipped, not grown.
        if (static_cast<std::size_t>(std::max(from, to)) >= column.size())
            continue;
        column[static_cast<std::size_t>(to)] = column[static_cast<std::size_t>(from)];
        column[static_cast<std::size_t>(from)] = nullptr;
    }
    CellData.MoveRow(from, to);
}

void TControlGrid::DeleteCellRow(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    for (auto& column : m_controls) {
        if (static_cast<std::size_t>(row) >= column.size())
            continue;
        QWidget* control = column[static_cast<std::size_t>(row)];
        // Erasing and appending nil keeps each column as long as the row count; SizeChanged then
        // trims the spare entry.
        column.erase(column.begin() + row);
        column.push_back(nullptr);
        if (control)
            ReleaseControl(control);
    }
    // TListList leaves its last row to SetRowCount; emptying it first frees its data the same way.
    if (row < CellData.RowCount() - 1) {
        CellData.DeleteRow(row);
    } else if (row < CellData.RowCount()) {
        CellData.SetRowCount(row);
    }
    // The model never drops its last row, so deleting the only row leaves one empty row once
    // SizeChanged refills the lists.
    if (RowCount() > 1)
        m_model->removeRows(row, 1);
    SizeChanged();
}

void TControlGrid::ClearCells()
{
    std::vector<std::vector<QWidget*>> controls;
    // The lists are swapped out first, so a release that reaches back into the grid finds no
    // cells.
    controls.swap(m_controls);
    for (const auto& column : controls) {
        for (QWidget* control : column) {
            if (control)
                ReleaseControl(control);
        }
    }
    CellData.Clear();
    // With no columns, SetCellControl ignores every cell until SizeChanged rebuilds the lists.
    CellData.SetColCount(0);
}

bool TControlGrid::AddLabel(int col, int row)
{
    try {
        auto* label = new QLabel(this);
        SetCellControl(col, row, label);
        // SetCellControl ignored the cell and the label was never reparented to the viewport, so
        // it is released at once.
        if (label->parent() == this)
            ReleaseControl(label); // the cell is outside the grid
        PlaceControls();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TControlGrid::SetTag(QWidget* control, int tag)
{
    if (control)
        control->setProperty(kTagProperty, tag);
}

int TControlGrid::Tag(const QWidget* control)
{
    // The tag is a dynamic property; a control without it reads 0.
    return control ? control->property(kTagProperty).toInt() : 0;
}

int TControlGrid::ComboItemHeight(const QWidget* comboBox)
{
    const auto* combo = qobject_cast<const QComboBox*>(comboBox);
    if (!combo)
        return 0;
    // An empty box has no row to measure, so the font's line height is used instead.
    const int hint = combo->count() > 0 ? combo->view()->sizeHintForRow(0) : -1;
    return hint > 0 ? hint : combo->fontMetrics().height();
}

void TControlGrid::ReleaseControl(QWidget* control)
{
    control->hide();
    control->deleteLater();
}

void TControlGrid::SizeChanged()
{
    const auto cols = static_cast<std::size_t>(ColCount());
    const auto rows = static_cast<std::size_t>(RowCount());
    // Columns beyond the count are released whole. Each remaining column is then trimmed from its
    // end, releasing the lower controls, and padded with nil.
    while (m_controls.size() > cols) {
        for (QWidget* control : m_controls.back()) {
            if (control)
                ReleaseControl(control);
        }
        m_controls.pop_back();
    }
    m_controls.resize(cols);
    for (auto& column : m_controls) {
        while (column.size() > rows) {
            QWidget* control = column.back();
            column.pop_back();
            if (control)
                ReleaseControl(control);
        }
        column.resize(rows, nullptr);
    }
    // CellData follows the same shape, so the data of dropped cells goes with their controls.
    CellData.SetColCount(static_cast<int>(cols));
    CellData.SetRowCount(static_cast<int>(rows));
}

void TControlGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Cell rectangles change once the base class has scrolled, so controls are placed from the new
    // rectangles, and those scrolled out of view get the empty one.
    PlaceControls();
}
