/*
 * Converts between typed or displayed text and lengths in database units. Parsing normalises the
 * number text, multiplies by the factor of the display unit or of a typed unit, and rounds to an
 * integer; formatting divides by the display unit's factor and trims the result. The factors are
 * fetched on each call, so the same text can give another length after the units change.
 */
#include "foundation/numbers/length_texts.hpp"

#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/numbers/number_texts.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/unit_words.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/strings.hpp"

#include <algorithm>
#include <limits>
#include <regex>

namespace kv {

namespace {

constexpr double kTinyArea = 0.000001;
constexpr std::string_view kSuperscriptTwo = "\xC2\xB2";

std::string CoordinateText(std::int32_t v) {
    return FormatLengthDouble(v);
}

} // namespace

std::string FormatLengthDouble(double length) {
    return FormatNumberTrimmed(length / UnitsPerDisplayUnit(), DisplayDecimals());
}

double ParseNumberText(std::string_view text) {
    std::string number(TrimSpace(text));
    // A decimal comma becomes a point, so ",5" turns into ".5" and then "0.5". There is no
    // thousands separator: "1,000" reads as 1.
    std::replace(number.begin(), number.end(), ',', '.');
    if (!number.empty() && number.front() == '.') {
        number.insert(0, 1, '0');
    }
    return LeadingDouble(number);
}

// Accepts one white space character at either end and no leading zeros: "0.5" and "12," pass,
// "007" does not. Every part of the pattern is optional, so the empty text matches too.
bool IsNumberText(std::string_view text) {
    static const std::regex pattern(R"(^\s?(-|\+)?(0|([1-9][0-9]*))?((\.|,)[0-9]*)?\s?$)",
                                    std::regex::ECMAScript);
    return std::regex_match(text.begin(), text.end(), pattern);
}

bool IsDimensionOrPercent(std::string_view text) {
    text = TrimSpace(text);
    // The number ends at the first character outside this list; when there is none, the whole text
    // is taken.
    const std::string_view number = text.substr(0, text.find_first_not_of("0123456789+-., "));
    if (number.empty() || !IsNumberText(number)) {
        return false;
    }
    const bool percent = number.size() < text.size() && text[number.size()] == '%';
    // A percentage passes without a range check, while a plain number must give a valid coordinate
    // in display units.
    return percent || IsValidCoordinateValue(ParseLength(number));
}

std::int32_t ParseLength(std::string_view text) {
    return RoundToInt(ParseNumberText(text) * UnitsPerDisplayUnit());
}

std::int32_t ParseLengthWithUnits(std::string_view text) {
    double factor = UnitsPerDisplayUnit();
    // The unit is looked up from the first of these letters onward. Without a known unit word the
    // display unit's factor stays in force, so "5" and "5 mm" agree when millimetres are
    // displayed.
    const std::size_t start = text.find_first_of("iImMcCuU");
    if (start != std::string_view::npos) {
        const int code = FindUnitKeyword(text.substr(start));
        if (code != kNoUnits) {
            factor = UnitsToDatabaseFactor(code);
        }
    }
    return RoundToInt(ParseNumberText(text) * factor);
}

void ParseLengthsWithUnits(
    std::initializer_list<std::pair<std::int32_t*, std::string_view>> outputsAndTexts) {
    for (const auto& [out, text] : outputsAndTexts) {
        *out = ParseLengthWithUnits(text);
    }
}

void FormatLengthsToStrings(
    std::initializer_list<std::pair<std::string*, std::int32_t>> outputsAndValues) {
    for (const auto& [out, value] : outputsAndValues) {
        *out = CoordinateText(value);
    }
}

std::string FormatPointInUnits(std::int32_t x, std::int32_t y, std::string_view separator,
                               bool withUnit) {
    std::string text = CoordinateText(x);
    text += separator;
    text += CoordinateText(y);
    if (withUnit) {
        text += ' ';
        text += CurrentUnitsName();
    }
    return text;
}

std::string FormatXYText(std::int32_t x, std::int32_t y) {
    return "X=" + CoordinateText(x) + " Y=" + CoordinateText(y) + " " +
           std::string(CurrentUnitsName());
}

std::string FormatArea(double area, bool withUnit, int decimals) {
    const double perUnit = UnitsPerDisplayUnit();
    // An area scales with the square of the length factor.
    double a = area / (perUnit * perUnit);
    int unit = DisplayUnits();
    const double r = ResolutionFactor();
    // Very small areas move to a smaller unit: with resolution factor 100, an area of 500000 shown
    // in inches falls below the limit and becomes 0.5 in mils. The changed unit also selects the
    // default decimals and the unit word below.
    if (a < kTinyArea && unit == kUnitsInch) {
        unit = kUnitsMil;
        a = area / ((r * 10) * (r * 10));
    } else if (a < kTinyArea && unit == kUnitsCm) {
        unit = kUnitsMm;
        a = area / ((r * 1000) * (r * 1000));
    }
    // "%g" has no trailing zeros of its own, but its exponent may end in 0.
    std::string text =
        a < kTinyArea
            ? FormatString("%g", a)
            : TrimFractionZeros(FormatFixed(a, decimals < 0 ? CoordinateDecimals(unit) : decimals));
    if (withUnit) {
        text += ' ';
        text += UnitWord(unit);
        text += kSuperscriptTwo;
    }
    return text;
}

} // namespace kv
