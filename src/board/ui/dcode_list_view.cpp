/*
 * Wraps the list control with row operations keyed by D-code number. Row texts come from the
 * board's D-code table, and the number is kept in the first cell so that a row can be traced back
 * to its record. Lookups by number use the position in the table as the row, so they hold only
 * while the list shows the D-codes in table order without gaps. Selection commands end by
 * signalling the owner.
 */
#include "board/ui/dcode_list_view.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/store/board_database.hpp"

#include <QItemSelection>
#include <QStandardItemModel>
#include <QStringList>
#include <algorithm>

namespace kv {

DC_LIST::DC_LIST(bool extendedSelection, QWidget* parent)
    : control_(*new DC_LBOX_CTRL(parent)), extended_(extendedSelection) {
    control_.setSelectionMode(extendedSelection ? QAbstractItemView::ExtendedSelection
                                                : QAbstractItemView::SingleSelection);
}

// A parent widget deletes the control itself, so only a parentless one is deleted here. The
// control must still exist at this point, as its parent is read.
DC_LIST::~DC_LIST() {
    if (control_.parent() == nullptr) {
        delete &control_;
    }
}

std::string DC_LIST::RowText(int row) const {
    QStringList columns;
    for (int column = 0; column < kDCodeListColumns; ++column) {
        columns << control_.Rows().index(row, column).data().toString();
    }
    return columns.join('\t').toStdString();
}

// The number must already be in the table, since the record is used without a null check; callers
// make sure of that. The model takes ownership of the items.
void DC_LIST::InsertRowAt(int row, std::int32_t number) {
    const DIX_DESC* record = BoardDCodes().FindDCode(number);
    QList<QStandardItem*> items;
    for (const QString& column : QString::fromStdString(DCodeRowText(*record)).split('\t')) {
        items << new QStandardItem(column);
    }
    items.front()->setData(number, Qt::UserRole);
    control_.Rows().insertRow(row, items);
}

void DC_LIST::Clear() {
    // Dropping the rows this way keeps the columns and header labels, which the model's clear()
    // would remove.
    control_.Rows().setRowCount(0);
}

void DC_LIST::SetHeader() {
    control_.Rows().setHorizontalHeaderLabels(QString(kDCodeListHeader).split('\t') << QString());
}

void DC_LIST::SetRedraw(bool on) {
    control_.setUpdatesEnabled(on);
}

int DC_LIST::GetLastIndex() const {
    return control_.Rows().rowCount() - 1;
}

// A single-selection list answers 1 without looking at the selection, even when nothing is
// selected.
int DC_LIST::GetSelectedCount() const {
    return extended_ ? static_cast<int>(control_.selectionModel()->selectedRows().size()) : 1;
}

// The requested row is ignored and the D-code goes to the end, so a caller filling the list must
// add numbers in table order for IndexOf to match.
int DC_LIST::InsertDCode(int /*row*/, std::int32_t number) {
    if (BoardDCodes().FindDCode(number) == nullptr) {
        return -1;
    }
    const int row = GetLastIndex() + 1;
    InsertRowAt(row, number);
    return row;
}

int DC_LIST::FindOrAddRow(std::int32_t number) {
    const int row = IndexOf(number);
    if (row >= 0) {
        return row;
    }
    if (BoardDCodes().GetOrAddDCode(number) == nullptr) {
        return defaultRow;
    }
    // The position is looked up again because it exists only once the table has taken the new
    // D-code.
    const int added = IndexOf(number);
    InsertRowAt(added, number);
    return added;
}

std::vector<int> DC_LIST::GetSelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : control_.selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    // The selection model doesn't promise row order, so the rows are sorted to come out ascending.
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool DC_LIST::IsSelected(int row) const {
    return control_.selectionModel()->isRowSelected(row);
}

int DC_LIST::GetCaret() const {
    return control_.currentIndex().row();
}

void DC_LIST::SetCaret(int row) {
    // NoUpdate moves the caret without changing the selection.
    control_.selectionModel()->setCurrentIndex(control_.Rows().index(row, 0),
                                               QItemSelectionModel::NoUpdate);
}

void DC_LIST::DeleteRow(int row) {
    control_.Rows().removeRow(row);
}

void DC_LIST::SetSel(int row, bool on) {
    control_.selectionModel()->select(
        control_.Rows().index(row, 0),
        (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
            QItemSelectionModel::Rows);
}

void DC_LIST::SelectOnly(int row) {
    // A row past the end falls back to the last one: 12 in a list of 5 rows selects row 4.
    const QModelIndex index = control_.Rows().index(std::min(row, GetLastIndex()), 0);
    const auto flags = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    if (extended_) {
        // In an extended list the caret stays where it is; in a single-selection list it moves
        // with the selection.
        control_.selectionModel()->select(index, flags);
    } else {
        control_.selectionModel()->setCurrentIndex(index, flags);
    }
    NotifyDCodeListParent();
}

// Takes screen coordinates and also selects the row it hits. Points outside the viewport or on no
// row give -1 and leave the selection alone.
int DC_LIST::ItemFromPoint(int x, int y) {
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

std::int32_t DC_LIST::GetItemData(int row) const {
    return control_.Rows().index(row, 0).data(Qt::UserRole).toInt();
}

int DC_LIST::IndexOf(std::int32_t number) const {
    DCODE_TABLE& table = BoardDCodes();
    return table.FindDCode(number) != nullptr ? table.GetDCodePosition(number) : -1;
}

void DC_LIST::RefreshCaretRow() {
    const int caret = GetCaret();
    if (caret < 0) {
        return;
    }
    // The number has to be read before its row is deleted. The row is then rebuilt at the D-code's
    // present table position, or stays removed if the table no longer has it.
    const std::int32_t number = GetItemData(caret);
    DeleteRow(caret);
    const int row = IndexOf(number);
    if (row < 0) {
        return;
    }
    InsertRowAt(row, number);
    SetCaret(row);
    SetSel(row, true);
}

void DC_LIST::SelectAll() {
    control_.selectAll();
    NotifyDCodeListParent();
}

void DC_LIST::GoToDCode(std::int32_t number) {
    const int found = IndexOf(number);
    const int row = found >= 0 ? found : defaultRow;
    // The caret is set separately because SelectOnly doesn't move it in an extended list.
    SetCaret(row);
    SelectOnly(row);
}

void DC_LIST::Invalidate() {
    control_.viewport()->update();
}

void DC_LIST::SelectToEnd() {
    const int last = GetLastIndex();
    // Adds to the existing selection: anchor 3 in 10 rows selects 3 to 9. With an anchor out of
    // range, or in a single-selection list, only the signal is sent.
    if (extended_ && anchor >= 0 && anchor <= last) {
        const QItemSelection rows(control_.Rows().index(anchor, 0), control_.Rows().index(last, 0));
        control_.selectionModel()->select(rows,
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    NotifyDCodeListParent();
}

// The control also emits this signal by itself when the selection changes, so one command can
// reach the owner twice; handlers must tolerate repeats.
void DC_LIST::NotifyDCodeListParent() {
    emit control_.dcodeSelectionChanged();
}

} // namespace kv
