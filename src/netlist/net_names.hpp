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

} // namespace kv
