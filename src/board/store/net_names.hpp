#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kv {

// Net ids from 0x2000000 up are never written as plain numbers in the
// program's own records, so a word below it is a number, not a name.
inline constexpr std::int32_t kFirstNamedNetNumber = 0x2000000;

// The flag bits of a net word (its signed net id sits above the low six bits).
inline constexpr std::int32_t kNetNoConnectFlag = 0x20;
inline constexpr std::int32_t kNetShortFlag = 0x10;
inline constexpr std::int32_t kNetEndPointFlag = 0x01;
inline constexpr std::int32_t kNetFlagBits = 0x3F;
// The reserved ids, the first three entries of every table: no net
// information, several nets, and no connection. Names take ids below them.
inline constexpr std::int32_t kNetNumberNone = -1;
inline constexpr std::int32_t kNetNumberSeveral = -2;
inline constexpr std::int32_t kNetNumberNoConnect = -3;
inline constexpr std::size_t kReservedNetNames = 3;

inline std::int32_t NetNumberOfWord(std::int32_t word) {
    return word >> 6;
}
// The word with its id replaced and its flag bits kept.
inline std::int32_t WithNetNumber(std::int32_t word, std::int32_t number) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(number) << 6) |
           (word & kNetFlagBits);
}
// Ids of the table's own names, which never meet numbered nets (0 and up).
inline bool IsNamedNetNumber(std::int32_t number) {
    return number < kNetNumberNoConnect;
}

// Net names and their ids, ordered by name. It always holds "?", "<Several>"
// and "N/C" with the reserved ids; a new name takes the complement of the
// table's size, so ids are never given twice while the table lives.
class NET_NAME_TABLE {
public:
    NET_NAME_TABLE();
    // kNetNumberNone when the name is not in the table.
    std::int32_t Find(std::string_view name) const;
    // The name of the id (the first by name order when several share it);
    // null when no name has it.
    const std::string* NameOf(std::int32_t id) const;
    std::int32_t FindOrAdd(std::string_view name);
    // Enters the name with the id a stored table gives it, replacing the id
    // of a name met before; later new names take ids below it.
    void Assign(std::string_view name, std::int32_t id);
    std::size_t Count() const { return ids_.size(); }
    bool HasNamedNets() const { return ids_.size() > kReservedNetNames; }
    const std::map<std::string, std::int32_t, std::less<>>& Entries() const { return ids_; }
    // Takes a name out (its id is not given again); false when absent or
    // reserved.
    bool Remove(std::string_view name);
    // Back to the three reserved names.
    void Clear();

private:
    // Enters the name as its id's name unless a name before it holds the id.
    void IndexName(const std::string& name, std::int32_t id);
    // Gives the id to the first other name that has it, or to none.
    void UnindexName(const std::string& name, std::int32_t id);

    std::map<std::string, std::int32_t, std::less<>> ids_;
    // The reverse of ids_, so that texts of ids are found at once.
    std::unordered_map<std::int32_t, std::string> names_;
    // The lowest id given: a stored table may skip ids.
    std::int32_t lowest_ = kNetNumberNoConnect;
};

// The current job's table; UI thread only.
NET_NAME_TABLE& NetNames();

// The net id of the first blank-separated word: a decimal number below
// kFirstNamedNetNumber is the number itself, any other word is found or added
// in NetNames(). kNetNumberSeveral for a text without a word.
std::int32_t ParseNetWord(std::string_view text);
// The net id of the whole text, blanks trimmed: a number as for
// ParseNetWord, any other text found or added; kNetNumberSeveral when empty.
std::int32_t NetIdOfText(std::string_view text);
// True when the word begins with "N/C", letter case ignored.
bool IsNoConnectName(std::string_view word);
// The first blank-separated word; empty when there is none.
std::string_view FirstNetWord(std::string_view text);

// The name the table gives the id, else the decimal number.
std::string NetNumberText(std::int32_t number);
// As NetNumberText of the word's id, but empty for several nets.
std::string FormatNetWord(std::int32_t word);
// The id of a net name (the reserved names included, a decimal number
// below kFirstNamedNetNumber as itself) without adding it; kNetNumberNone
// when there is no such net.
std::int32_t FindNetByName(std::string_view name);
// The net's text, then " N/C" and " S/C" for the word's flags (no second
// N/C when the text already begins with it), then " Mid" when asked and the
// end-point flag is clear; leading blanks removed.
std::string NetLabel(std::int32_t word, bool withMid);

} // namespace kv
