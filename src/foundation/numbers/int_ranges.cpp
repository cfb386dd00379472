#include "foundation/numbers/int_ranges.hpp"

#include "foundation/text/format.hpp"

#include <charconv>

namespace kv {

namespace {

// "%d" at the start of text: an optional sign and digits.
bool ReadInt(std::string_view& text, std::int32_t& value) {
    const std::size_t start = !text.empty() && text.front() == '+' ? 1 : 0;
    if (start == 1 && text.size() > 1 && text[1] == '-') {
        return false;
    }
    const char* first = text.data() + start;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    if (error != std::errc()) {
        return false;
    }
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

} // namespace

bool ParseIntRange(IntRange& range, std::string_view text) {
    std::string compact;
    for (const char c : text) {
        if (c != ' ') {
            compact += c;
        }
    }
    std::string_view rest = compact;
    std::int32_t first = 0;
    if (!ReadInt(rest, first)) {
        return false;
    }
    std::int32_t last = first;
    if (!rest.empty() && rest.front() == '-') {
        rest.remove_prefix(1);
        if (!ReadInt(rest, last)) {
            last = first;
        }
    }
    range = {first, last};
    return true;
}

std::string FormatIntRange(const IntRange& range) {
    return range.first < range.last ? FormatString("%d-%d", range.first, range.last)
                                    : FormatString("%d", range.first);
}

bool ParseIntegerSet(std::set<std::int32_t>& set, MACRO_ARGS list) {
    set.clear();
    while (!list.IsEmpty()) {
        IntRange range;
        if (!ParseIntRange(range, list.PopField()) || range.IsEmpty()) {
            return false;
        }
        const auto members = static_cast<std::size_t>(std::int64_t{range.last} - range.first + 1);
        if (members > kMaxIntegerSetMembers - set.size()) {
            return false;
        }
        for (std::int64_t v = range.first; v <= range.last; ++v) {
            set.insert(static_cast<std::int32_t>(v));
        }
    }
    return true;
}

std::string FormatIntegerRuns(const SET_OF_INTS& values) {
    MACRO_ARGS list(", ");
    IntRunList runs(list);
    for (const std::int32_t v : values) {
        runs.Add(v);
    }
    runs.Finish();
    return list.text;
}

void IntRunList::Add(std::int32_t v) {
    if (!run_.IsEmpty() && std::int64_t{v} == std::int64_t{run_.last} + 1) {
        run_.last = v;
        return;
    }
    Finish();
    run_ = {v, v};
}

void IntRunList::Finish() {
    if (!run_.IsEmpty()) {
        list_.AddText(FormatIntRange(run_));
    }
    run_ = {};
}

} // namespace kv
