#pragma once

#include "foundation/text/macro_args.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Quoted keys and values, as the stencil model files keep them:
//   Model = {"Nose" : "0.5 mm", "Split" : "true", "Pads" : [ "a", "b" ]}
// Nothing is escaped, so values that would read back wrong are refused.
struct lPOINT;

class KEYED_TEXT {
public:
    KEYED_TEXT() = default;
    // The block named exactly `name` in text; throws "Can't find %s" otherwise.
    KEYED_TEXT(std::string_view name, std::string_view text);

    const std::string& Text() const { return block_.text; }

    // Throw when the key or value holds '"' or '}'.
    void AddEntry(std::string_view key, std::string_view value);
    void AddEntryBool(std::string_view key, bool b);
    void AddEntryInt(std::string_view key, int n);
    // A database length in the current display units with its unit name.
    void AddEntryLength(std::string_view key, std::int32_t n);
    void AddEntryDimOrPercent(std::string_view key, std::string_view text);
    // Two lengths under key + "X" and key + "Y".
    void AddEntryPoint(std::string_view key, std::int32_t x, std::int32_t y);
    // Throws when an item also holds ',' or ']'.
    void AddEntryArray(std::string_view key, const std::vector<std::string>& items);
    std::string AsNamedBlock(std::string_view name) const;

    // The trimmed text between the first '"' at or after position and the next.
    std::string QuotedTextAfter(std::size_t position) const;
    // The value of the entry whose quoted key is followed by ':'; throws
    // "Can't find %s" when there is none.
    std::string GetValue(std::string_view key) const;
    bool TryGetValue(std::string_view key, std::string& value) const;
    bool GetBool(std::string_view key) const;
    int GetInt(std::string_view key) const;
    std::int32_t GetLength(std::string_view key) const;
    // {GetLength(key + "X"), GetLength(key + "Y")}; defined in kv_geometry.
    lPOINT GetPoint(std::string_view key) const;
    // Appends the array's items to strings; throws "Can't find [ for array"
    // for a plain entry.
    void GetArray(std::string_view key, std::vector<std::string>& strings) const;

private:
    // Where the entry of key starts (its opening quote), or npos.
    std::size_t FindKey(std::string_view key) const;

    MACRO_ARGS block_{", "};
};

} // namespace kv
