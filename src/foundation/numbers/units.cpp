/*
 * Converts lengths between the five display units and database units. With factor r, a metric
 * database has r units per micron and an imperial one r units per tenth of a mil, so a crossing
 * between the two systems brings in 2.54. One static DisplayState holds the pointer to the bound
 * units code and the factors and decimals cached by SetDisplayUnits. UnitsPerMil and
 * UnitsPerDisplayUnit, and so MilsToDbUnits, give 0 until SetDisplayUnits has run, whereas
 * UnitsToDatabaseFactor works from the current resolution on each call.
 */
#include "foundation/numbers/units.hpp"

#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"

#include <array>
#include <cmath>

namespace kv {

namespace {

constexpr double kCmPerInch = 2.54;

constexpr std::array<std::string_view, 5> kUnitNames = {"inch", "mil", "cm", "mm", "micron"};
constexpr std::array<std::string_view, 5> kUnitWords = {"inches", "mils", "cm", "mm", "micron"};

// Row: unit of the value; column: wanted unit.
constexpr double kConversion[5][5] = {
    {1, 1000, 2.54, 25.4, 25400},
    {0.001, 1, 0.00254, 0.0254, 25.4},
    {0.39370078740157477, 393.7007874015748, 1, 10, 10000},
    {0.03937007874015748, 39.37007874015748, 0.1, 1, 1000},
    {0.00003937007874015748, 0.03937007874015748, 0.0001, 0.001, 1},
};

// Guards every table lookup by code; kNoUnits (-1) fails here instead of indexing before the
// arrays.
bool IsValidCode(int code) {
    return code >= kUnitsInch && code <= kUnitsMicron;
}

struct DisplayState {
    std::int8_t defaultCode = kUnitsInch;
    // Points into its own object until a field is bound, so the state must be used by reference: a
    // copy would still point at the first object's defaultCode.
    const std::int8_t* code = &defaultCode;
    double unitsPerMil = 0;
    double unitsPerDisplayUnit = 0;
    int displayDecimals = 6;
};

DisplayState& DisplayData() {
    static DisplayState state;
    return state;
}

double Resolution() {
    return static_cast<double>(ResolutionFactor());
}

} // namespace

// Keeps the pointer, not the value: a later change of the field is seen without binding again, and
// the field must outlive its use here.
void BindDisplayUnits(const std::int8_t* field) {
    DisplayData().code = field != nullptr ? field : &DisplayData().defaultCode;
}

int DisplayUnits() {
    return *DisplayData().code;
}

std::string_view UnitsName(int code) {
    return IsValidCode(code) ? kUnitNames[static_cast<std::size_t>(code)] : std::string_view();
}

std::string_view CurrentUnitsName() {
    return UnitsName(DisplayUnits());
}

std::span<const std::string_view> UnitWords() {
    return kUnitWords;
}

std::string_view UnitWord(int code) {
    return IsValidCode(code) ? kUnitWords[static_cast<std::size_t>(code)] : std::string_view();
}

double UnitConversionFactor(int from, int to) {
    if (!IsValidCode(from) || !IsValidCode(to)) {
        return 0.0;
    }
    // The row is the source unit: from mil to micron is kConversion[1][4] = 25.4, so 2 mil give
    // 50.8 micron.
    return kConversion[from][to];
}

double UnitsToDatabaseFactor(int code) {
    const double r = Resolution();
    const bool metric = MetricDatabase();
    switch (code) {
    case kUnitsInch:
        return metric ? r * 10000 * kCmPerInch : r * 10000;
    case kUnitsMil:
        return metric ? r * 10 * kCmPerInch : r * 10;
    case kUnitsCm:
        return metric ? r * 10000 : r * 10000 / kCmPerInch;
    case kUnitsMm:
        return metric ? r * 1000 : r * 1000 / kCmPerInch;
    case kUnitsMicron:
        return metric ? r : r / kCmPerInch;
    default:
        return 0.0;
    }
}

int CoordinateDecimals(int code) {
    const int extra = ResolutionFactor() == 1000 ? 1 : 0;
    switch (code) {
    case kUnitsMil:
        return 3 + extra;
    case kUnitsMm:
        return 5 + extra;
    case kUnitsMicron:
        return 2 + extra;
    default:
        return 6 + extra;
    }
}

double InchMetricFactor(int a, int b) {
    const bool metric = MetricDatabase();
    if ((b != 0) == metric) {
        // When b already matches the database, a plays no part. Otherwise, for a metric database
        // and b = 0, a = 1 gives 1/2.54 and a = 0 gives 2.54.
        return 1.0;
    }
    return (a != 0) == metric ? 1 / kCmPerInch : kCmPerInch;
}

double MetricToDatabaseD(double x) {
    return MetricDatabase() ? x : x / kCmPerInch;
}

double ImperialToDatabaseD(double x) {
    return MetricDatabase() ? x * kCmPerInch : x;
}

double DatabaseToImperialD(double x) {
    return MetricDatabase() ? x / kCmPerInch : x;
}

std::int32_t ImperialToDatabase(std::int32_t n) {
    return MetricDatabase() ? RoundToInt(n * kCmPerInch) : n;
}

std::int32_t MilsToDbUnits(double mils) {
    return RoundToInt(mils * UnitsPerMil());
}

int SetDisplayUnits(int code) {
    const bool metric = code >= kUnitsCm;
    SetMetricDatabase(metric);
    const double r = Resolution();
    DisplayState& state = DisplayData();
    // The database was just switched to the system of the code, so only this factor needs 2.54. In
    // mm with r = 1, a mil is 25.4 units and a millimetre is 1000.
    state.unitsPerMil = metric ? r * 10 * kCmPerInch : r * 10;
    switch (code) {
    case kUnitsMil:
        state.unitsPerDisplayUnit = r * 10;
        break;
    case kUnitsMm:
        state.unitsPerDisplayUnit = r * 1000;
        break;
    case kUnitsMicron:
        state.unitsPerDisplayUnit = r;
        break;
    default:
        state.unitsPerDisplayUnit = r * 10000;
        break;
    }
    state.displayDecimals = CoordinateDecimals(code);
    return state.displayDecimals;
}

double UnitsPerMil() {
    return DisplayData().unitsPerMil;
}

double UnitsPerDisplayUnit() {
    return DisplayData().unitsPerDisplayUnit;
}

int DisplayDecimals() {
    return DisplayData().displayDecimals;
}

} // namespace kv
