#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kv {

class DCODE_TABLE;

// The state SetDCodeBlank asks for; the values are the callers'.
enum BlankRequest : int {
    kBlankToggle = -1,
    kBlankShow = 0,
    kBlankHide = 1,
};

// Toggles the blank state of the D-code unless it is already in the asked
// state, recording the statement with the new state; true on a change. False
// for a number without a D-code.
bool SetDCodeBlank(DCODE_TABLE& table, BlankRequest request, std::int32_t number);
// SetDCodeBlank for each number from the last to the first; the number of
// D-codes that changed.
int ApplyBlankList(DCODE_TABLE& table, std::span<const std::int32_t> numbers, bool blank);

// The used D-codes of the Blank D Codes dialog, each list by number.
struct BLANK_DCODE_LISTS {
    std::vector<std::int32_t> visible;
    std::vector<std::int32_t> blank;
};
BLANK_DCODE_LISTS UsedDCodesByBlankState(DCODE_TABLE& table);
// "%4d".
std::string BlankListItemText(std::int32_t number);
// Moves the items at the given positions of one list into the other, kept in
// number order. With nothing given it only beeps and answers false.
bool MoveBlankListItems(std::vector<std::int32_t>& from, std::vector<std::int32_t>& to,
                        std::span<const std::size_t> positions);
// The dialog's OK: the blank list applied first, then the visible list; the
// count is shown ("%d D Codes changed", 0 too) and returned.
int ApplyBlankDCodeLists(DCODE_TABLE& table, const BLANK_DCODE_LISTS& lists);

// The script member: error 18 for an invalid number; nothing recorded or
// redrawn when the D-code is missing or already in the state.
void AutomationBlankDCode(DCODE_TABLE& table, std::int32_t number, std::int32_t blank);

} // namespace kv
