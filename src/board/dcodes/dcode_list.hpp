#pragma once

#include "board/dcodes/dcode_ranges.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv {

class DCODE_TABLE;
struct DIX_DESC;

// The column titles of a D-code list; the rows have one more column, the
// rotation, which has no title.
inline constexpr char kDCodeListHeader[] = "DCode\tShape\tX dim\tY dim\tTraces\t(Arcs)\tPads";
inline constexpr int kDCodeListColumns = 8;

// What the dialogs showing the D-code table as a list program against: one
// row per defined D-code in number order, so that the row of a D-code is its
// position in the sorted index. UI thread only.
class DC_LIST_BASE {
public:
    virtual ~DC_LIST_BASE() = default;

    virtual void Clear() = 0;
    // Shows kDCodeListHeader as the column titles.
    virtual void SetHeader() = 0;
    virtual void SetRedraw(bool on) = 0;
    virtual int GetLastIndex() const = 0;
    // 1 for a list with single selection.
    virtual int GetSelectedCount() const = 0;
    // Appends the D-code's row (the row argument is not used); returns the
    // row, -1 for an undefined number.
    virtual int InsertDCode(int row, std::int32_t number) = 0;
    // The D-code's row; an undefined number is defined and its row inserted in
    // place; defaultRow when it cannot be.
    virtual int FindOrAddRow(std::int32_t number) = 0;
    // In ascending order.
    virtual std::vector<int> GetSelectedRows() const = 0;
    virtual bool IsSelected(int row) const = 0;
    virtual int GetCaret() const = 0;
    virtual void SetCaret(int row) = 0;
    virtual void DeleteRow(int row) = 0;
    virtual void SetSel(int row, bool on) = 0;
    // Selects only the row (clamped to the last), then notifies the parent.
    virtual void SelectOnly(int row) = 0;
    // The row under a point in screen coordinates, else -1; a hit selects
    // that row only.
    virtual int ItemFromPoint(int x, int y) = 0;
    // The D-code number of the row.
    virtual std::int32_t GetItemData(int row) const = 0;
    // The number's sorted position when the D-code is defined, else -1.
    virtual int IndexOf(std::int32_t number) const = 0;
    // Rewrites the row of the D-code at the caret in its sorted place and
    // selects it.
    virtual void RefreshCaretRow() = 0;
    // Selects every row, then notifies the parent.
    virtual void SelectAll() = 0;
    // Selects only the D-code's row (defaultRow when it has none) and puts
    // the caret there.
    virtual void GoToDCode(std::int32_t number) = 0;
    // Repaints without rebuilding the rows.
    virtual void Invalidate() = 0;
    // Tells the owner of the list that its selection may have changed.
    virtual void NotifyDCodeListParent() = 0;

    // The row used for a D-code that has none.
    int defaultRow = 0;
};

// "%cD%d\t%c\t%s\t%s\t%s\t%s\t%s\t%s": '*' when used, the number, the shape
// letter, the X and Y columns, traces (straight draws and arcs), "(arcs)",
// pads, each count empty when 0, and the rotation text.
std::string DCodeRowText(const DIX_DESC& record);

// InsertDCode for every defined D-code in number order.
void FillDCodeList(DCODE_TABLE& table, DC_LIST_BASE& list);
// Rebuilds the rows keeping the selection and the caret's D-code (or the next
// higher one when it is gone). Without force a list with at most one
// selected row is only repainted.
void RefillDCodeList(DCODE_TABLE& table, DC_LIST_BASE& list, bool force);
// The numbers of the selected rows, without the unused D-codes when usedOnly;
// true when any.
bool GetSelectedDCodes(const DCODE_TABLE& table, const DC_LIST_BASE& list, DCODES_LIST& out,
                       bool usedOnly);
// fn on every selected defined D-code in number order, with the wait cursor
// and the list's redrawing off, until fn returns false. False when nothing
// was selected or fn stopped the walk.
bool ForEachSelectedDCode(DCODE_TABLE& table, DC_LIST_BASE& list,
                          const std::function<bool(DIX_DESC&)>& fn);

} // namespace kv
