/*
 * Rounds a double to the nearest int, halves away from zero, with NaN giving 0 and out-of-range
 * values the nearer int limit.
 */
#include "foundation/numeric.hpp"

#include <climits>
#include <cmath>

int RoundToInt(double v) {
    // Out-of-range values saturate instead of overflowing the conversion.
    if (std::isnan(v)) {
        return 0;
    }
    const double rounded = v >= 0 ? v + 0.5 : v - 0.5;
    if (rounded >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (rounded <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(rounded);
}
