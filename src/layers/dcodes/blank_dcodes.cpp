/*
 * Switches D-codes between shown and blank by toggling the shape kind, and keeps the two number
 * lists the dialog works on. Each change goes through one helper that records the macro statement
 * and then toggles, so callers first check that the D-code is not already in the wanted state. The
 * dialog path collects the used D-codes into a visible and a blank list, moves numbers between
 * them and applies both. Numbers whose state already fits their list cost nothing and are not
 * counted.
 */
#include "layers/dcodes/blank_dcodes.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "foundation/text/format.hpp"
#include "layers/dcodes/dcode_editor_services.hpp"

#include <algorithm>

namespace kv {

namespace {

bool IsBlank(const DIX_DESC& record) {
    return record.shape.kind == kShapeBlank;
}

void ToggleBlankRecorded(DIX_DESC& record) {
    // The statement must be recorded before the toggle because it carries the negation of the
    // present state: a visible D-code records 1, a blank one 0.
    FileService().RecordMacroStatementCode(
        kMacroBlankDCode, {static_cast<std::int32_t>(record.number), !IsBlank(record)});
    ToggleShapeBlank(record.shape);
}

void InsertByNumber(std::vector<std::int32_t>& list, std::int32_t number) {
    // The list must already be ascending for the binary search to find the right place: 12 put
    // into 10, 11, 15 lands before 15.
    list.insert(std::lower_bound(list.begin(), list.end(), number), number);
}

} // namespace

bool SetDCodeBlank(DCODE_TABLE& table, BlankRequest request, std::int32_t number) {
    DIX_DESC* record = table.FindDCode(number);
    if (record == nullptr) {
        return false;
    }
    // Compares the present state with the wanted one: hiding a blank D-code gives true == true and
    // showing a visible one false == false, both of which change nothing.
    if (request != kBlankToggle && IsBlank(*record) == (request == kBlankHide)) {
        return false;
    }
    ToggleBlankRecorded(*record);
    return true;
}

int ApplyBlankList(DCODE_TABLE& table, std::span<const std::int32_t> numbers, bool blank) {
    int changed = 0;
    for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) {
        if (SetDCodeBlank(table, blank ? kBlankHide : kBlankShow, *it)) {
            ++changed;
        }
    }
    return changed;
}

BLANK_DCODE_LISTS UsedDCodesByBlankState(DCODE_TABLE& table) {
    BLANK_DCODE_LISTS lists;
    DCODE_ITERATOR it;
    while (table.NextDCodeRecord(it)) {
        if (it.record->IsUsed()) {
            (IsBlank(*it.record) ? lists.blank : lists.visible)
                .push_back(static_cast<std::int32_t>(it.record->number));
        }
    }
    return lists;
}

std::string BlankListItemText(std::int32_t number) {
    return FormatString("%4d", number);
}

bool MoveBlankListItems(std::vector<std::int32_t>& from, std::vector<std::int32_t>& to,
                        std::span<const std::size_t> positions) {
    if (positions.empty()) {
        BeepWarning();
        return false;
    }
    // Positions are handled from the highest down, so an erase never shifts one still to come: of
    // 1 and 3, item 3 goes first and item 1 stays where it was. They must be distinct and inside
    // the list.
    std::vector<std::size_t> order(positions.begin(), positions.end());
    std::sort(order.begin(), order.end());
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        InsertByNumber(to, from[*it]);
        from.erase(from.begin() + static_cast<std::ptrdiff_t>(*it));
    }
    return true;
}

int ApplyBlankDCodeLists(DCODE_TABLE& table, const BLANK_DCODE_LISTS& lists) {
    const int changed =
        ApplyBlankList(table, lists.blank, true) + ApplyBlankList(table, lists.visible, false);
    InfoBox("%d D Codes changed", changed);
    // The view is marked only for a real change, so confirming untouched lists reports 0 and costs
    // no redraw.
    if (changed != 0) {
        BoardService().SetViewChanged();
    }
    return changed;
}

void AutomationBlankDCode(DCODE_TABLE& table, std::int32_t number, std::int32_t blank) {
    if (!IsValidDCodeNumber(number)) {
        return;
    }
    DIX_DESC* record = table.FindDCode(number);
    // Any non-zero argument asks for blank, so 1 and 5 mean the same.
    if (record == nullptr || IsBlank(*record) == (blank != 0)) {
        return;
    }
    ToggleBlankRecorded(*record);
    MarkDCodeViewChanged();
    ViewService().RedrawViewIfChanged();
}

} // namespace kv
