#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// Values as the user typed them, with their display-units code (-1 for none).

struct DIM_UNITS {
    double value = 0;
    std::int32_t units = -1;

    DIM_UNITS() = default;
    DIM_UNITS(double v, std::int32_t code) : value(v), units(code) {}
    // A number and an optional unit word; the current units when none is given.
    explicit DIM_UNITS(std::string_view text);

    void Set(double x);
    void SetFromDatabase(std::int32_t n);
    // The unit name is written only when it is not the current one.
    std::string Format() const;
    double InUnits() const;
    // kNoCoordinate without units.
    std::int32_t ToDatabase() const;
    // -1 without units or for a negative value.
    std::int32_t ToDatabaseSize() const;
    // The value moved into the database's unit system (inch-based or metric).
    double InDatabaseSystem() const;
};

// The second length in a metric database, else the first, in database units.
std::int32_t ToDatabaseBySystem(const DIM_UNITS& imperial, const DIM_UNITS& metric);

struct AREA_UNITS {
    double value = 0; // in square units
    std::int32_t units = -1;

    AREA_UNITS() = default;
    AREA_UNITS(double v, std::int32_t code) : value(v), units(code) {}
    explicit AREA_UNITS(std::string_view text);

    std::string Format() const;
    // Square database units, unrounded; +infinity without units.
    double ToDatabase() const;
};

struct DIM_OR_PERCENT {
    double value = 0;
    std::int32_t units = -1;
    double percent = 0;
    bool isPercent = false;

    DIM_OR_PERCENT() = default;
    // A text with a '%' anywhere is a percentage.
    explicit DIM_OR_PERCENT(std::string_view text);

    std::string Format() const;
    // A percentage is of the reference length.
    std::int32_t ToDatabase(std::int32_t reference) const;
};

struct lPOINT;

struct POINT_UNITS {
    double x = 0;
    double y = 0;
    std::uint32_t units = 0;

    POINT_UNITS() = default;
    // From database units.
    POINT_UNITS(std::int32_t dbX, std::int32_t dbY, std::uint32_t code);

    // x, separator, y, then the unit name unless both are 0.
    std::string Format(std::string_view separator) const;
    POINT_UNITS ConvertedTo(std::uint32_t code) const;
    // Defined with the geometry types, in kv_geometry.
    lPOINT ToDatabase() const;
    // Rounds to the decimals that the unit and the size of the smaller
    // coordinate call for.
    void RoundForDisplay();
};

} // namespace kv
