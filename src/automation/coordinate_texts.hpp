#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct MACRO_ARGS;

// Automation values in display units against database units. A check takes
// the rounded value in database units.
using UnitsCheck = bool (*)(std::int32_t units);
// 0..1,000,000,000: a D-code size.
bool IsValidSizeValue(std::int32_t units);

// The value times the database units per display unit, rounded half away
// from zero, stored when the check accepts it (by default the coordinate
// limit of plus or minus 1,000,000,000).
bool ConvertLengthChecked(double value, std::int32_t& out, UnitsCheck check = nullptr);
// The text as a number, then as ConvertLengthChecked; false for an empty text
// or one that is no number.
bool ParseLengthChecked(std::string_view text, std::int32_t& out, UnitsCheck check = nullptr);

// The fields of a list text, each trimmed; empty fields kept.
std::vector<std::string> SplitListFields(std::string_view text);
// The next two fields as doubles, taken off the list; false when it had fewer.
bool ReadTwoDoubles(MACRO_ARGS& list, double& a, double& b);
// Exactly two (four) valid coordinates, each field's leading number in
// display units; the outputs stay untouched otherwise.
bool ParseTwoCoords(std::string_view text, std::int32_t (&out)[2], UnitsCheck check = nullptr);
bool ParseFourCoords(std::string_view text, std::int32_t (&out)[4], UnitsCheck check = nullptr);
// X= and Y= fields (any key beginning with X or Y, either case) into the
// point; other fields ignored; false, the point untouched, when any is
// invalid or none is given.
bool ParseNamedPoint(std::string_view text, lPOINT& point, UnitsCheck check = nullptr);

// Name=value with the database value in display units, "%.10g".
void AddNameCoord(MACRO_ARGS& list, std::string_view name, std::int32_t value);
void AddNamedPoint(MACRO_ARGS& list, const lPOINT& point);
// The box's four coordinates; an inverted box or one beyond the coordinate
// limits gives four zeros.
std::string FormatBoxText(const lRECT& box);

// 1..255.
bool IsToolNumber(int number);

} // namespace kv
