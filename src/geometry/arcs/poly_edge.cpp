/*
 * Changes and measures a polygon edge that is either straight or an arc, with EF_ARC choosing the
 * case. Normalising, denormalising and reversing keep the stored ends and the direction bits in
 * step, because the accessors work out the stated ends from both. The arc measures lean on the
 * clockwise arc code of lARC and correct its results for a counter-clockwise edge.
 */
#include "geometry/arcs/poly_edge.hpp"

#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/segment_helpers.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kv {

std::array<std::int32_t, 5> lPOLY_EDGE::ToArcWords() const {
    return {ARC_MARK, centre.x, centre.y, radius, (flags & EF_CCW) != 0 ? 3 : 1};
}

void lPOLY_EDGE::SetArcDirection(bool ccw) {
    flags = (flags & ~(EF_NORMALIZED | EF_CCW)) | EF_ARC | (ccw ? EF_CCW : 0U);
}

void lPOLY_EDGE::NormalizeDirection() {
    // A second call must not swap again, or the ends would be turned back while the flag still
    // marks them as exchanged.
    if ((flags & EF_NORMALIZED) != 0) {
        return;
    }
    flags |= EF_NORMALIZED;
    if ((flags & 3U) == 3U) {
        std::swap(start, end);
    }
}

bool lPOLY_EDGE::DenormalizeDirection() {
    if ((flags & EF_NORMALIZED) == 0) {
        return false;
    }
    if ((flags & 3U) == 3U) {
        std::swap(start, end);
    }
    flags &= ~EF_NORMALIZED;
    return true;
}

void lPOLY_EDGE::Reverse() {
    if (!IsArc()) {
        std::swap(start, end);
        return;
    }
    if ((flags & EF_NORMALIZED) == 0) {
        std::swap(start, end);
        flags ^= EF_CCW;
        return;
    }
    // A normalised counter-clockwise arc already stores its ends in reversed order, so dropping
    // the flag is enough; a clockwise one needs the swap. Flags 19 become 1 and 17 become 3, and
    // the mask stays valid since both directions share one clockwise twin.
    if ((flags & EF_CCW) == 0) {
        std::swap(start, end);
    }
    flags = (flags & ~EF_NORMALIZED) ^ EF_CCW;
}

void lPOLY_EDGE::ArcToChord() {
    if (!IsArc()) {
        return;
    }
    // Read before the flags and centre are cleared, as both are needed to find the absolute stated
    // ends.
    const END_PTS ends = EndPoints();
    start = ends.start;
    end = ends.end;
    flags &= ~19U;
    centre = ORIGIN;
}

void lPOLY_EDGE::CollapseToEnd() {
    flags &= ~19U;
    start = end;
    centre = ORIGIN;
}

bool lPOLY_EDGE::IsDegenerate() const {
    // A full circle has equal ends too, so only a zero radius makes it degenerate.
    if (IsArc() && (mask & kFullCircleMask) == kFullCircleMask) {
        return radius == 0;
    }
    return start == end;
}

bool lPOLY_EDGE::IsFullCircle() const {
    return IsArc() && (mask & kFullCircleMask) == kFullCircleMask;
}

lRECT lPOLY_EDGE::BBox() const {
    return IsArc() ? lARC::BBox() : lRECT::FromCorners({start, end});
}

lPOINT lPOLY_EDGE::ChordVector() const {
    return EndPoint() - StartPoint();
}

double lPOLY_EDGE::Length() const {
    if (!IsArc()) {
        return AxisExactLengthD(static_cast<double>(std::int64_t{end.x} - start.x),
                                static_cast<double>(std::int64_t{end.y} - start.y));
    }
    return radius * Sweep();
}

double lPOLY_EDGE::Sweep() const {
    if (!IsArc()) {
        return AngleBetweenDirections({start, end});
    }
    if (IsFullCircle()) {
        return kTwoPi;
    }
    const double sweep = lARC::Sweep();
    // Before normalising, a counter-clockwise quarter turn is measured clockwise as three
    // quarters, so the full turn minus that is its real sweep.
    return (flags & 18U) == EF_CCW ? kTwoPi - sweep : sweep;
}

lPOINT lPOLY_EDGE::MidPoint() const {
    if (!IsArc()) {
        return kv::MidPoint(start, end);
    }
    if (IsFullCircle()) {
        return centre - start;
    }
    return RoundPoint(PointAt(0.5));
}

DPOINT lPOLY_EDGE::MidPointD() const {
    if (!IsArc()) {
        return {(static_cast<double>(start.x) + end.x) * 0.5,
                (static_cast<double>(start.y) + end.y) * 0.5};
    }
    if (IsFullCircle()) {
        const lPOINT opposite = centre - start;
        return {static_cast<double>(opposite.x), static_cast<double>(opposite.y)};
    }
    return PointAt(0.5);
}

DPOINT lPOLY_EDGE::PointAt(double t) const {
    t = std::clamp(t, 0.0, 1.0);
    if (!IsArc()) {
        return {start.x + (static_cast<double>(end.x) - start.x) * t,
                start.y + (static_cast<double>(end.y) - start.y) * t};
    }
    lPOLY_EDGE twin = *this;
    twin.NormalizeDirection();
    // The twin runs from the stated end to the stated start, so t = 0.25 is its 0.75.
    const double u = (flags & EF_CCW) != 0 ? 1 - t : t;
    return twin.lARC::PointAt(u);
}

bool lPOLY_EDGE::IsEndPoint(std::int32_t x, std::int32_t y) const {
    const lPOINT p = IsArc() ? lPOINT{x, y} - centre : lPOINT{x, y};
    return p == start || p == end;
}

void lPOLY_EDGE::Translate(lPOINT offset) {
    if (IsArc()) {
        centre = centre + offset;
    } else {
        start = start + offset;
        end = end + offset;
    }
}

void lPOLY_EDGE::TranslateBack(lPOINT offset) {
    if (IsArc()) {
        centre = centre - offset;
    } else {
        start = start - offset;
        end = end - offset;
    }
}

} // namespace kv
