#include "geometry/measures/distances.hpp"
#include "geometry/primitives/coordinate_range.hpp"
#include "geometry/primitives/exact.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/range_checks.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kv {

namespace {

void MakeStraight(lPOLY_EDGE& edge) {
    edge.flags &= ~19U;
    edge.centre = ORIGIN;
    edge.radius = 0;
    edge.mask = 0;
}

// The exact centre of the circle through three points, relative to the
// first; false when they are collinear.
bool CircumcentreOffset(lPOINT first, lPOINT through, lPOINT last, long double& x, long double& y) {
    const std::int64_t bx = std::int64_t{through.x} - first.x;
    const std::int64_t by = std::int64_t{through.y} - first.y;
    const std::int64_t cx = std::int64_t{last.x} - first.x;
    const std::int64_t cy = std::int64_t{last.y} - first.y;
    const Wide d = 2 * Cross(bx, by, cx, cy);
    if (d == 0) {
        return false;
    }
    const Wide b2 = Dot(bx, by, bx, by);
    const Wide c2 = Dot(cx, cy, cx, cy);
    const auto quotient = [d](Wide n) {
        return static_cast<long double>(n) / static_cast<long double>(d);
    };
    x = quotient(b2 * cy - c2 * by);
    y = quotient(c2 * bx - b2 * cx);
    return true;
}

// Of the lattice points around the exact centre from which the ends round at
// most a unit apart, to a radius of at least one unit, not on the through
// point, the one nearest the exact centre. The rounded centre when there is
// none.
lPOINT LatticeCentre(lPOINT first, lPOINT through, lPOINT last, long double x, long double y) {
    const long double fx = std::floor(x);
    const long double fy = std::floor(y);
    lPOINT best = RoundPoint({static_cast<double>(first.x + x), static_cast<double>(first.y + y)});
    long double bestOffset = -1;
    for (int i = -2; i <= 3; ++i) {
        for (int j = -2; j <= 3; ++j) {
            const long double ox = fx + i;
            const long double oy = fy + j;
            const long double offset = (ox - x) * (ox - x) + (oy - y) * (oy - y);
            if (bestOffset >= 0 && offset >= bestOffset) {
                continue;
            }
            const lPOINT c{static_cast<std::int32_t>(first.x + static_cast<std::int64_t>(ox)),
                           static_cast<std::int32_t>(first.y + static_cast<std::int64_t>(oy))};
            const std::uint32_t rs = c.DistanceTo(first.x, first.y);
            const std::uint32_t re = c.DistanceTo(last.x, last.y);
            if (rs == 0 || re == 0 || c == through || std::max(rs, re) - std::min(rs, re) > 1) {
                continue;
            }
            best = c;
            bestOffset = offset;
        }
    }
    return best;
}

} // namespace

lPOLY_EDGE::lPOLY_EDGE(lPOINT first, lPOINT through, lPOINT last)
    : lARC{first, last, ORIGIN, 0, 0}, flags(0) {
    bool ccw = false;
    if (!(first == last)) {
        long double x = 0;
        long double y = 0;
        if (!CircumcentreOffset(first, through, last, x, y) ||
            !(std::fabs(first.x + x) < 1.5e9L && std::fabs(first.y + y) < 1.5e9L)) {
            MakeStraight(*this);
            return;
        }
        centre = LatticeCentre(first, through, last, x, y);
        MakeRelative();
        if (!IsValidPoint(centre) || !IsStorablePoint(start) || !IsStorablePoint(end)) {
            start = first;
            end = last;
            MakeStraight(*this);
            return;
        }
        const lPOINT t = through - centre;
        ccw = Cross(start, end) > 0;
        if ((Cross(start, t) > 0) != ccw || (Cross(t, end) > 0) != ccw) {
            ccw = !ccw;
        }
    } else {
        if (through == first) {
            MakeStraight(*this);
            return;
        }
        centre = kv::MidPoint(first, through);
        // Points a unit apart have their midpoint rounded onto one of them;
        // the circle then stands on the through point.
        if (centre == first) {
            centre = through;
        }
        MakeRelative();
        mask = kFullCircleMask;
        ccw = Cross(start, through - centre) > 0;
    }
    flags = EF_ARC | (ccw ? EF_CCW : 0U);
    if (IsFullCircle() || EndLengthGap() > 1) {
        InitArc(ccw);
    } else {
        // The lattice centre already holds the ends within rounding; the
        // fit's bisector step, in doubles, could only move it off the points.
        if (ccw) {
            std::swap(start, end);
        }
        radius = std::max(PointLength(start), PointLength(end));
        ComputeQuadrantMask();
        if (ccw) {
            mask = static_cast<std::uint8_t>(mask | kTwinMaskBit);
        }
    }
    if (ccw) {
        std::swap(start, end);
    }
}

bool lPOLY_EDGE::Refit() {
    const bool moved = InitArc((flags & 18U) == EF_CCW);
    if ((flags & 18U) == EF_CCW) {
        std::swap(start, end);
    }
    return moved;
}

void lPOLY_EDGE::SetEndPoint(int which, lPOINT p) {
    if (!IsArc()) {
        (which == 0 ? start : end) = p;
        return;
    }
    const lPOINT relative = p - centre;
    if (!IsFullCircle()) {
        const bool other = IsStoredSwapped();
        ((which == 0) != other ? start : end) = relative;
        if (start == end) {
            ArcToChord();
            radius = 0;
            mask = 0;
            return;
        }
        Refit();
    } else if (!(relative == start)) {
        (which == 0 ? start : end) = relative;
        Refit();
    }
    if (IsStoredSwapped()) {
        mask = static_cast<std::uint8_t>(mask | kTwinMaskBit);
    }
}

void lPOLY_EDGE::MoveEndOnCircle(int which, lPOINT p) {
    const bool swapped = IsStoredSwapped();
    ((which == 0) != swapped ? start : end) = p - centre;
    lARC clockwise = *this;
    if ((flags & 18U) == EF_CCW) {
        std::swap(clockwise.start, clockwise.end);
    }
    clockwise.ComputeQuadrantMask();
    mask = clockwise.mask;
    if ((flags & EF_CCW) != 0) {
        mask = static_cast<std::uint8_t>(mask | kTwinMaskBit);
    }
}

} // namespace kv
