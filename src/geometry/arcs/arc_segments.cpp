/*
 * Takes absolute points, measures the radius and angles about the centre, unwraps the sweep into
 * the requested direction and emits rounded points at equal angles.
 */
#include "geometry/arcs/arc_segments.hpp"

#include "foundation/numbers/numeric.hpp"

#include <cmath>
#include <numbers>

namespace kv {

void SegmentArc(lPOINT start, lPOINT end, lPOINT centre, bool counterClockwise,
                double maxStepDegrees, std::vector<lPOINT>& out) {
    const double sx = static_cast<double>(start.x) - centre.x;
    const double sy = static_cast<double>(start.y) - centre.y;
    const double ex = static_cast<double>(end.x) - centre.x;
    const double ey = static_cast<double>(end.y) - centre.y;
    const double radius = std::hypot(sx, sy);
    const double a0 = std::atan2(sy, sx);
    double sweep = std::atan2(ey, ex) - a0;
    const double turn = 2 * std::numbers::pi;
    if (counterClockwise) {
        // Including zero here turns coincident ends into a full turn.
        while (sweep <= 0) {
            sweep += turn;
        }
    } else {
        while (sweep >= 0) {
            sweep -= turn;
        }
    }
    const double maxStep = maxStepDegrees * std::numbers::pi / 180.0;
    // A 90 degree sweep at 30 degrees gives 3 steps; the small allowance keeps floating-point
    // noise from making it 4. maxStepDegrees must be positive.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / maxStep - 1e-9)));
    for (int i = 1; i < steps; ++i) {
        const double a = a0 + sweep * i / steps;
        out.push_back({RoundToInt(centre.x + radius * std::cos(a)),
                       RoundToInt(centre.y + radius * std::sin(a))});
    }
    out.push_back(end);
}

} // namespace kv
