/*
 * Turns net names into numbers and back. The table keeps two maps in step: ids_ from name to id,
 * where several names may share an id, and names_ from id to the one name shown for it. New names
 * take negative ids going downward, while words of plain digits stand for themselves and never
 * enter the table through the parsers. The free functions work on the current job's table, and
 * ParseNetWord and NetIdOfText add names they do not find.
 */
#include "board/store/net_names.hpp"

#include "board/job.hpp"

#include <algorithm>
#include <cctype>
#include <limits>
#include <string>
#include <utility>

namespace kv {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The value of a word of decimal digits below the named range, else -1.
std::int32_t PlainNetNumber(std::string_view word) {
    // An empty word comes out as 0, a valid number, so callers have to rule it out themselves.
    std::int64_t value = 0;
    for (const char c : word) {
        if (c < '0' || c > '9') {
            return -1;
        }
        value = value * 10 + (c - '0');
        // Testing after each digit stops a long run of digits before the value can overflow.
        if (value >= kFirstNamedNetNumber) {
            return -1;
        }
    }
    return static_cast<std::int32_t>(value);
}

} // namespace

NET_NAME_TABLE::NET_NAME_TABLE() {
    Clear();
}

std::int32_t NET_NAME_TABLE::Find(std::string_view name) const {
    const auto it = ids_.find(name);
    return it == ids_.end() ? kNetNumberNone : it->second;
}

const std::string* NET_NAME_TABLE::NameOf(std::int32_t id) const {
    const auto it = names_.find(id);
    return it == names_.end() ? nullptr : &it->second;
}

void NET_NAME_TABLE::IndexName(const std::string& name, std::int32_t id) {
    // An id with several names shows the smallest: after "GND", adding "AGND" under the same id
    // changes the shown name to "AGND", and the reverse order ends the same.
    const auto [it, added] = names_.try_emplace(id, name);
    if (!added && name < it->second) {
        it->second = name;
    }
}

void NET_NAME_TABLE::UnindexName(const std::string& name, std::int32_t id) {
    const auto it = names_.find(id);
    // A name that is not the shown one leaves no trace in names_, so nothing has to change.
    if (it == names_.end() || it->second != name) {
        return;
    }
    names_.erase(it);
    for (const auto& [other, otherId] : ids_) {
        // The name itself is skipped because Assign calls this while ids_ still holds it under the
        // old id. The first other name found takes over, which agrees with IndexName only when
        // ids_ runs in name order.
        if (otherId == id && other != name) {
            names_.emplace(id, other);
            return;
        }
    }
}

// With four names stored the complement is -5, but if lowest_ is -10 the new id is -11. Remove
// does not raise lowest_, so the id of a removed name is not handed out again here.
std::int32_t NET_NAME_TABLE::FindOrAdd(std::string_view name) {
    const auto it = ids_.find(name);
    if (it != ids_.end()) {
        return it->second;
    }
    // The complement of the size; below it when a stored table skipped ids.
    const std::int32_t id = std::min(~static_cast<std::int32_t>(ids_.size()), lowest_ - 1);
    IndexName(ids_.emplace(std::string(name), id).first->first, id);
    lowest_ = id;
    return id;
}

void NET_NAME_TABLE::Assign(std::string_view name, std::int32_t id) {
    const auto it = ids_.find(name);
    if (it != ids_.end()) {
        // The old id leaves names_ before it is overwritten, as it is needed to find the entry.
        UnindexName(it->first, it->second);
        it->second = id;
        IndexName(it->first, id);
    } else {
        IndexName(ids_.emplace(std::string(name), id).first->first, id);
    }
    // The smallest integer is stored but not noted as lowest, because FindOrAdd subtracts 1 from
    // lowest_.
    if (id < lowest_ && id > std::numeric_limits<std::int32_t>::min()) {
        lowest_ = id;
    }
}

bool NET_NAME_TABLE::Remove(std::string_view name) {
    const auto it = ids_.find(name);
    if (it == ids_.end() || !IsNamedNetNumber(it->second)) {
        return false;
    }
    // Name and id are copied since erasing the entry destroys both, and UnindexName still needs
    // them.
    const std::string gone = it->first;
    const std::int32_t id = it->second;
    ids_.erase(it);
    UnindexName(gone, id);
    return true;
}

void NET_NAME_TABLE::Clear() {
    ids_.clear();
    names_.clear();
    for (const auto& [name, id] : {std::pair<const char*, std::int32_t>{"?", kNetNumberNone},
                                   {"<Several>", kNetNumberSeveral},
                                   {"N/C", kNetNumberNoConnect}}) {
        ids_.emplace(name, id);
        names_.emplace(id, name);
    }
    // With just the three fixed names, the next new id is -4 or one below this, whichever is
    // lower.
    lowest_ = kNetNumberNoConnect;
}

NET_NAME_TABLE& NetNames() {
    return CurrentJob().netNames.Get();
}

std::string_view FirstNetWord(std::string_view text) {
    const auto first = std::find_if_not(text.begin(), text.end(), IsBlank);
    const auto last = std::find_if(first, text.end(), IsBlank);
    // The result is a view into the caller's text and lives no longer than it. " A1 B" gives "A1",
    // and text of blanks alone gives an empty view.
    return text.substr(static_cast<std::size_t>(first - text.begin()),
                       static_cast<std::size_t>(last - first));
}

std::int32_t ParseNetWord(std::string_view text) {
    const std::string_view word = FirstNetWord(text);
    if (word.empty()) {
        return kNetNumberSeveral;
    }
    // "12" is net 12, but "12A" is not all digits and becomes a name.
    const std::int32_t number = PlainNetNumber(word);
    return number >= 0 ? number : NetNames().FindOrAdd(word);
}

std::int32_t NetIdOfText(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return kNetNumberSeveral;
    }
    // Only the outer blanks go: "NET 5 " is the single name "NET 5" here, where ParseNetWord would
    // take "NET".
    const std::string_view trimmed = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    const std::int32_t number = PlainNetNumber(trimmed);
    return number >= 0 ? number : NetNames().FindOrAdd(trimmed);
}

std::string NetNumberText(std::int32_t number) {
    // Names are looked up for negative numbers only; one without a name is printed as its digits.
    if (const std::string* name = number < 0 ? NetNames().NameOf(number) : nullptr) {
        return *name;
    }
    return std::to_string(number);
}

std::string FormatNetWord(std::int32_t word) {
    const std::int32_t number = NetNumberOfWord(word);
    return number == kNetNumberSeveral ? std::string() : NetNumberText(number);
}

// A pure lookup: unlike the parsers it adds nothing, and an unknown name answers kNetNumberNone.
std::int32_t FindNetByName(std::string_view name) {
    const std::int32_t number = PlainNetNumber(name);
    if (!name.empty() && number >= 0) {
        return number;
    }
    return NetNames().Find(name);
}

std::string NetLabel(std::int32_t word, bool withMid) {
    std::string label = FormatNetWord(word);
    // Keeps a net already named "N/C" from being labelled twice.
    if ((word & kNetNoConnectFlag) != 0 && !IsNoConnectName(label)) {
        label += " N/C";
    }
    if ((word & kNetShortFlag) != 0) {
        label += " S/C";
    }
    if (withMid && (word & kNetEndPointFlag) == 0) {
        label += " Mid";
    }
    // Each suffix brings a leading space, which shows when the net has no text of its own: " S/C"
    // becomes "S/C".
    const auto first = label.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : label.substr(first);
}

bool IsNoConnectName(std::string_view word) {
    static constexpr std::string_view kNoConnect = "N/C";
    // Only the start is compared, in either case, so "n/c" and "N/C 7" both match.
    return word.size() >= kNoConnect.size() &&
           std::equal(kNoConnect.begin(), kNoConnect.end(), word.begin(), [](char a, char b) {
               // The cast matters because toupper is undefined for negative char values.
               return a == std::toupper(static_cast<unsigned char>(b));
           });
}

} // namespace kv
