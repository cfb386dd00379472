/*
 * Derives digit counts, rounding grids and message texts from the current resolution factor. Only
 * a factor of 1000 counts as the fine resolution; other values take the coarse branch. The texts
 * also depend on whether the database is metric, while the range checks depend on neither.
 */
#include "foundation/numbers/resolution.hpp"

#include "foundation/numbers/database_units.hpp"

#include <algorithm>

namespace kv {

bool IsResolution1nm() {
    return ResolutionFactor() == 1000;
}
void SetResolution1nm() {
    SetResolutionFactor(1000);
}
void SetResolution10nm() {
    SetResolutionFactor(100);
}

int DatabaseResolutionDigits() {
    return IsResolution1nm() ? 7 : 6;
}

std::int32_t RoundingGrid(int decimals) {
    std::int32_t grid = 1;
    // At 7 digits, 2 decimals leave three rounds and a grid of 1000; at 6 digits, 4 decimals leave
    // none and the grid stays 1.
    for (int i = DatabaseResolutionDigits() - 2 - decimals; i > 0; --i) {
        grid *= 10;
    }
    return grid;
}

std::string_view CoordinateExtentText() {
    if (IsResolution1nm()) {
        return MetricDatabase() ? "1 meter" : "100 inches";
    }
    return MetricDatabase() ? "10 meters" : "1000 inches";
}

std::string_view ResolutionText() {
    return ResolutionTextFor(IsResolution1nm() ? 1000 : 100);
}

std::string_view ResolutionTextFor(int factor) {
    if (factor == 1000) {
        return MetricDatabase() ? "nanometer" : "0.1 microinch";
    }
    return MetricDatabase() ? "10 nanometer" : "1 microinch";
}

bool IsValidCoordinateValue(std::int32_t v) {
    return v >= -kMaxCoordinate && v <= kMaxCoordinate;
}
bool IsValidLength(std::int32_t v) {
    return v >= 1 && v <= kMaxCoordinate;
}
bool IsValidDimension(std::uint32_t v) {
    return v <= static_cast<std::uint32_t>(kMaxCoordinate);
}

std::int32_t ClampToCoordinateRange(std::int64_t v) {
    // The limit is applied in 64 bits, before the narrowing, so a sum beyond int32_t is cut to the
    // range instead of wrapping.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -kMaxCoordinate, kMaxCoordinate));
}

} // namespace kv
