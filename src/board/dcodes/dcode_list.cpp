/*
 * Fills and rebuilds the rows of a D-code list from the table, and runs work over the selected
 * D-codes. Rows shift when D-codes come or go, so a rebuild carries the selection over by number:
 * RefillDCodeList collects the selected numbers, marks their records with kDCodeInUseMark, refills
 * the list and selects the marked ones again. The mark lives in the table and is shared with other
 * code, so a refill that keeps a selection overwrites whatever it held before.
 */
#include "board/dcodes/dcode_list.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/dcode_texts.hpp"
#include "foundation/text/format.hpp"
#include "platform/wait_cursor.hpp"

namespace kv {

namespace {

// Where FormatShapeFixedColumns puts the X and Y columns.
constexpr std::size_t kXColumnStart = 1;
constexpr std::size_t kXColumnWidth = 6;
constexpr std::size_t kYColumnStart = 8;
constexpr std::size_t kYColumnWidth = 7;

std::string CountColumn(std::uint32_t count) {
    return count != 0 ? std::to_string(count) : std::string();
}

// The test is needed because substr throws when start lies past the end; a short text gives an
// empty column.
std::string CutColumn(const std::string& text, std::size_t start, std::size_t width) {
    return start < text.size() ? text.substr(start, width) : std::string();
}

// Turns the list's redrawing off for a scope, and on again however it ends.
class DCodeListRedrawOff {
public:
    explicit DCodeListRedrawOff(DC_LIST_BASE& list) : list_(list) { list_.SetRedraw(false); }
    ~DCodeListRedrawOff() { list_.SetRedraw(true); }
    DCodeListRedrawOff(const DCodeListRedrawOff&) = delete;
    DCodeListRedrawOff& operator=(const DCodeListRedrawOff&) = delete;

private:
    DC_LIST_BASE& list_;
};

// The row of the D-code, or of the first one above it when it has none; the
// last row when none is above; -1 for an empty list.
int RowAtOrAbove(const DC_LIST_BASE& list, std::int32_t number) {
    const int last = list.GetLastIndex();
    for (int row = 0; row <= last; ++row) {
        // With rows D10, D12 and D20, number 11 gives row 1, and 25 gives the last row, 2.
        if (list.GetItemData(row) >= number) {
            return row;
        }
    }
    return last;
}

void MarkSelectedDCodes(DCODE_TABLE& table, const DCODES_LIST& selected) {
    // Old marks must go first, or D-codes marked by an earlier use would be selected too.
    table.ClearDCodeFlagBits(kDCodeInUseMark);
    ForEachInDCodesList(selected, [&table](std::int32_t number) {
        MarkDCodeInUse(table, number);
        // Going on regardless of MarkDCodeInUse lets one undefined number pass without losing the
        // marks of those after it.
        return true;
    });
}

void SelectMarkedDCodes(DCODE_TABLE& table, DC_LIST_BASE& list) {
    DCODE_ITERATOR it;
    while (table.NextDCodeRecordInList(it, kDCodeInUseMark)) {
        const int row = list.IndexOf(static_cast<std::int32_t>(it.record->number));
        list.SetSel(row >= 0 ? row : list.defaultRow, true);
    }
}

} // namespace

std::string DCodeRowText(const DIX_DESC& record) {
    const std::string columns = FormatShapeFixedColumns(record.shape);
    const std::string arcs =
        record.arcCount != 0 ? FormatString("(%d)", record.arcCount) : std::string();
    return FormatString("%cD%d\t%c\t%s\t%s\t%s\t%s\t%s\t%s", record.IsUsed() ? '*' : ' ',
                        record.number, columns.front(),
                        CutColumn(columns, kXColumnStart, kXColumnWidth),
                        CutColumn(columns, kYColumnStart, kYColumnWidth),
                        CountColumn(record.straightCount + record.arcCount), arcs,
                        CountColumn(record.flashCount), RotationText(record.shape));
}

void FillDCodeList(DCODE_TABLE& table, DC_LIST_BASE& list) {
    DCODE_ITERATOR it;
    for (int row = 0; table.NextDCodeRecord(it); ++row) {
        list.InsertDCode(row, static_cast<std::int32_t>(it.record->number));
    }
}

void RefillDCodeList(DCODE_TABLE& table, DC_LIST_BASE& list, bool force) {
    if (!force && list.GetSelectedCount() <= 1) {
        // The rows are not rebuilt on this path, so a caller that added or removed D-codes has to
        // pass force.
        list.Invalidate();
        list.NotifyDCodeListParent();
        return;
    }
    // Caret and selection must be read before Clear discards the rows they refer to. A caret
    // outside the rows counts as number 0.
    const int caret = list.GetCaret();
    const std::int32_t caretNumber =
        caret >= 0 && caret <= list.GetLastIndex() ? list.GetItemData(caret) : 0;
    DCODES_LIST selected;
    const bool keepSelection = GetSelectedDCodes(table, list, selected, false);
    if (keepSelection) {
        MarkSelectedDCodes(table, selected);
    }
    {
        // The scope ends before the parent is notified, so redrawing is on again by then.
        const DCodeListRedrawOff redrawOff(list);
        list.Clear();
        FillDCodeList(table, list);
        if (keepSelection) {
            SelectMarkedDCodes(table, list);
        }
        const int row = RowAtOrAbove(list, caretNumber);
        if (row >= 0) {
            list.SetCaret(row);
            // SelectOnly would drop the selection just restored, so it is used only when there was
            // none.
            if (!keepSelection) {
                list.SelectOnly(row);
            }
        }
    }
    list.NotifyDCodeListParent();
}

bool GetSelectedDCodes(const DCODE_TABLE& table, const DC_LIST_BASE& list, DCODES_LIST& out,
                       bool usedOnly) {
    std::vector<std::int32_t> numbers;
    for (const int row : list.GetSelectedRows()) {
        const std::int32_t number = list.GetItemData(row);
        if (!usedOnly || !table.IsDCodeUnused(number)) {
            numbers.push_back(number);
        }
    }
    AssignDCodesList(out, numbers);
    return !numbers.empty();
}

bool ForEachSelectedDCode(DCODE_TABLE& table, DC_LIST_BASE& list,
                          const std::function<bool(DIX_DESC&)>& fn) {
    const WaitCursorScope waitCursor;
    DCODES_LIST selected;
    if (!GetSelectedDCodes(table, list, selected, false)) {
        return false;
    }
    const DCodeListRedrawOff redrawOff(list);
    return ForEachInDCodesList(selected, [&table, &fn](std::int32_t number) {
        // The numbers were collected beforehand and each record is looked up afresh, so a D-code
        // that fn has removed in the meantime is skipped and does not end the walk.
        DIX_DESC* record = table.FindDCode(number);
        return record == nullptr || fn(*record);
    });
}

} // namespace kv
