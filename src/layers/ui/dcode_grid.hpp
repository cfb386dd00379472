#pragma once

#include "board/dcodes/dcode_list.hpp"
#include "layers/ui/dcode_grid_ctrl.hpp"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class QPrinter;

namespace kv {

class DCodeGridModel;

// The D-code table editor's list: the DC_LIST_BASE on a DC_GRID_CTRL. Rows
// are the grid's rows as shown; a sort by any column keeps them in that order
// until the next sort or rebuild, and a rebuild sorts them again. While the
// redrawing is off, Clear starts a rebuild that the views see as one reset
// when the redrawing is switched on, with its selection and caret. The control
// belongs to its parent widget when it has one, else to the grid. UI thread
// only.
class DC_GRID final : public DC_LIST_BASE {
public:
    // widthsKey: the registry key of the column widths.
    DC_GRID(DCODE_TABLE& table, std::string widthsKey, QWidget* parent = nullptr);
    ~DC_GRID() override;
    DC_GRID(const DC_GRID&) = delete;
    DC_GRID& operator=(const DC_GRID&) = delete;

    DC_GRID_CTRL& GetControl() const { return control_; }
    // The table as shown, on as many pages as it takes.
    void Print(QPrinter& printer) const;

    void Clear() override;
    // The header texts and the stored column widths.
    void SetHeader() override;
    void SetRedraw(bool on) override;
    int GetLastIndex() const override;
    int GetSelectedCount() const override;
    int InsertDCode(int row, std::int32_t number) override;
    // A new D-code's row goes before the first row of a higher number, in
    // whatever order the rows are sorted.
    int FindOrAddRow(std::int32_t number) override;
    std::vector<int> GetSelectedRows() const override;
    bool IsSelected(int row) const override;
    // The focus cell's row; else the only selected row; else the first.
    int GetCaret() const override;
    void SetCaret(int row) override;
    void DeleteRow(int row) override;
    void SetSel(int row, bool on) override;
    void SelectOnly(int row) override;
    int ItemFromPoint(int x, int y) override;
    std::int32_t GetItemData(int row) const override;
    int IndexOf(std::int32_t number) const override;
    // Reads the caret row's texts again, in place.
    void RefreshCaretRow() override;
    void SelectAll() override;
    void GoToDCode(std::int32_t number) override;
    void Invalidate() override;
    void NotifyDCodeListParent() override;

private:
    // Puts the selection and caret noted during a rebuild on the rows.
    void ApplyRebuiltSelection();
    // Row by row selection with the redrawing off is noted, then put on the
    // rows at once: one change per row costs the view a pass over them all.
    void BeginSelectionBatch();
    bool Deferred() const { return rebuilding_ || batching_; }
    // The rows whose every column is selected, in order, read from the
    // selection's ranges: asking row by row walks every range for each row.
    std::vector<int> WholeSelectedRows() const;

    DCODE_TABLE& table_;
    DCodeGridModel& rows_;
    DC_GRID_CTRL& control_;
    bool redrawOff_ = false;
    bool rebuilding_ = false;
    bool batching_ = false;
    std::set<std::int32_t> rebuiltSelection_;
    std::int32_t rebuiltCaret_ = -1;
};

} // namespace kv
