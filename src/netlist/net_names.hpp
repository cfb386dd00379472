#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace kv {

// Net numbers from 0x2000000 up are never written as plain numbers in the
// program's own records, so a word below it is a number, not a name.
inline constexpr std::int32_t kFirstNamedNetNumber = 0x2000000;

// Net names and their numbers, ordered by name. A new name takes the number
// after the highest one given so far.
class NET_NAME_TABLE {
public:
    // -1 when the name is not in the table.
    std::int32_t Find(std::string_view name) const;
    std::int32_t FindOrAdd(std::string_view name);
    // Enters the name with the number a stored table gives it, replacing the
    // number of a name met before; later new names number after it.
    void Assign(std::string_view name, std::int32_t number);
    std::size_t Count() const { return numbers_.size(); }
    const std::map<std::string, std::int32_t, std::less<>>& Entries() const { return numbers_; }
    void Clear();

private:
    std::map<std::string, std::int32_t, std::less<>> numbers_;
    std::int32_t next_ = 0;
};

// The current job's table; UI thread only.
NET_NAME_TABLE& NetNames();

// The net number of the first blank-separated word: a decimal number below
// kFirstNamedNetNumber is the number itself, any other word is found or added
// in NetNames(). -1 for a text without a word.
std::int32_t ParseNetWord(std::string_view text);
// True when the word begins with "N/C", letter case ignored.
bool IsNoConnectName(std::string_view word);
// The first blank-separated word; empty when there is none.
std::string_view FirstNetWord(std::string_view text);

// The flag bits of a net word (its net number sits above the low six bits).
inline constexpr std::int32_t kNetNoConnectFlag = 0x20;
inline constexpr std::int32_t kNetShortFlag = 0x10;
inline constexpr std::int32_t kNetEndPointFlag = 0x01;
// Net numbers that name no net of the table: no net information, several
// nets, and no connection.
inline constexpr std::int32_t kNetNumberNone = -1;
inline constexpr std::int32_t kNetNumberSeveral = -2;
inline constexpr std::int32_t kNetNumberNoConnect = -3;

inline std::int32_t NetNumberOfWord(std::int32_t word) {
    return word >> 6;
}
// "?", "<Several>", "N/C" for the reserved numbers, the name the table gives
// the number, else the decimal number.
std::string NetNumberText(std::int32_t number);
// As NetNumberText of the word's number, but empty for several nets.
std::string FormatNetWord(std::int32_t word);
// The number of a net name (the reserved names included, a decimal number
// below kFirstNamedNetNumber as itself) without adding it; kNetNumberNone
// when there is no such net.
std::int32_t FindNetByName(std::string_view name);
// The net's text, then " N/C" and " S/C" for the word's flags (no second
// N/C when the text already begins with it), then " Mid" when asked and the
// end-point flag is clear; leading blanks removed.
std::string NetLabel(std::int32_t word, bool withMid);

} // namespace kv
