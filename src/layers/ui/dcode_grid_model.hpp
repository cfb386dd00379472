#pragma once

#include "layers/dcodes/dcode_grid_cells.hpp"

#include <QAbstractTableModel>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kv {

class DCODE_TABLE;

// The rows of the D-code table editor's grid: one per D-code, in the order the
// grid shows them, each with its cell texts read once from the table. It sorts
// itself (header clicks reach `sort`), so rows inserted later stay where they
// were put. UI thread only.
class DCodeGridModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit DCodeGridModel(DCODE_TABLE& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Stable, by CompareDCodeGridCells; a column below 0 keeps the rows.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    std::int32_t NumberOfRow(int row) const { return rows_[static_cast<std::size_t>(row)].number; }
    const DCodeGridRow& TextsOfRow(int row) const {
        return rows_[static_cast<std::size_t>(row)].texts;
    }
    // -1 when the D-code has no row.
    int RowOfNumber(std::int32_t number) const;

    // Inserts the defined D-code's row before the row (at the end past it).
    void InsertRow(int row, std::int32_t number);
    void RemoveRow(int row);
    // Reads the row's texts again; the D-code may have gone from the table.
    void RereadRow(int row);
    // Every row's texts again, the rows and their order kept.
    void RereadAllRows();
    // Between the two, rows change without telling the views: a rebuild.
    void BeginRebuild();
    void EndRebuild();
    void RemoveAllRows();

    int SortColumn() const { return sortColumn_; }
    Qt::SortOrder SortOrder() const { return sortOrder_; }
    // The focus cell, whose row and column headers are highlighted.
    void SetFocusCell(int row, int column);

private:
    struct Row {
        std::int32_t number;
        bool used;
        DCodeGridRow texts;
    };

    Row ReadRow(std::int32_t number) const;
    // Sorts by the remembered column; the old row of each new one.
    std::vector<int> SortRows();

    DCODE_TABLE& table_;
    std::vector<Row> rows_;
    // Built on demand, emptied by every change of the rows.
    mutable std::unordered_map<std::int32_t, int> rowOfNumber_;
    bool rebuilding_ = false;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    int focusRow_ = -1;
    int focusColumn_ = -1;
};

} // namespace kv
