#pragma once

#include "layers/dcodes/dcode_grid_cells.hpp"

#include <QTableView>
#include <array>
#include <string>

class QKeyEvent;

namespace kv {

class DCodeGridModel;

// The table control of the D-code grid: whole rows selected, cells read-only,
// a header click sorts (a second click on the same column reverses), and the
// focus cell's row and column headers highlighted. Its column widths come from
// the registry value "F5_Grid_Ctrl_Cols" under the given key and go back there
// when it is destroyed, only when the user changed one. UI thread only.
class DC_GRID_CTRL final : public QTableView {
    Q_OBJECT

public:
    DC_GRID_CTRL(DCodeGridModel& rows, std::string widthsKey, QWidget* parent = nullptr);
    ~DC_GRID_CTRL() override;
    DC_GRID_CTRL(const DC_GRID_CTRL&) = delete;
    DC_GRID_CTRL& operator=(const DC_GRID_CTRL&) = delete;

    DCodeGridModel& Rows() const { return rows_; }
    // The stored widths, or widths fitting the contents when none are stored.
    void SetupColumns();

signals:
    // The selection changed, or the grid asks its owner to look at it again.
    void dcodeSelectionChanged();
    // Every key first; a receiver that runs a D-code key command accepts the
    // event, and the grid then leaves the key alone.
    void dcodeKeyPressed(QKeyEvent* event);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::array<int, kDCodeGridColumns> ColumnWidths() const;

    DCodeGridModel& rows_;
    std::string widthsKey_;
    std::array<int, kDCodeGridColumns> setupWidths_{};
    bool columnsSetUp_ = false;
};

} // namespace kv
