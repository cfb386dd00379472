#pragma once

#include "foundation/numbers/numeric.hpp"

#include <cstdint>
#include <span>
#include <string_view>

namespace kv {

// Display-units codes. 0 and 1 are inch-based, 2 to 4 metric.
inline constexpr int kUnitsInch = 0;
inline constexpr int kUnitsMil = 1;
inline constexpr int kUnitsCm = 2;
inline constexpr int kUnitsMm = 3;
inline constexpr int kUnitsMicron = 4;
inline constexpr int kNoUnits = -1;

inline constexpr double kMillimetresPerInch = 25.4;

// The current display-units code lives in the settings record; the settings
// code binds its field here. Null binds the built-in default (inch).
void BindDisplayUnits(const std::int8_t* field);
int DisplayUnits();

// "inch", "mil", "cm", "mm", "micron"; empty for any other code.
std::string_view UnitsName(int code);
std::string_view CurrentUnitsName();
// "inches", "mils", "cm", "mm", "micron": area units and typed unit words.
std::span<const std::string_view> UnitWords();
std::string_view UnitWord(int code);

// The value in `from` units times this is the value in `to` units; 0 for an
// invalid code.
double UnitConversionFactor(int from, int to);
// Database units in one unit of the code; 0 for an invalid code.
double UnitsToDatabaseFactor(int code);
int CoordinateDecimals(int code);
// a and b are unit-system flags (nonzero = metric).
double InchMetricFactor(int a, int b);
double MetricToDatabaseD(double x);
double ImperialToDatabaseD(double x);
double DatabaseToImperialD(double x);
std::int32_t ImperialToDatabase(std::int32_t n);

std::int32_t MilsToDbUnits(double mils);

// Makes the database metric for the metric codes and sets the factors and
// decimals of the code; returns the decimals. The code itself is the caller's.
int SetDisplayUnits(int code);
double UnitsPerMil();
double UnitsPerDisplayUnit();
int DisplayDecimals();

} // namespace kv
