/*
 * Converts between texts, numbers and lists of D-code ranges, and walks the numbers such lists
 * cover. Lists built from numbers go through AddNumber, which joins consecutive numbers as they
 * arrive, while parsed lists keep their ranges as written. A range may cover undefined numbers, so
 * callers look up what they need in the table. FormatDCodesList uses kDCodeInUseMark in the
 * table's records as working state, so formatting a list changes those marks.
 */
#include "board/dcodes/dcode_ranges.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "foundation/text/keywords.hpp"
#include "foundation/text/macro_args.hpp"
#include "foundation/text/strings.hpp"

namespace kv {

namespace {

constexpr std::string_view kAllWord = "All";

// Digits, or digits, '-' and digits, blanks anywhere: a range text with
// nothing after its numbers.
bool IsDCodeRangeText(std::string_view text) {
    // Counts runs of digits, so a blank splits a number. "10 - 20" has two runs and a dash and
    // passes; "1 0" has two runs without a dash, "10-" has one run with a dash, and both fail.
    int numbers = 0;
    bool inNumber = false;
    bool dash = false;
    for (const char c : text) {
        if (IsAsciiDigit(c)) {
            numbers += inNumber ? 0 : 1;
            inNumber = true;
        } else if (c == '-' && numbers == 1 && !dash) {
            dash = true;
            inNumber = false;
        } else if (c != ' ') {
            return false;
        } else {
            inNumber = false;
        }
    }
    return numbers == (dash ? 2 : 1);
}

bool NamesAll(std::string_view text) {
    return IsPrefixNoCase(TrimSpace(text), kAllWord);
}

// Extends the last range when the number follows its end, else starts one.
void AddNumber(DCODES_LIST& list, std::int32_t number) {
    // The INT32_MAX test comes first, as adding 1 to that value would overflow. Only the last
    // range is looked at: 5, 6, 9 gives 5-6 and 9, but 6, 5 gives two ranges.
    if (!list.empty() && list.back().last != INT32_MAX && list.back().last + 1 == number) {
        list.back().last = number;
        return;
    }
    DC_RANGE range;
    range.first = range.last = number;
    list.push_back(range);
}

void AddEveryDefinedDCode(const DCODE_TABLE& table, DCODES_LIST& list) {
    for (std::int32_t position = 0; position < table.Count(); ++position) {
        AddNumber(list, table.Index()[static_cast<std::size_t>(position)].number);
    }
}

std::int32_t HighestDCodeNumber(const DCODE_TABLE& table) {
    // The table must not be empty, as the position would be -1; both callers test Count() first.
    return table.Index()[static_cast<std::size_t>(table.Count() - 1)].number;
}

} // namespace

bool DC_RANGE::IsValid() const {
    return first <= last && IsValidDCodeNumber(first) && IsValidDCodeNumber(last);
}

void InitDCodesList(const DCODE_TABLE& table, DCODES_LIST& list, std::int32_t number) {
    list.clear();
    // Number 0 stands for every defined D-code here and not for a D-code of its own.
    if (number != 0) {
        AddNumber(list, number);
    } else {
        AddEveryDefinedDCode(table, list);
    }
}

// The span holds positions in the sorted index, not D-code numbers. An empty span means every
// defined D-code, but one with only out-of-range positions gives an empty list.
void InitDCodesListFromNumbers(const DCODE_TABLE& table, DCODES_LIST& list,
                               std::span<const std::int32_t> positions) {
    list.clear();
    if (positions.empty()) {
        AddEveryDefinedDCode(table, list);
        return;
    }
    for (const std::int32_t position : positions) {
        if (position >= 0 && position < table.Count()) {
            AddNumber(list, table.Index()[static_cast<std::size_t>(position)].number);
        }
    }
}

void AssignDCodesList(DCODES_LIST& list, std::span<const std::int32_t> numbers) {
    list.clear();
    for (const std::int32_t number : numbers) {
        AddNumber(list, number);
    }
}

void SetSingleDCode(DCODES_LIST& list, std::int32_t number) {
    list.clear();
    AddNumber(list, number);
}

bool ParseDCodesList(const DCODE_TABLE& table, DCODES_LIST& list, std::string_view text) {
    list.clear();
    if (NamesAll(text)) {
        AddEveryDefinedDCode(table, list);
    } else {
        MACRO_ARGS fields;
        fields.text = std::string(text);
        const bool parsed = fields.ForEachField([&table, &list](const std::string& field, int) {
            DC_RANGE range;
            if (!ParseDCodeRange(table, range, field)) {
                return false;
            }
            // Ranges are neither sorted nor merged, so a number in two overlapping ranges is later
            // counted and visited twice.
            list.push_back(range);
            return true;
        });
        // The ranges read before the bad field are still in the list, so its content means nothing
        // after false.
        if (!parsed) {
            return false;
        }
    }
    return !list.empty();
}

bool ParseDCodeRange(const DCODE_TABLE& table, DC_RANGE& range, std::string_view text) {
    if (NamesAll(text)) {
        // With an empty table the range stays at its default values, and the call still succeeds.
        range = DC_RANGE{};
        if (table.Count() > 0) {
            range.first = table.GetLowestDCodeNumber();
            range.last = HighestDCodeNumber(table);
        }
        return true;
    }
    DC_RANGE parsed;
    // Parsing goes into a local range, so the caller's range is unchanged when the text is
    // rejected.
    if (!IsDCodeRangeText(text) || !ParseIntRange(parsed, text) || !parsed.IsValid()) {
        return false;
    }
    range = parsed;
    return true;
}

std::string FormatDCodesList(DCODE_TABLE& table, const DCODES_LIST& list) {
    table.ClearDCodeFlagBits(kDCodeInUseMark);
    // The walk stops at the first undefined number, which also rules out "All", since that word
    // covers defined D-codes only.
    const bool everyNumberDefined = ForEachInDCodesList(
        list, [&table](std::int32_t number) { return MarkDCodeInUse(table, number); });
    bool allMarked = everyNumberDefined;
    for (std::int32_t position = 0; allMarked && position < table.Count(); ++position) {
        const DIX_DESC& record =
            table.Record(table.Index()[static_cast<std::size_t>(position)].record);
        allMarked = (record.marks & kDCodeInUseMark) != 0;
    }
    // With a single D-code its number is written out, which says more than "All".
    if (allMarked && table.Count() > 1) {
        return std::string(kAllWord);
    }
    std::string text;
    for (const DC_RANGE& range : list) {
        if (!text.empty()) {
            text += ", ";
        }
        text += FormatDCodeRange(table, range);
    }
    return text;
}

std::string FormatDCodeRange(const DCODE_TABLE& table, const DC_RANGE& range) {
    const std::int64_t span = std::int64_t{range.last} - range.first + 1;
    // Numbers in the index are distinct, so a span equal to the count means there are no gaps: D10
    // to D14 spans 5 and becomes "All" only when exactly those five are defined.
    if (table.Count() > 1 && span > 1 && range.first == table.GetLowestDCodeNumber() &&
        range.last == HighestDCodeNumber(table) && span == table.Count()) {
        return std::string(kAllWord);
    }
    return FormatIntRange(range);
}

std::int64_t DCodesListCount(const DCODES_LIST& list) {
    std::int64_t count = 0;
    for (const DC_RANGE& range : list) {
        // A reversed range adds nothing, in step with ForEachInDCodesList, which visits no number
        // of it.
        if (range.last >= range.first) {
            count += std::int64_t{range.last} - range.first + 1;
        }
    }
    return count;
}

bool DCodesListContains(const DCODES_LIST& list, std::int32_t number) {
    for (const DC_RANGE& range : list) {
        if (number >= range.first && number <= range.last) {
            return true;
        }
    }
    return false;
}

bool ForEachInDCodesList(const DCODES_LIST& list, const std::function<bool(std::int32_t)>& fn) {
    for (const DC_RANGE& range : list) {
        // The counter is 64 bits wide because a 32-bit one could never pass a last of INT32_MAX,
        // and the loop would not end.
        for (std::int64_t n = range.first; n <= range.last; ++n) {
            if (!fn(static_cast<std::int32_t>(n))) {
                return false;
            }
        }
    }
    return true;
}

bool MarkDCodeInUse(DCODE_TABLE& table, std::int32_t number) {
    DIX_DESC* record = table.FindDCode(number);
    if (record == nullptr) {
        return false;
    }
    // Marks add up over calls, so a caller that wants only its own clears the bit first.
    record->marks |= kDCodeInUseMark;
    return true;
}

} // namespace kv
