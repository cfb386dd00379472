#pragma once

#include "foundation/text/format.hpp"
#include "foundation/text/keywords.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace kv {

// The separated text list of recorded macro statements, option texts and range
// lists. Its text form is what recorded macros contain, so it stays byte for
// byte: fields joined by the separator, numbers "%d" and "%.10g", "True" and
// "False", quoted strings, Name=value with the value in parentheses when it
// holds the separator or opens with '('. Such a value reads back equal when its
// own parentheses balance.
struct MACRO_ARGS {
    std::string text;
    // Written between fields; only its first character splits them.
    std::string separator;
    std::string keySign = "=";
    // The last field of AddPrintf or ForEachField.
    std::string lastField;

    explicit MACRO_ARGS(std::string_view separator = ", ");
    // Appends each non-empty text.
    MACRO_ARGS(std::string_view separator, std::initializer_list<std::string_view> texts);
    // The values grouped into runs written "%d" or "%d-%d"; no key sign.
    MACRO_ARGS(std::string_view separator, const std::set<std::int32_t>& values);

    bool IsEmpty() const { return text.empty(); }

    // Every Add appends nothing for an empty piece, else the separator (unless
    // the list is empty) and the piece.
    void AddText(std::string_view t);
    // Between double quotes; a '"' inside is doubled as BASIC reads it.
    void AddString(std::string_view t);
    void AddInt(int n);
    void AddDouble(double x);
    void AddBool(bool b);
    // The second text when b, else the first.
    void AddChoice(const std::pair<std::string_view, std::string_view>& texts, bool b);
    // A null format appends the separator alone, leaving an empty field.
    void AddFormatV(const char* format, FormatArgs args);
    template <typename... A>
    void AddFormat(const char* format, const A&... args) {
        AddFormatV(format, PackFormatArgs(args...));
    }
    void AddPrintfV(const char* format, FormatArgs args);
    template <typename... A>
    void AddPrintf(const char* format, const A&... args) {
        AddPrintfV(format, PackFormatArgs(args...));
    }
    // A database value in the current display unit: "%.*f" at the unit's
    // decimals (two or more), trailing zeros and a bare point dropped.
    void AddCoord(std::int32_t value);
    void AddPoint(std::int32_t x, std::int32_t y);
    void AddRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
    void AddLength(double value);
    void AddNameValue(std::string_view name, std::string_view value);
    void AddNameInt(std::string_view name, int n);
    void AddNameDouble(std::string_view name, double x);
    void AddNameBool(std::string_view name, bool b);
    // {name, text when false, text when true}.
    void AddNameChoice(const std::array<std::string_view, 3>& texts, bool b);
    // Name i gets bit i of the mask; names after the eighth get "False".
    void AddNameFlags(std::initializer_list<std::string_view> names, std::uint8_t mask);

    // Takes the text up to the first of the characters; drops the separators
    // that follow it.
    std::string SplitAtSeparator(std::string_view characters);
    // The next field without blanks around it.
    std::string PopField();
    std::string PopFieldRaw();
    std::string PopFieldUpper();
    // True when the field begins with T or Y in either case.
    bool PopBool();
    // Fields before the first empty one.
    int CountFields() const;
    // Pops every field and calls back each non-empty one with its index (empty
    // fields counted); stops at a false result. False for an empty list.
    bool ForEachField(const std::function<bool(const std::string& field, int index)>& callback);
    // The handler gets each field whose key abbreviates a keyword, with the
    // keyword's index; an unknown key gives unknownResult.
    bool
    ForEachKeyedField(KeywordList keywords,
                      const std::function<bool(const std::string& field, int keyword)>& handler,
                      bool unknownResult);
    // Key i sets or clears bit i from its True/False value.
    bool ReadFlagFields(KeywordList keywords, std::uint8_t& flags);
    // The value of the first field whose key abbreviates the wanted key.
    bool FindValue(std::string_view key, std::string& value) const;

private:
    void Append(std::string_view piece);
    char SeparatorChar() const;
    // Where the next field ends: its first separator outside a parenthesised
    // value, or npos.
    std::size_t FieldEnd() const;
    std::string SplitAt(std::size_t end, std::string_view characters);
};

// "True" and "False".
inline constexpr std::string_view kTrueText = "True";
inline constexpr std::string_view kFalseText = "False";

} // namespace kv
