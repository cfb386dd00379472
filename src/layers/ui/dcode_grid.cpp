/*
 * Shows the D-code table as a grid, with a row model, a view control and the selection and caret
 * on top. With redraw on, selection calls go straight to the view's selection model. With redraw
 * off, Clear starts a rebuild and the first SetSel starts a batch; from then on selection and
 * caret are held as D-code numbers, which stay right while rows move. SetRedraw(true) turns those
 * numbers back into rows and applies them together, so each SetRedraw(false) needs its matching
 * call.
 */
#include "layers/ui/dcode_grid.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "layers/ui/dcode_grid_model.hpp"

#include <QItemSelection>
#include <QItemSelectionModel>
#include <algorithm>
#include <utility>

namespace kv {

DC_GRID::DC_GRID(DCODE_TABLE& table, std::string widthsKey, QWidget* parent)
    : table_(table), rows_(*new DCodeGridModel(table)),
      control_(*new DC_GRID_CTRL(rows_, std::move(widthsKey), parent)) {
    // The control owns the model from here on, so deleting the control deletes both.
    rows_.setParent(&control_);
}

DC_GRID::~DC_GRID() {
    // A control with a parent widget is deleted by that parent; one without belongs to this
    // object.
    if (control_.parent() == nullptr) {
        delete &control_;
    }
}

void DC_GRID::Clear() {
    // Only the first Clear with redraw off starts the rebuild and drops the kept selection and
    // caret; a further one just empties the rows.
    if (redrawOff_ && !rebuilding_) {
        batching_ = false;
        rebuilding_ = true;
        rebuiltSelection_.clear();
        rebuiltCaret_ = -1;
        rows_.BeginRebuild();
    }
    rows_.RemoveAllRows();
}

void DC_GRID::SetHeader() {
    control_.SetupColumns();
}

void DC_GRID::SetRedraw(bool on) {
    redrawOff_ = !on;
    if (on && rebuilding_) {
        // The flag drops and the model finishes before the selection is applied, because SetCaret
        // would only store a number while the state is still deferred.
        rebuilding_ = false;
        rows_.EndRebuild();
        ApplyRebuiltSelection();
    } else if (on && batching_) {
        batching_ = false;
        ApplyRebuiltSelection();
    }
    // Painting comes back last, so the view shows the finished rows and selection at once.
    control_.setUpdatesEnabled(on);
}

void DC_GRID::ApplyRebuiltSelection() {
    std::vector<int> selected;
    for (const std::int32_t number : rebuiltSelection_) {
        // A selected number that has no row any more is skipped.
        if (const int row = IndexOf(number); row >= 0) {
            selected.push_back(row);
        }
    }
    // Neighbouring rows are joined into one range, which needs the sorted order: rows 2, 3, 4 and
    // 7 become 2 to 4 and 7 to 7.
    std::sort(selected.begin(), selected.end());
    QItemSelection selection;
    for (std::size_t first = 0; first < selected.size();) {
        std::size_t last = first;
        while (last + 1 < selected.size() && selected[last + 1] == selected[last] + 1) {
            ++last;
        }
        selection.select(rows_.index(selected[first], 0),
                         rows_.index(selected[last], kDCodeGridColumns - 1));
        first = last + 1;
    }
    control_.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (const int caret = IndexOf(rebuiltCaret_); caret >= 0) {
        SetCaret(caret);
    }
}

int DC_GRID::GetLastIndex() const {
    return rows_.rowCount() - 1;
}

int DC_GRID::GetSelectedCount() const {
    if (Deferred()) {
        return static_cast<int>(rebuiltSelection_.size());
    }
    return static_cast<int>(WholeSelectedRows().size());
}

// The row asked for is ignored and the D-code is added at the end. A number that the table does
// not hold gives -1.
int DC_GRID::InsertDCode(int /*row*/, std::int32_t number) {
    if (table_.FindDCode(number) == nullptr) {
        return -1;
    }
    const int row = GetLastIndex() + 1;
    rows_.InsertRow(row, number);
    return row;
}

int DC_GRID::FindOrAddRow(std::int32_t number) {
    if (table_.FindDCode(number) != nullptr) {
        const int row = IndexOf(number);
        return row >= 0 ? row : defaultRow;
    }
    if (table_.GetOrAddDCode(number) == nullptr) {
        return defaultRow;
    }
    // Stops at the first row whose number is not below the new one, which relies on ascending
    // rows: 25 among 10, 20 and 30 goes in at row 2.
    int row = 0;
    while (row <= GetLastIndex() && rows_.NumberOfRow(row) < number) {
        ++row;
    }
    rows_.InsertRow(row, number);
    return row;
}

std::vector<int> DC_GRID::GetSelectedRows() const {
    std::vector<int> rows;
    if (Deferred()) {
        for (const std::int32_t number : rebuiltSelection_) {
            rows.push_back(IndexOf(number));
        }
    } else {
        rows = WholeSelectedRows();
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::vector<int> DC_GRID::WholeSelectedRows() const {
    const QItemSelectionModel& model = *control_.selectionModel();
    const int lastColumn = rows_.columnCount() - 1;
    std::vector<int> rows;
    std::vector<int> partly;
    for (const QItemSelectionRange& range : model.selection()) {
        std::vector<int>& into = range.left() == 0 && range.right() == lastColumn ? rows : partly;
        for (int row = range.top(); row <= range.bottom(); ++row) {
            into.push_back(row);
        }
    }
    // Rows selected cell range by cell range are rare; the model pieces them.
    for (const int row : partly) {
        if (model.isRowSelected(row)) {
            rows.push_back(row);
        }
    }
    std::sort(rows.begin(), rows.end());
    // A row made of several partial ranges is added once for each of them, so duplicates have to
    // go before the rows are counted.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

bool DC_GRID::IsSelected(int row) const {
    if (Deferred()) {
        return row >= 0 && row <= GetLastIndex() &&
               rebuiltSelection_.count(rows_.NumberOfRow(row)) != 0;
    }
    return control_.selectionModel()->isSelected(rows_.index(row, kGridShape));
}

int DC_GRID::GetCaret() const {
    if (Deferred()) {
        const int caret = IndexOf(rebuiltCaret_);
        if (caret >= 0) {
            return caret;
        }
    } else if (const QModelIndex current = control_.currentIndex(); current.isValid()) {
        return current.row();
    }
    const std::vector<int> selected = GetSelectedRows();
    // 0 also comes back for an empty grid, or for several selected rows without a current one, so
    // the caller has to compare it with GetLastIndex.
    return selected.size() == 1 ? selected.front() : 0;
}

void DC_GRID::SetCaret(int row) {
    if (row < 0 || row > GetLastIndex()) {
        return;
    }
    if (Deferred()) {
        rebuiltCaret_ = rows_.NumberOfRow(row);
        return;
    }
    const QModelIndex index = rows_.index(row, kGridShape);
    // NoUpdate moves the current cell and leaves the selection as it is.
    control_.selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    control_.scrollTo(index);
}

void DC_GRID::DeleteRow(int row) {
    if (Deferred() && row >= 0 && row <= GetLastIndex()) {
        // Taken out before the row goes, since afterwards this index would no longer name the same
        // D-code.
        rebuiltSelection_.erase(rows_.NumberOfRow(row));
    }
    rows_.RemoveRow(row);
}

void DC_GRID::BeginSelectionBatch() {
    rebuiltSelection_.clear();
    for (const int selected : GetSelectedRows()) {
        rebuiltSelection_.insert(rows_.NumberOfRow(selected));
    }
    const QModelIndex current = control_.currentIndex();
    rebuiltCaret_ = current.isValid() ? rows_.NumberOfRow(current.row()) : -1;
    // Set last, because GetSelectedRows above has to read the live selection and not the set just
    // cleared.
    batching_ = true;
}

void DC_GRID::SetSel(int row, bool on) {
    if (row < 0 || row > GetLastIndex()) {
        return;
    }
    if (redrawOff_ && !Deferred()) {
        BeginSelectionBatch();
    }
    if (Deferred()) {
        const std::int32_t number = rows_.NumberOfRow(row);
        if (on) {
            rebuiltSelection_.insert(number);
        } else {
            rebuiltSelection_.erase(number);
        }
        return;
    }
    control_.selectionModel()->select(
        QItemSelection(rows_.index(row, 0), rows_.index(row, kDCodeGridColumns - 1)),
        on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

void DC_GRID::SelectOnly(int row) {
    // A row past the end becomes the last one, so row 9 of 4 rows selects row 3. An empty grid
    // gives -1 and returns with no notification.
    row = std::min(row, GetLastIndex());
    if (row < 0) {
        return;
    }
    if (Deferred()) {
        rebuiltSelection_ = {rows_.NumberOfRow(row)};
    } else {
        control_.selectionModel()->select(
            QItemSelection(rows_.index(row, 0), rows_.index(row, kDCodeGridColumns - 1)),
            QItemSelectionModel::ClearAndSelect);
    }
    SetCaret(row);
    NotifyDCodeListParent();
}

// Takes screen coordinates and also selects the row it finds. Outside the viewport or below the
// last row it gives -1 and changes nothing.
int DC_GRID::ItemFromPoint(int x, int y) {
    const QPoint point = control_.viewport()->mapFromGlobal(QPoint(x, y));
    if (!control_.viewport()->rect().contains(point)) {
        return -1;
    }
    const int row = control_.rowAt(point.y());
    if (row >= 0) {
        SelectOnly(row);
    }
    return row;
}

std::int32_t DC_GRID::GetItemData(int row) const {
    return rows_.NumberOfRow(row);
}

int DC_GRID::IndexOf(std::int32_t number) const {
    return rows_.RowOfNumber(number);
}

void DC_GRID::RefreshCaretRow() {
    rows_.RereadRow(GetCaret());
}

void DC_GRID::SelectAll() {
    control_.selectAll();
    NotifyDCodeListParent();
}

void DC_GRID::GoToDCode(std::int32_t number) {
    const int found = IndexOf(number);
    SelectOnly(found >= 0 ? found : defaultRow);
}

// The rows keep their texts: a repaint alone would show the old values.
void DC_GRID::Invalidate() {
    rows_.RereadAllRows();
    control_.viewport()->update();
}

// SelectOnly and SelectAll end with this signal; SetSel does not call it.
void DC_GRID::NotifyDCodeListParent() {
    emit control_.dcodeSelectionChanged();
}

} // namespace kv
