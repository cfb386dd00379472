#pragma once

#include "foundation/numbers/numeric.hpp"
#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace kv {

// A coordinate a polygon word may hold: never the no-point and arc marker
// 0x7FFFFFFF, never a value that only saturation produced.
inline bool IsStorableCoordinate(std::int64_t v) {
    return v > std::numeric_limits<std::int32_t>::min() && v < kNoCoordinate;
}

inline bool IsStorablePoint(lPOINT p) {
    return IsStorableCoordinate(p.x) && IsStorableCoordinate(p.y);
}

// A transform or construction whose result has no storable coordinates; the
// operand is left as it was. Derived from std::runtime_error so that the
// guards that take system errors take it too.
class CoordinateRangeError : public std::runtime_error {
public:
    CoordinateRangeError() : std::runtime_error("The result lies outside the coordinate range.") {}
};

} // namespace kv
