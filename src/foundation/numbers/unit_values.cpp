/*
 * Holds lengths, areas and points together with the unit they are given in, and converts them to
 * and from database units. Parsing is left to the unit-word functions, and the conversions use the
 * factor of the stored unit. Construction from text and the setters read the display unit at the
 * time of the call; changing it later leaves the stored value and code alone but can alter what
 * DIM_UNITS::Format and InUnits give.
 */
#include "foundation/numbers/unit_values.hpp"

#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/number_texts.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/unit_words.hpp"
#include "foundation/numbers/units.hpp"

#include <algorithm>
#include <limits>

namespace kv {

namespace {

int Code(std::uint32_t units) {
    // Compared as unsigned, a code of -1 is 4294967295 and comes out as kNoUnits, like other codes
    // above kUnitsMicron.
    return units <= static_cast<std::uint32_t>(kUnitsMicron) ? static_cast<int>(units) : kNoUnits;
}

int DisplayRoundingDecimals(int code, double m) {
    switch (code) {
    case kUnitsInch:
    case kUnitsCm:
        return m > 1 ? 1 : m >= 0.001 ? 3 : 6;
    case kUnitsMil:
        return m >= 1 ? 1 : 3;
    case kUnitsMm:
        return m > 10 ? 1 : m >= 0.01 ? 2 : 5;
    case kUnitsMicron:
        return m >= 1 ? 2 : 3;
    default:
        return 0;
    }
}

} // namespace

DIM_UNITS::DIM_UNITS(std::string_view text) : DIM_UNITS(ParseDimText(text, DisplayUnits())) {}

void DIM_UNITS::Set(double x) {
    value = x;
    units = DisplayUnits();
}

void DIM_UNITS::SetFromDatabase(std::int32_t n) {
    value = n / UnitsPerDisplayUnit();
    units = DisplayUnits();
}

std::string DIM_UNITS::Format() const {
    return FormatDimUnlessUnit(*this, DisplayUnits());
}

double DIM_UNITS::InUnits() const {
    return ValueInUnits(*this, DisplayUnits());
}

std::int32_t DIM_UNITS::ToDatabase() const {
    return units == kNoUnits ? kNoCoordinate : RoundToInt(value * UnitsToDatabaseFactor(units));
}

std::int32_t DIM_UNITS::ToDatabaseSize() const {
    // A negative value is caught before the conversion; one too large still comes back as
    // kNoCoordinate from ToDatabase.
    return units == kNoUnits || value < 0 ? -1 : ToDatabase();
}

double DIM_UNITS::InDatabaseSystem() const {
    // Relies on the order of the unit codes: kUnitsCm and those above it count as metric.
    const bool metricUnit = units >= kUnitsCm;
    if (metricUnit == MetricDatabase()) {
        return value;
    }
    // Only the returned number moves and units keeps its code: 2 inches give 5.08 in a metric
    // database.
    return MetricDatabase() ? value * 2.54 : value / 2.54;
}

std::int32_t ToDatabaseBySystem(const DIM_UNITS& imperial, const DIM_UNITS& metric) {
    return MetricDatabase() ? metric.ToDatabase() : imperial.ToDatabase();
}

AREA_UNITS::AREA_UNITS(std::string_view text) : AREA_UNITS(ParseAreaText(text, DisplayUnits())) {}

std::string AREA_UNITS::Format() const {
    return FormatAreaUnlessUnit(*this, DisplayUnits());
}

double AREA_UNITS::ToDatabase() const {
    if (units == kNoUnits) {
        return std::numeric_limits<double>::infinity();
    }
    const double f = UnitsToDatabaseFactor(units);
    // An area takes the factor once for each side: with a factor of 10, 3 square units give 10 *
    // (3 * 10) = 300.
    return f * (value * f);
}

DIM_OR_PERCENT::DIM_OR_PERCENT(std::string_view text)
    : DIM_OR_PERCENT(ParseDimOrPercentText(text, DisplayUnits())) {}

std::string DIM_OR_PERCENT::Format() const {
    return FormatDimOrPercent(*this);
}

std::int32_t DIM_OR_PERCENT::ToDatabase(std::int32_t reference) const {
    // Percentages are tested first because parsing leaves their units at -1, which the last line
    // would turn into kNoCoordinate. 12.5 percent of 200 gives 2500 / 100 = 25.
    if (isPercent) {
        return RoundToInt(reference * percent / 100);
    }
    return units == kNoUnits ? kNoCoordinate : RoundToInt(value * UnitsToDatabaseFactor(units));
}

POINT_UNITS::POINT_UNITS(std::int32_t dbX, std::int32_t dbY, std::uint32_t code) : units(code) {
    const double f = UnitsToDatabaseFactor(Code(code));
    x = dbX / f;
    y = dbY / f;
}

std::string POINT_UNITS::Format(std::string_view separator) const {
    const int decimals = CoordinateDecimals(Code(units));
    std::string text = FormatNumberTrimmed(x, decimals);
    text += separator;
    text += FormatNumberTrimmed(y, decimals);
    if (x != 0 || y != 0) {
        text += UnitsName(Code(units));
    }
    return text;
}

POINT_UNITS POINT_UNITS::ConvertedTo(std::uint32_t code) const {
    if (code == units) {
        return *this;
    }
    POINT_UNITS converted = *this;
    const double f = UnitConversionFactor(Code(units), Code(code));
    converted.x = x * f;
    converted.y = y * f;
    converted.units = code;
    return converted;
}

void POINT_UNITS::RoundForDisplay() {
    const int code = Code(units);
    // One number of decimals serves both coordinates. For 5.1236 and 20 mm it is 2, raised to 3 at
    // a factor of 1000, so x becomes 5.124.
    int decimals = DisplayRoundingDecimals(code, std::min(x, y));
    if (ResolutionFactor() == 1000) {
        ++decimals;
    }
    x = RoundToDecimals(x, decimals);
    y = RoundToDecimals(y, decimals);
}

} // namespace kv
