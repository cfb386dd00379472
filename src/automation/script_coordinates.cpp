#include "automation/script_coordinates.hpp"

#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/units.hpp"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

std::optional<std::int32_t> UserLengthToUnits(double value) {
    const double units = value * UnitsPerDisplayUnit();
    if (!std::isfinite(units) || std::fabs(units) > kMaxCoordinate) {
        return std::nullopt;
    }
    return RoundToInt(units);
}

} // namespace

std::optional<lPOINT> UserXYToPoint(double x, double y) {
    const auto ux = UserLengthToUnits(x);
    const auto uy = UserLengthToUnits(y);
    if (!ux || !uy) {
        return std::nullopt;
    }
    return lPOINT{*ux, *uy};
}

std::optional<lRECT> UserBoxToRect(double x0, double y0, double x1, double y1) {
    const auto a = UserXYToPoint(x0, y0);
    const auto b = UserXYToPoint(x1, y1);
    if (!a || !b) {
        return std::nullopt;
    }
    return lRECT{std::min(a->x, b->x), std::min(a->y, b->y), std::max(a->x, b->x),
                 std::max(a->y, b->y)};
}

std::optional<lPOINT> UserVectorToPoint(double dx, double dy) {
    return UserXYToPoint(dx, dy);
}

} // namespace kv
