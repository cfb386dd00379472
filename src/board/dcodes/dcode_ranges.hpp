#pragma once

#include "foundation/numbers/int_ranges.hpp"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class DCODE_TABLE;

// The marks bit that MarkDCodeInUse sets.
inline constexpr std::uint32_t kDCodeInUseMark = 0x20;

// An inclusive range of D-code numbers; it starts out empty.
struct DC_RANGE : IntRange {
    // first <= last, both valid D-code numbers (error 18 for one outside).
    bool IsValid() const;
};

// D-code ranges in the order built; never sorted or merged afterwards.
using DCODES_LIST = std::vector<DC_RANGE>;

// Building merges runs of consecutive numbers, in the order met, into ranges.
// With a number, that one D-code; with 0, every defined D-code.
void InitDCodesList(const DCODE_TABLE& table, DCODES_LIST& list, std::int32_t number);
// The D-codes at the positions of the sorted D-code index; all defined
// D-codes when no positions are given.
void InitDCodesListFromNumbers(const DCODE_TABLE& table, DCODES_LIST& list,
                               std::span<const std::int32_t> positions);
void AssignDCodesList(DCODES_LIST& list, std::span<const std::int32_t> numbers);
void SetSingleDCode(DCODES_LIST& list, std::int32_t number);

// A prefix of "All" (case ignored, also the empty text) names every defined
// D-code; otherwise each field is read by ParseDCodeRange. False when a field
// fails or the list ends up empty.
bool ParseDCodesList(const DCODE_TABLE& table, DCODES_LIST& list, std::string_view text);
// A prefix of "All" gives the lowest to the highest defined number (nothing
// when none is defined); otherwise "n" or "n-m" of valid D-code numbers.
bool ParseDCodeRange(const DCODE_TABLE& table, DC_RANGE& range, std::string_view text);
// "All" when the list names exactly the defined D-codes and there are more
// than one; else the ranges joined with ", ".
std::string FormatDCodesList(DCODE_TABLE& table, const DCODES_LIST& list);
// "All" when the range holds exactly the defined D-codes, more than one;
// else "%d-%d" or "%d".
std::string FormatDCodeRange(const DCODE_TABLE& table, const DC_RANGE& range);

std::int64_t DCodesListCount(const DCODES_LIST& list);
bool DCodesListContains(const DCODES_LIST& list, std::int32_t number);
// Every number of every range in list order, until fn returns false; false
// when it did.
bool ForEachInDCodesList(const DCODES_LIST& list, const std::function<bool(std::int32_t)>& fn);
// Sets the in-use mark of a defined D-code; false when it is not defined.
bool MarkDCodeInUse(DCODE_TABLE& table, std::int32_t number);

} // namespace kv
