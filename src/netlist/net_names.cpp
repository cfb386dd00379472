/*
 * Translates between net numbers and their text, with the current job's name table as the shared
 * state. On the way in, a word of digits below the named range stands for itself, and only other
 * words reach the table: ParseNetWord adds an unknown one, FindNetByName leaves the table
 * unchanged. On the way out, NetLabel builds on FormatNetWord, which strips the flag bits and
 * leaves the lookup to NetNumberText.
 */
#include "netlist/net_names.hpp"

#include "board/job.hpp"

#include <algorithm>
#include <cctype>
#include <limits>
#include <string>

namespace kv {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The value of a word of decimal digits below the named range, else -1.
std::int32_t PlainNetNumber(std::string_view word) {
    // The limit is tested after each digit, so a long word stops before the 64-bit value can
    // overflow: 33554431 passes, 33554432 gives -1. An empty word gives 0, so callers test for
    // that themselves.
    std::int64_t value = 0;
    for (const char c : word) {
        if (c < '0' || c > '9') {
            return -1;
        }
        value = value * 10 + (c - '0');
        if (value >= kFirstNamedNetNumber) {
            return -1;
        }
    }
    return static_cast<std::int32_t>(value);
}

} // namespace

std::int32_t NET_NAME_TABLE::Find(std::string_view name) const {
    const auto it = numbers_.find(name);
    return it == numbers_.end() ? -1 : it->second;
}

std::int32_t NET_NAME_TABLE::FindOrAdd(std::string_view name) {
    const auto it = numbers_.find(name);
    if (it != numbers_.end()) {
        return it->second;
    }
    const std::int32_t number = next_++;
    numbers_.emplace(std::string(name), number);
    return number;
}

void NET_NAME_TABLE::Assign(std::string_view name, std::int32_t number) {
    const auto it = numbers_.find(name);
    if (it != numbers_.end()) {
        it->second = number;
    } else {
        numbers_.emplace(std::string(name), number);
    }
    // A lower number leaves next_ alone; after 7 is assigned to an empty table, the next new name
    // gets 8. The largest value is excluded because adding 1 would overflow.
    if (number >= next_ && number < std::numeric_limits<std::int32_t>::max()) {
        next_ = number + 1;
    }
}

void NET_NAME_TABLE::Clear() {
    numbers_.clear();
    next_ = 0;
}

NET_NAME_TABLE& NetNames() {
    return CurrentJob().netNames.Get();
}

std::string_view FirstNetWord(std::string_view text) {
    const auto first = std::find_if_not(text.begin(), text.end(), IsBlank);
    // For blank text both iterators are at the end, and substr at the text's size gives an empty
    // view.
    const auto last = std::find_if(first, text.end(), IsBlank);
    return text.substr(static_cast<std::size_t>(first - text.begin()),
                       static_cast<std::size_t>(last - first));
}

std::int32_t ParseNetWord(std::string_view text) {
    const std::string_view word = FirstNetWord(text);
    if (word.empty()) {
        return -1;
    }
    const std::int32_t number = PlainNetNumber(word);
    return number >= 0 ? number : NetNames().FindOrAdd(word);
}

std::string NetNumberText(std::int32_t number) {
    switch (number) {
    case kNetNumberNone:
        return "?";
    case kNetNumberSeveral:
        return "<Several>";
    case kNetNumberNoConnect:
        return "N/C";
    default:
        break;
    }
    // Entries run in name order, so of several names sharing a number the first alphabetically is
    // returned.
    for (const auto& [name, named] : NetNames().Entries()) {
        if (named == number) {
            return name;
        }
    }
    return std::to_string(number);
}

std::string FormatNetWord(std::int32_t word) {
    const std::int32_t number = NetNumberOfWord(word);
    return number == kNetNumberSeveral ? std::string() : NetNumberText(number);
}

std::int32_t FindNetByName(std::string_view name) {
    // Reserved texts match exactly, so "n/c" goes on to the table lookup.
    for (const std::int32_t reserved : {kNetNumberNone, kNetNumberSeveral, kNetNumberNoConnect}) {
        if (name == NetNumberText(reserved)) {
            return reserved;
        }
    }
    const std::int32_t number = PlainNetNumber(name);
    if (!name.empty() && number >= 0) {
        return number;
    }
    const std::int32_t named = NetNames().Find(name);
    return named >= 0 ? named : kNetNumberNone;
}

std::string NetLabel(std::int32_t word, bool withMid) {
    std::string label = FormatNetWord(word);
    if ((word & kNetNoConnectFlag) != 0 && !IsNoConnectName(label)) {
        label += " N/C";
    }
    if ((word & kNetShortFlag) != 0) {
        label += " S/C";
    }
    if (withMid && (word & kNetEndPointFlag) == 0) {
        label += " Mid";
    }
    // Several nets have no text: word -112 (-2 with the short flag) gives " S/C Mid", trimmed to
    // "S/C Mid".
    const auto first = label.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : label.substr(first);
}

bool IsNoConnectName(std::string_view word) {
    static constexpr std::string_view kNoConnect = "N/C";
    // The size test comes first because std::equal reads three characters of word.
    return word.size() >= kNoConnect.size() &&
           std::equal(kNoConnect.begin(), kNoConnect.end(), word.begin(), [](char a, char b) {
               return a == std::toupper(static_cast<unsigned char>(b));
           });
}

} // namespace kv
