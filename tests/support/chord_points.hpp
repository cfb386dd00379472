#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/records/poly_record.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv {

// The polygon's vertices with each arc replaced by chords that stay within
// max(deviation, radius * relativeDeviation) of it, for reference geometry
// libraries that know no arcs. The ring is not closed.
inline std::vector<DPOINT> ChordPoints(const lPOLY& poly, double deviation,
                                       double relativeDeviation = 0.0) {
    std::vector<DPOINT> ring;
    std::int32_t index = 0;
    do {
        const lPOLY_EDGE e = poly.GetEdgeUnnormalized(index);
        const lPOINT s = e.StartPoint();
        ring.push_back({static_cast<double>(s.x), static_cast<double>(s.y)});
        if (e.IsArc()) {
            const double r = std::hypot(static_cast<double>(s.x) - e.centre.x,
                                        static_cast<double>(s.y) - e.centre.y);
            const double sagitta = std::max(deviation, r * relativeDeviation);
            const double sweep = e.Sweep();
            const double step = 2.0 * std::acos(std::max(0.0, 1.0 - sagitta / std::max(r, 1.0)));
            const int n = std::max(1, static_cast<int>(std::ceil(sweep / std::max(step, 1e-6))));
            const double a0 = std::atan2(s.y - e.centre.y, s.x - e.centre.x);
            const double dir = (e.flags & EF_CCW) != 0 ? 1.0 : -1.0;
            for (int k = 1; k < n; ++k) {
                const double a = a0 + dir * sweep * k / n;
                ring.push_back({e.centre.x + r * std::cos(a), e.centre.y + r * std::sin(a)});
            }
        }
        index = poly.NextVertex(index);
    } while (index != 0);
    return ring;
}

} // namespace kv
