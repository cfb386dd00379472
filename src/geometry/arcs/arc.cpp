/*
 * Works out the basic measures of a clockwise arc: quadrant mask, radius, bounding box and sweep.
 * They take ends relative to the centre, and nothing in the arc tells which form it is in, so a
 * MakeAbsolute must be undone by one MakeRelative before they are called. The mask must be current
 * before BBox, Sweep or IsMoreThanHalfTurn, which read it.
 */
#include "geometry/arcs/arc.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/primitives/exact.hpp"

#include <algorithm>
#include <cmath>

namespace kv {

lARC lARC::SetCircle(lPOINT centre, std::int32_t r) {
    const std::int32_t radius = SaturatedAbs(r);
    return {{radius, 0}, {radius, 0}, centre, radius, kFullCircleMask};
}

void lARC::MakeAbsolute() {
    start = start + centre;
    end = end + centre;
}

void lARC::MakeRelative() {
    start = start - centre;
    end = end - centre;
}

void lARC::ComputeQuadrantMask() {
    // Starting from zero also drops the full-circle mark and the twin bit, which callers have to
    // set again.
    mask = 0;
    const int qs = QuadrantOfVector(start);
    const int qe = QuadrantOfVectorEnd(end);
    const Wide cross = Cross(start, end);
    if (qs == qe) {
        // With both ends in one quadrant the arc passes either no axis point or all four; a
        // positive cross product means the long way round.
        mask = cross > 0 ? 15 : 0;
        return;
    }
    int steps = 0;
    for (int q = qs; q != qe; q = (q + 1) % 4) {
        mask = static_cast<std::uint8_t>(mask | (1U << q));
        ++steps;
    }
    if (steps >= 3 && cross == 0) {
        mask = 0;
    }
}

void lARC::SetRadiusFromEnds() {
    radius = std::max(PointLength(end), PointLength(start));
}

lRECT lARC::BBox() const {
    lRECT box = kEmptyRect;
    if ((mask & 15) == 15) {
        const std::int32_t minusR = SaturatedNegation(radius);
        box = {minusR, minusR, radius, radius};
    } else {
        box.IncludePoint(start.x, start.y);
        box.IncludePoint(end.x, end.y);
        for (int q = 0; q < 4; ++q) {
            if ((mask & (1U << q)) != 0) {
                const lPOINT axis = AxisPoint(q, radius);
                box.IncludePoint(axis.x, axis.y);
            }
        }
    }
    return box.Translated(centre);
}

double lARC::Sweep() const {
    if ((mask & kFullCircleMask) == kFullCircleMask) {
        return kTwoPi;
    }
    double a = std::atan2(start.y, start.x);
    double b = std::atan2(end.y, end.x);
    if (a < 0) {
        a += kTwoPi;
    }
    if (b < 0) {
        b += kTwoPi;
    }
    // Angles fall along a clockwise arc, so from (5, 0) to (0, 5) the sweep is 0 + 2 pi - pi / 2,
    // three quarters of a turn.
    const double sweep = (b > a ? a + kTwoPi : a) - b;
    return sweep >= kTwoPi ? 0 : sweep;
}

bool lARC::IsMoreThanHalfTurn() const {
    return (mask & kFullCircleMask) == kFullCircleMask || Cross(start, end) > 0;
}

bool lARC::Equals(const lARC& other) const {
    return centre == other.centre && start == other.start && end == other.end;
}

} // namespace kv
