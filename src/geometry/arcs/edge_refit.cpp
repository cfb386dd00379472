#include "geometry/measures/distances.hpp"
#include "geometry/primitives/exact.hpp"
#include "geometry/primitives/line_equation.hpp"
#include "geometry/primitives/range_checks.hpp"

#include <utility>

namespace kv {

namespace {

void MakeStraight(lPOLY_EDGE& edge) {
    edge.flags &= ~19U;
    edge.centre = ORIGIN;
    edge.radius = 0;
    edge.mask = 0;
}

} // namespace

lPOLY_EDGE::lPOLY_EDGE(lPOINT first, lPOINT through, lPOINT last)
    : lARC{first, last, ORIGIN, 0, 0}, flags(0) {
    bool ccw = false;
    if (!(first == last)) {
        const dLINE b1 = PerpendicularBisector(first.x, first.y, through.x, through.y);
        const dLINE b2 = PerpendicularBisector(through.x, through.y, last.x, last.y);
        centre = IntersectLines(b1, b2);
        if (centre == kNoPoint || !IsValidPoint(centre)) {
            MakeStraight(*this);
            return;
        }
        MakeRelative();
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
        MakeRelative();
        mask = kFullCircleMask;
        ccw = Cross(start, through - centre) > 0;
    }
    flags = EF_ARC | (ccw ? EF_CCW : 0U);
    InitArc(ccw);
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
