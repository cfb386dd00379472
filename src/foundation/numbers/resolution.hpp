#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

// The resolution factor (foundation/numbers/database_units.hpp) as the database unit:
// 1000 gives 1 nm or 0.1 microinch, 100 gives 10 nm or 1 microinch. Setting it
// converts no stored data.
bool IsResolution1nm();
void SetResolution1nm();
void SetResolution10nm();

// The largest number of decimal digits of a coordinate number format: 7 or 6.
int DatabaseResolutionDigits();
// The step that coordinates rounded to the decimal choice (0..4) lie on:
// 10 to the power (resolution digits - 2 - decimals), at least 1.
std::int32_t RoundingGrid(int decimals);

// The largest coordinate in words, for messages ("1 meter", "1000 inches", ...).
std::string_view CoordinateExtentText();

// The database unit in words ("nanometer", "1 microinch", ...).
std::string_view ResolutionText();
// The same for another resolution factor of the database's unit family.
std::string_view ResolutionTextFor(int factor);

// Every stored coordinate lies within plus or minus this many database units.
inline constexpr std::int32_t kMaxCoordinate = 1000000000;

// -kMaxCoordinate <= v <= kMaxCoordinate.
bool IsValidCoordinateValue(std::int32_t v);
// 1 <= v <= kMaxCoordinate.
bool IsValidLength(std::int32_t v);
// v <= kMaxCoordinate, so a negative size seen as unsigned fails.
bool IsValidDimension(std::uint32_t v);
// v limited to plus or minus kMaxCoordinate.
std::int32_t ClampToCoordinateRange(std::int64_t v);

} // namespace kv
