/*
 * Reads, changes, searches and sorts texts whose fields are divided by one character. That
 * character sits in a single static object, and the helpers fetch it through FieldSeparator() as
 * they scan, so it must be set before a list is read or built. PassSeparators turns a field number
 * into a position for GetFields and SetField, while searches and sorts first split the list into
 * strings. The numeric variants convert field by field with the number helpers.
 */
#include "foundation/text/field_lists.hpp"

#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/text/strings.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kv {

namespace {

// U+00A7 in UTF-8 takes two bytes, so this is a text and not a char.
constexpr std::string_view kSectionSign = "\xC2\xA7";

struct Separators {
    char current = '|';
    char saved = '|';
};

// The static is made on the first call, so other globals can use the separator while they are
// being initialised.
Separators& SeparatorState() {
    static Separators separators;
    return separators;
}

// The result is also the index of the last field: "a|b|c" gives 2, and an empty list gives 0 for
// its one empty field.
std::size_t CountSeparators(std::string_view list) {
    return static_cast<std::size_t>(std::count(list.begin(), list.end(), FieldSeparator()));
}

// The position just after `count` separators from `from`, and how many of them
// were missing when the list ended first (the position is then the end).
std::pair<std::size_t, std::int64_t> PassSeparators(std::string_view list, std::size_t from,
                                                    std::int64_t count) {
    std::size_t pos = from;
    for (std::int64_t passed = 0; passed < count; ++passed) {
        const std::size_t at = list.find(FieldSeparator(), pos);
        if (at == std::string_view::npos) {
            // With "a|b" and a count of 3, one separator is passed and 3 - 1 = 2 are reported
            // missing.
            return {list.size(), count - passed};
        }
        pos = at + 1;
    }
    return {pos, 0};
}

std::string SeparatorRun(std::int64_t n) {
    // GetFields passes missing - 1, which is -1 for an empty range; without the clamp the cast
    // would ask for an enormous string.
    return std::string(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)), FieldSeparator());
}

std::string Field(std::string_view list, int n) {
    return GetFields(list, n, n);
}

std::vector<std::string> SplitFields(std::string_view list) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t at = list.find(FieldSeparator()); at != std::string_view::npos;
         at = list.find(FieldSeparator(), start)) {
        fields.emplace_back(list.substr(start, at - start));
        start = at + 1;
    }
    // What follows the last separator is a field even when empty, so the result has at least one
    // element.
    fields.emplace_back(list.substr(start));
    return fields;
}

template <typename Matches>
int FindFieldWhere(std::string_view list, Matches matches) {
    const std::vector<std::string> fields = SplitFields(list);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (matches(fields[i])) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Sorts the converted values, not the field texts, so the result holds each value as write renders
// it and the original spelling is lost.
template <typename T, typename Read, typename Write>
std::string SortFields(std::string_view list, Read read, Write write) {
    std::vector<T> values;
    for (const std::string& field : SplitFields(list)) {
        values.push_back(read(field));
    }
    std::sort(values.begin(), values.end());
    std::string result;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            result += FieldSeparator();
        }
        result += write(values[i]);
    }
    return result;
}

} // namespace

char FieldSeparator() {
    return SeparatorState().current;
}

void SetFieldSeparator(char separator) {
    SeparatorState().current = separator;
}

char SavedFieldSeparator() {
    return SeparatorState().saved;
}

void SetSavedFieldSeparator(char separator) {
    SeparatorState().saved = separator;
}

// previous_ is read before the body switches the separator. Scopes may nest, as each restores what
// it found.
FieldSeparatorScope::FieldSeparatorScope(char separator) : previous_(FieldSeparator()) {
    SetFieldSeparator(separator);
}

FieldSeparatorScope::~FieldSeparatorScope() {
    SetFieldSeparator(previous_);
}

std::string GetFields(std::string_view list, int first, int last) {
    const std::int64_t lastField =
        last < 0 ? static_cast<std::int64_t>(CountSeparators(list)) : last;
    // Counted in 64 bits, so 0..INT_MAX does not overflow. A last of first - 1 gives n = 0, which
    // is allowed and yields an empty text.
    const std::int64_t n = lastField - first + 1;
    if (first < 0 || n < 0) {
        return {};
    }
    const std::size_t length = list.size();
    const std::size_t a = PassSeparators(list, 0, first).first;
    auto [b, missing] = PassSeparators(list, a, n);
    // PassSeparators stops just after the closing separator, or at the end when some were missing.
    // Field 0 of "a|" gives b = 2, equal to the length but with nothing missing, so b must still
    // step back to 1.
    if (b > 0 && (b < length || missing == 0)) {
        --b; // onto the separator that closes the range
    }
    if (a >= length) {
        // Nothing of the list is left to copy. Fields 5..7 of "a|b" are three empty fields, hence
        // two separators.
        return SeparatorRun(missing - 1);
    }
    if (b == 0) {
        return {};
    }
    if (b >= length) {
        // Fields 1..4 of "a|b|c" start at a = 2 with 3 separators missing. The last field needs no
        // closing one, so two are added: "b|c||".
        return std::string(list.substr(a)) + SeparatorRun(missing - 1);
    }
    // b is a - 1 when the range is empty, and the subtraction would wrap.
    return b < a ? std::string() : std::string(list.substr(a, b - a));
}

std::string GetFieldsWith(std::string_view list, int first, int last, char separator) {
    const FieldSeparatorScope scope(separator);
    return GetFields(list, first, last);
}

std::string GetFieldWith(std::string_view list, int n, char separator) {
    return GetFieldsWith(list, n, n, separator);
}

int GetFieldInt(std::string_view list, int n) {
    return LeadingInt(Field(list, n));
}

double GetFieldDouble(std::string_view list, int n) {
    return ParseNumberText(Field(list, n));
}

std::string SetField(std::string_view list, int n, std::string_view value) {
    if (n < 0) {
        return std::string(list);
    }
    const std::size_t count = CountSeparators(list);
    const auto wanted = static_cast<std::size_t>(n);
    if (count < wanted) {
        // Setting field 3 of "a|b" to "x" adds 3 - 1 = 2 separators and gives "a|b||x".
        return std::string(list) + SeparatorRun(static_cast<std::int64_t>(wanted - count)) +
               std::string(value);
    }
    const std::size_t start = PassSeparators(list, 0, n).first;
    // The last field has no closing separator; min turns npos into the end of the list.
    const std::size_t end = std::min(list.find(FieldSeparator(), start), list.size());
    std::string result(list);
    result.replace(start, end - start, value);
    return result;
}

int FindField(std::string_view list, std::string_view text) {
    return FindFieldWhere(list, [&](const std::string& field) { return field == text; });
}

int FindFieldDouble(std::string_view list, double x) {
    // The comparison is exact, with no tolerance.
    return FindFieldWhere(list,
                          [&](const std::string& field) { return ParseNumberText(field) == x; });
}

int FindFieldInt(std::string_view list, int n) {
    return FindFieldWhere(list, [&](const std::string& field) { return LeadingInt(field) == n; });
}

int FindFieldFirstChar(std::string_view list, char c) {
    return FindFieldWhere(list, [&](const std::string& field) {
        return (field.empty() ? '\0' : field.front()) == c;
    });
}

int FindFieldBool(std::string_view list, bool flag) {
    return FindFieldWhere(
        list, [&](const std::string& field) { return (LeadingInt(field) != 0) == flag; });
}

std::string SortFieldsAsText(std::string_view list) {
    // std::string compares its bytes as unsigned characters, as strcmp does.
    return SortFields<std::string>(
        list, [](const std::string& field) { return field; },
        [](const std::string& value) { return value; });
}

std::string SortFieldsAsChars(std::string_view list) {
    return SortFields<signed char>(
        list,
        [](const std::string& field) {
            // Sorting as signed char puts bytes from 0x80 up before ASCII. An empty field becomes
            // 0 and is written back as empty, so "b||a" gives "|a|b".
            return static_cast<signed char>(field.empty() ? '\0' : field.front());
        },
        [](signed char c) {
            return c == 0 ? std::string() : std::string(1, static_cast<char>(c));
        });
}

std::string SortFieldsAsInts(std::string_view list) {
    return SortFields<int>(list, LeadingInt, FormatInt);
}

std::string SortFieldsAsDoubles(std::string_view list) {
    return SortFields<double>(list, ParseNumberText, FormatDouble);
}

std::string JoinFieldList(std::initializer_list<std::string_view> texts) {
    std::string result;
    // A flag, not a test for an empty result: the texts "" and "a" must give "|a".
    bool first = true;
    for (const std::string_view text : texts) {
        if (!first) {
            result += FieldSeparator();
        }
        result += text;
        first = false;
    }
    return result;
}

std::string SubstituteFields(std::string_view pattern, std::string_view values) {
    std::string result(pattern);
    for (int n = 0;; ++n) {
        const std::string field = Field(values, n);
        // Fields past the end read as empty, so this also ends the loop when the values run out.
        if (field.empty()) {
            break;
        }
        // Searched from the start each time, so a '*' brought in by one field is filled by the
        // next. Fields left over once no '*' remains change nothing.
        const std::size_t star = result.find('*');
        if (star != std::string::npos) {
            result.replace(star, 1, field);
        }
    }
    ReplaceAllCounted(result, "*", kSectionSign);
    return result;
}

} // namespace kv
