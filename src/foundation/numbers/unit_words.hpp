#pragma once

#include "foundation/numbers/unit_values.hpp"

#include <string>
#include <string_view>

namespace kv {

// The display-units code of the first unit word that text abbreviates
// ("m" is mil, "mic" micron); -1 for none.
int FindUnitKeyword(std::string_view text);
// The unit word at the start of text and the number of characters it used;
// -1 and 0 when there is none. Characters after the word are not looked at.
int ParseUnitName(std::string_view text, int& length);

// A number (its exponent included), then a unit word from the next letter or
// '"' on; the default units when no word is recognised.
DIM_UNITS ParseDimText(std::string_view text, int defaultUnits);
double ValueInUnits(const DIM_UNITS& dim, int code);
std::string FormatDimUnlessUnit(const DIM_UNITS& dim, int code);
// What a field shows: as FormatDimUnlessUnit, but in plain decimals (at most
// kFieldDecimals, trailing zeros dropped), never with an exponent, so that a
// grid of one database unit reads 0.000001 rather than 1e-06.
inline constexpr int kFieldDecimals = 10;
std::string FormatDimForField(const DIM_UNITS& dim, int code);
std::string FormatDimWithUnit(const DIM_UNITS& dim);
// The number before the first letter or '"', then a unit word that may be
// followed by "sq".
AREA_UNITS ParseAreaText(std::string_view text, int defaultUnits);
std::string FormatAreaUnlessUnit(const AREA_UNITS& area, int code);
DIM_OR_PERCENT ParseDimOrPercentText(std::string_view text, int defaultUnits);
std::string FormatDimOrPercent(const DIM_OR_PERCENT& item);

} // namespace kv
