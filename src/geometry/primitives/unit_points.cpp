/*
 * Scales a point to database units and returns it only if both rounded coordinates fit an int32
 * and pass IsValidPoint.
 */
#include "geometry/primitives/unit_points.hpp"

#include "foundation/numbers/units.hpp"
#include "geometry/primitives/range_checks.hpp"

#include <cmath>

namespace kv {

std::optional<lPOINT> DoublePointToDatabase(DPOINT point, int units) {
    const double f = UnitsToDatabaseFactor(units);
    const double x = std::round(point.x * f);
    const double y = std::round(point.y * f);
    constexpr double kLimit = 2147483647.0;
    // Written as a negated test so that NaN fails too; converting an out-of-range double to int32
    // would be undefined.
    if (!(std::abs(x) < kLimit && std::abs(y) < kLimit)) {
        return std::nullopt;
    }
    const lPOINT p{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
    if (!IsValidPoint(p)) {
        return std::nullopt;
    }
    return p;
}

} // namespace kv
