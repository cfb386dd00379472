/*
 * Finds points on a clockwise arc and moves, scales, turns, lengthens or stretches it. The ends
 * are stored relative to the centre, so operations that map drawing points go through MakeAbsolute
 * and back through MakeRelative. Whatever changes the ends must also bring the radius and quadrant
 * mask back in line with them, here or in the caller.
 */
#include "geometry/arcs/arc.hpp"
#include "geometry/primitives/exact.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/point_transforms.hpp"
#include "geometry/primitives/range_checks.hpp"
#include "geometry/primitives/rotations.hpp"

#include <cmath>
#include <utility>

namespace kv {

namespace {

// The clockwise angle from the start to the end, in (-2 pi, 0].
double ClockwiseTurn(lPOINT from, lPOINT to, double& fromAngle) {
    fromAngle = std::atan2(from.y, from.x);
    const double d = std::atan2(to.y, to.x) - fromAngle;
    // Equal directions give a full turn of -2 pi, not zero.
    return d >= 0 ? d - kTwoPi : d;
}

lPOINT AtAngle(double angle, double length) {
    return RoundPoint({length * std::cos(angle), length * std::sin(angle)});
}

} // namespace

DPOINT lARC::PointAtRelative(double u) const {
    double a = 0;
    const double d = ClockwiseTurn(start, end, a);
    // The ends' lengths may differ by rounding, so each half of the arc uses its nearer end's
    // length, and u = 0 and u = 1 land on the ends themselves.
    const double r = AxisExactLength(u < 0.5 ? start : end);
    return {r * std::cos(a + d * u), r * std::sin(a + d * u)};
}

DPOINT lARC::PointAt(double u) const {
    const DPOINT p = PointAtRelative(u);
    return {p.x + centre.x, p.y + centre.y};
}

lPOINT lARC::MidPoint() const {
    if ((mask & kFullCircleMask) == kFullCircleMask) {
        return centre - start;
    }
    // With no axis point passed, the arc is shorter than a quarter turn, so the sum of its ends
    // points at its middle. On longer arcs that sum could vanish or point the wrong way, hence the
    // angles below.
    if ((mask & 15U) == 0) {
        DPOINT sum{static_cast<double>(start.x) + end.x, static_cast<double>(start.y) + end.y};
        ScaleVectorD(sum, radius);
        return RoundPoint(sum) + centre;
    }
    double a = 0;
    const double d = ClockwiseTurn(start, end, a);
    return AtAngle(a + d / 2, AxisExactLength(end)) + centre;
}

void lARC::Scale(double factor) {
    const auto scaled = [factor](lPOINT p) { return RoundPoint({p.x * factor, p.y * factor}); };
    centre = scaled(centre);
    start = scaled(start);
    end = scaled(end);
    // The ends were rounded separately, so the radius is read back from them, not scaled.
    SetRadiusFromEnds();
}

// Sets neither the radius nor the mask; lPOLY_EDGE::Transform refits the arc after this call.
void lARC::Transform() {
    MakeAbsolute();
    start.Transform();
    end.Transform();
    centre.Transform();
    MakeRelative();
}

void lARC::RotateQuarterTurns(int n) {
    const LPointTurn turn = QuarterTurnFunction(n);
    if (turn == nullptr) {
        return;
    }
    MakeAbsolute();
    turn(start);
    turn(end);
    turn(centre);
    MakeRelative();
    // A full circle's coincident ends would recompute to an empty mask.
    if ((mask & kFullCircleMask) != kFullCircleMask) {
        ComputeQuadrantMask();
    }
    SetRadiusFromEnds();
}

bool lARC::Lengthen(double length) {
    // Half the added turn goes to each end: radius 100 and length 100 give 1 radian, so each end
    // moves half a radian outward. A negative length shortens, and one that would use up the whole
    // sweep is refused with the arc unchanged.
    const double turn = length / radius;
    const double sweep = Sweep() + turn;
    if (sweep <= 0) {
        return false;
    }
    if (sweep < kTwoPi) {
        const lPOINT newStart = AtAngle(std::atan2(start.y, start.x) + turn / 2, radius);
        const lPOINT newEnd = AtAngle(std::atan2(end.y, end.x) - turn / 2, radius);
        if (!(newStart == newEnd)) {
            start = newStart;
            end = newEnd;
            ComputeQuadrantMask();
            return true;
        }
    }
    *this = SetCircle(centre, radius);
    return true;
}

bool lARC::StretchEnd(bool moveEnd, lPOINT by) {
    if (by == ORIGIN) {
        return true;
    }
    if ((mask & kFullCircleMask) == kFullCircleMask) {
        centre = centre + by;
        return true;
    }
    lARC copy = *this;
    if (!moveEnd) {
        std::swap(copy.start, copy.end);
    }
    const double cx = static_cast<double>(copy.end.x) - copy.start.x;
    const double cy = static_cast<double>(copy.end.y) - copy.start.y;
    const double movedX = cx + by.x;
    const double movedY = cy + by.y;
    const double norm = cx * cx + cy * cy;
    if (norm == 0) {
        return false;
    }
    // The new chord divided by the old one as complex numbers, so it holds both a rotation and a
    // scale. Chord (10, 0) moved by (0, 10) gives sine 1 and cosine 1: 45 degrees, and longer by
    // the square root of 2. Applied to the centre's offset, it keeps the arc's shape while the
    // other end stays fixed.
    const SIN_COS similarity{(cx * movedY - cy * movedX) / norm,
                             (cx * movedX + cy * movedY) / norm};
    lPOINT turned = copy.start;
    turned.RotateSinCos(similarity);
    const lPOINT delta = turned - copy.start;
    copy.centre = copy.centre - delta;
    copy.start = turned;
    copy.end = copy.end + by + delta;
    // The argument is true when the swap above left the ends running counter-clockwise.
    copy.InitArc(!moveEnd);
    const lPOINT newStart = copy.start + copy.centre;
    const lPOINT newEnd = copy.end + copy.centre;
    if (!IsValidRect({newStart.x, newStart.y, newEnd.x, newEnd.y})) {
        return false;
    }
    *this = copy;
    return true;
}

// Two half-plane tests, which describe the sweep of an arc shorter than a half turn; directions
// exactly along either end count as inside.
bool lARC::InSweep(lPOINT direction) const {
    return Cross(start, direction) <= 0 && Cross(end, direction) >= 0;
}

bool lARC::InSweepAt(lPOINT point) const {
    return InSweep(point - centre);
}

} // namespace kv
