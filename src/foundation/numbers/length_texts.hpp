#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace kv {

// Lengths and areas typed or shown in the display units. Every conversion into
// database units rounds as RoundToInt does.

// The number at the start of the trimmed text, a ',' read as the decimal point
// (never a thousands separator); 0 when there is none.
double ParseNumberText(std::string_view text);
// An optional sign, an integer part without leading zeros and an optional
// fraction after '.' or ','; at most one blank around it; no exponent.
bool IsNumberText(std::string_view text);
// A value of a "Dimension or percent" field: a number text (as IsNumberText)
// that a '%' makes a percentage, else a length in the display units within
// the coordinate range. The number ends at the first character that is no
// digit, sign, point, comma or blank, so "5 mil" is judged on "5 ".
bool IsDimensionOrPercent(std::string_view text);

// The number in the current display units.
std::int32_t ParseLength(std::string_view text);
// The number in the unit that the word from the first of "iImMcCuU" on
// abbreviates, else in the current display units.
std::int32_t ParseLengthWithUnits(std::string_view text);
void ParseLengthsWithUnits(
    std::initializer_list<std::pair<std::int32_t*, std::string_view>> outputsAndTexts);
void FormatLengthsToStrings(
    std::initializer_list<std::pair<std::string*, std::int32_t>> outputsAndValues);

// A length in database units as a number in the display units and their
// decimals, trailing zeros dropped.
std::string FormatLengthDouble(double length);
std::string FormatPointInUnits(std::int32_t x, std::int32_t y, std::string_view separator,
                               bool withUnit);
// "X=1.5 Y=2 mm".
std::string FormatXYText(std::int32_t x, std::int32_t y);
// An area in square database units; tiny inch and cm areas switch to mil and
// mm. Negative decimals take the coordinate decimals of the unit used.
std::string FormatArea(double area, bool withUnit, int decimals);

} // namespace kv
