/*
 * Brings the dates in a text up to today's, in the order of fields a pattern gives. The pattern is
 * split and checked first, so a bad one throws before the text is searched. One pass over its
 * fields then builds both today's date and a regular expression for old dates, and a single
 * replacement applies them. Today is the local date by the platform's clock.
 */
#include "foundation/text/date_stamps.hpp"

#include "foundation/reporting/exceptions.hpp"
#include "foundation/text/format.hpp"
#include "platform/platform.hpp"

#include <algorithm>
#include <array>
#include <ctime>
#include <regex>
#include <vector>

namespace kv {

namespace {

struct DatePart {
    std::string_view field;
    const char* regex;
};

// The year must start with 2, so dates from 1999 and before stay as they are. Month and day share
// one expression, which is why StampDate uses only the first two entries.
constexpr std::array<DatePart, 3> kParts = {
    {{"YYYY", "2\\d\\d\\d"}, {"MM", "\\d\\d"}, {"DD", "\\d\\d"}}};

// Gives one piece more than there are separators, empty ones included: "DD..YYYY" yields an empty
// middle piece, which StampDate rejects as an unknown field. The pieces point into the pattern's
// own characters.
std::vector<std::string_view> SplitPattern(std::string_view pattern, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t at = pattern.find(separator); at != std::string_view::npos;
         at = pattern.find(separator, start)) {
        pieces.push_back(pattern.substr(start, at - start));
        start = at + 1;
    }
    pieces.push_back(pattern.substr(start));
    return pieces;
}

// tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become "2024" and "01". Whatever is not
// YYYY or MM is taken as the day, so the fields must be checked beforehand.
std::string FieldText(std::string_view field, const std::tm& today) {
    if (field == "YYYY") {
        return FormatString("%d", today.tm_year + 1900);
    }
    return FormatString("%02d", field == "MM" ? today.tm_mon + 1 : today.tm_mday);
}

std::tm Today() {
    const auto seconds = static_cast<std::time_t>(kv::platform::Clock().WallSeconds());
    std::tm today{};
    localtime_r(&seconds, &today);
    return today;
}

} // namespace

std::string StampDate(std::string_view text, std::string_view pattern) {
    const std::size_t at = pattern.find_first_not_of("YMD");
    if (at == std::string_view::npos) {
        ThrowError("Can't find separator");
    }
    const char separator = pattern[at];
    const std::vector<std::string_view> fields = SplitPattern(pattern, separator);
    if (fields.size() != 3) {
        ThrowError("String does not contain 3 parts");
    }
    for (const std::string_view field : fields) {
        if (field != "YYYY" && field != "MM" && field != "DD") {
            ThrowError("Unknown field: %s", std::string(field));
        }
    }
    const std::tm today = Today();
    std::string date;
    std::string expression = "(";
    // Catches repeated fields: "DD.DD.YYYY" has three known parts but fails here with "Missing
    // MM".
    for (const DatePart& part : kParts) {
        if (std::find(fields.begin(), fields.end(), part.field) == fields.end()) {
            ThrowError("Missing %s", std::string(part.field));
        }
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            date += separator;
            // The dot matches any one character, so the pattern DD.MM.YYYY also finds 01/02/2023
            // and rewrites it with dots.
            expression += '.';
        }
        date += FieldText(fields[i], today);
        expression += fields[i] == "YYYY" ? kParts[0].regex : kParts[1].regex;
    }
    expression += ')';
    const std::string input(text);
    const std::string stamped =
        std::regex_replace(input, std::regex(expression, std::regex::ECMAScript), date);
    // A text whose dates are already today's also counts as unchanged and gives an empty result.
    return stamped == input ? std::string() : stamped;
}

} // namespace kv
