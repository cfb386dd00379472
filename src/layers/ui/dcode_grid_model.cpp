/*
 * Holds the grid's rows as a vector in display order and serves their texts, colours and fonts to
 * the views. Outside a rebuild, each change of the rows is announced through the matching model
 * signals. Between BeginRebuild and EndRebuild the same methods change the rows silently, and the
 * views see one reset at the end. The lookup from D-code number to row is a cache that is cleared
 * whenever rows move, come or go.
 */
#include "layers/ui/dcode_grid_model.hpp"

#include "board/dcodes/dcode_table.hpp"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace kv {

namespace {

QBrush RowBrush(bool used) {
    return QBrush(QColor::fromRgb(used ? kUsedDCodeRowColour : kUnusedDCodeRowColour));
}

QFont HighlightFont() {
    QFont font = QGuiApplication::font();
    font.setBold(true);
    return font;
}

} // namespace

DCodeGridModel::DCodeGridModel(DCODE_TABLE& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {}

// A valid parent is a cell, and cells of a flat table have no children, hence 0.
int DCodeGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int DCodeGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kDCodeGridColumns;
}

QVariant DCodeGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    // The D-code column is drawn like a row header: button colour, and bold in the focus row. The
    // other columns take the colour for used or unused D-codes.
    const bool fixed = index.column() == kGridDCode;
    switch (role) {
    case Qt::DisplayRole: {
        const std::string& text = row.texts[static_cast<std::size_t>(index.column())];
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    case Qt::BackgroundRole:
        return fixed ? QGuiApplication::palette().button() : RowBrush(row.used);
    case Qt::FontRole:
        return fixed && index.row() == focusRow_ ? QVariant(HighlightFont()) : QVariant();
    default:
        return {};
    }
}

QVariant DCodeGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kDCodeGridColumns) {
        // The base class supplies the vertical headers and answers for sections out of range.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (role) {
    case Qt::DisplayRole: {
        const std::string_view text = kDCodeGridHeaders[static_cast<std::size_t>(section)];
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignCenter);
    case Qt::FontRole:
        return section == focusColumn_ ? QVariant(HighlightFont()) : QVariant();
    case Qt::InitialSortOrderRole:
        return QVariant::fromValue(Qt::AscendingOrder);
    default:
        return {};
    }
}

Qt::ItemFlags DCodeGridModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void DCodeGridModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= kDCodeGridColumns) {
        return;
    }
    sortColumn_ = column;
    sortOrder_ = order;
    // A model reset is already open here, so layout signals must not be sent; EndRebuild sorts
    // again by the column just remembered.
    if (rebuilding_) {
        SortRows();
        return;
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const std::vector<int> oldRows = SortRows();
    // Inverts the permutation. Rows 30, 10, 20 sorted ascending give oldRows {1, 2, 0}, so
    // newRowOf is {2, 0, 1}: old row 0, holding 30, is now row 2.
    std::vector<int> newRowOf(oldRows.size());
    for (std::size_t row = 0; row < oldRows.size(); ++row) {
        newRowOf[static_cast<std::size_t>(oldRows[row])] = static_cast<int>(row);
    }
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (const QModelIndex& index : persistent) {
        moved.append(this->index(newRowOf[static_cast<std::size_t>(index.row())], index.column()));
    }
    // Selections and the current cell are kept as persistent indexes, so without this remapping
    // they would stay at their old positions and point at other D-codes.
    changePersistentIndexList(persistent, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

std::vector<int> DCodeGridModel::SortRows() {
    const auto column = static_cast<std::size_t>(sortColumn_);
    // Descending order flips the comparison instead of reversing the result, so rows that compare
    // equal keep their previous order in both directions.
    const int sign = sortOrder_ == Qt::AscendingOrder ? 1 : -1;
    std::vector<int> oldRows(rows_.size());
    std::iota(oldRows.begin(), oldRows.end(), 0);
    std::stable_sort(oldRows.begin(), oldRows.end(), [&](int a, int b) {
        return sign * CompareDCodeGridCells(sortColumn_,
                                            rows_[static_cast<std::size_t>(a)].texts[column],
                                            rows_[static_cast<std::size_t>(b)].texts[column]) <
               0;
    });
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    // Moving out of rows_ is sound because oldRows holds each index exactly once and the
    // comparisons are finished.
    for (const int row : oldRows) {
        sorted.push_back(std::move(rows_[static_cast<std::size_t>(row)]));
    }
    rows_ = std::move(sorted);
    rowOfNumber_.clear();
    return oldRows;
}

int DCodeGridModel::RowOfNumber(std::int32_t number) const {
    // An empty map means it is out of date, so many lookups after one change share a single pass
    // over the rows. With no rows it stays empty and the answer is -1.
    if (rowOfNumber_.empty()) {
        // Rows of one D-code cannot repeat, so the map is the search from the
        // last row up.
        for (std::size_t row = 0; row < rows_.size(); ++row) {
            rowOfNumber_[rows_[row].number] = static_cast<int>(row);
        }
    }
    const auto found = rowOfNumber_.find(number);
    return found != rowOfNumber_.end() ? found->second : -1;
}

DCodeGridModel::Row DCodeGridModel::ReadRow(std::int32_t number) const {
    const DIX_DESC* record = table_.FindDCode(number);
    // The number is kept even when the table has no such D-code, so the row can still be
    // identified and read again later.
    if (record == nullptr) {
        return {number, false, {}};
    }
    return {number, record->IsUsed(), DCodeGridCellTexts(*record)};
}

void DCodeGridModel::InsertRow(int row, std::int32_t number) {
    // A row of -1 goes to the front and one past the end is appended, which keeps both the
    // signal's range and the iterator valid.
    row = std::clamp(row, 0, rowCount());
    if (!rebuilding_) {
        beginInsertRows({}, row, row);
    }
    rows_.insert(rows_.begin() + row, ReadRow(number));
    // Rows behind the new one have shifted, so the cached positions no longer hold.
    rowOfNumber_.clear();
    if (!rebuilding_) {
        endInsertRows();
    }
}

void DCodeGridModel::RemoveRow(int row) {
    if (row < 0 || row >= rowCount()) {
        return;
    }
    if (!rebuilding_) {
        beginRemoveRows({}, row, row);
    }
    rows_.erase(rows_.begin() + row);
    rowOfNumber_.clear();
    if (!rebuilding_) {
        endRemoveRows();
    }
}

void DCodeGridModel::RereadRow(int row) {
    if (row < 0 || row >= rowCount()) {
        return;
    }
    Row& target = rows_[static_cast<std::size_t>(row)];
    // The row stays where it is even if its text in the sort column changed. The number is
    // unchanged too, so the cached lookup remains valid.
    target = ReadRow(target.number);
    if (!rebuilding_) {
        emit dataChanged(index(row, 0), index(row, kDCodeGridColumns - 1));
    }
}

void DCodeGridModel::RereadAllRows() {
    for (Row& row : rows_) {
        row = ReadRow(row.number);
    }
    if (!rebuilding_ && rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, kDCodeGridColumns - 1));
    }
}

void DCodeGridModel::BeginRebuild() {
    // A second call does nothing, which keeps beginResetModel and endResetModel paired.
    if (!rebuilding_) {
        beginResetModel();
        rebuilding_ = true;
    }
}

void DCodeGridModel::EndRebuild() {
    if (rebuilding_) {
        // Sorting comes before endResetModel, because the views read the rows again as soon as the
        // reset ends.
        if (sortColumn_ >= 0) {
            SortRows();
        }
        rebuilding_ = false;
        // Views drop their current cell on a reset, so the old focus row no longer applies.
        focusRow_ = -1;
        endResetModel();
    }
}

void DCodeGridModel::RemoveAllRows() {
    rowOfNumber_.clear();
    // Inside a rebuild the reset is already open and only the rows go; otherwise this call makes a
    // complete reset of its own.
    if (rebuilding_) {
        rows_.clear();
        return;
    }
    beginResetModel();
    rows_.clear();
    focusRow_ = -1;
    endResetModel();
}

void DCodeGridModel::SetFocusCell(int row, int column) {
    const int oldRow = focusRow_;
    const int oldColumn = focusColumn_;
    focusRow_ = row;
    focusColumn_ = column;
    // The old row must be redrawn to lose its bold font and the new one to gain it. The range
    // check skips -1 and a row that has since been removed.
    for (const int changed : {oldRow, row}) {
        if (changed >= 0 && changed < rowCount()) {
            emit dataChanged(index(changed, kGridDCode), index(changed, kGridDCode),
                             {Qt::FontRole});
        }
    }
    // One signal covers both columns and those between: a move from column 4 to 1 reports 1 to 4.
    if (oldColumn != column) {
        emit headerDataChanged(Qt::Horizontal, std::min(oldColumn, column),
                               std::max(oldColumn, column));
    }
}

} // namespace kv
