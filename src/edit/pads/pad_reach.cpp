/*
 * Reduces a pad's aperture to a simple outline and tests points and lines against it in the pad's
 * own frame. A pad is first classified into a type with half extents, then turned into a reach by
 * adding half the trace width, and the reach can be grown by a margin before it is queried. A
 * line's answer is a range of its parameter t, gathered from convex pieces in one running
 * interval.
 */
#include "edit/pads/pad_reach.hpp"

#include "board/dcodes/aperture_shapes.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kv {

namespace {

constexpr double kNoParameter = std::numeric_limits<double>::infinity();

// The running union of the parameter intervals of convex pieces that
// together make a convex shape, so the union is one interval.
struct INTERVAL {
    // Starts inverted, from infinity to minus infinity, so the first Add sets both ends and an
    // untouched interval reads as empty.
    double t0 = kNoParameter;
    double t1 = -kNoParameter;

    void Add(double a, double b) {
        if (a <= b) {
            t0 = std::min(t0, a);
            t1 = std::max(t1, b);
        }
    }
    bool Empty() const { return t0 > t1; }
};

// The box [-hx, hx] x [-hy, hy] against p + t d (Liang-Barsky).
void BoxInterval(double px, double py, double dx, double dy, double hx, double hy,
                 INTERVAL& interval) {
    double lo = -kNoParameter;
    double hi = kNoParameter;
    // Narrows lo..hi to the part of the line between one pair of box sides. With d 0 the line runs
    // parallel to them, so it is inside for all t or for none. For p = -20, d = 40 and h = 10 the
    // ends are 0.25 and 0.75.
    const auto clip = [&lo, &hi](double p, double d, double h) {
        if (d == 0) {
            return std::abs(p) <= h;
        }
        double a = (-h - p) / d;
        double b = (h - p) / d;
        if (a > b) {
            std::swap(a, b);
        }
        lo = std::max(lo, a);
        hi = std::min(hi, b);
        return lo <= hi;
    };
    if (hx >= 0 && hy >= 0 && clip(px, dx, hx) && clip(py, dy, hy)) {
        interval.Add(lo, hi);
    }
}

// The circle of radius r about (cx, cy) against p + t d.
void CircleInterval(double px, double py, double dx, double dy, double cx, double cy, double r,
                    INTERVAL& interval) {
    const double ox = px - cx;
    const double oy = py - cy;
    const double a = dx * dx + dy * dy;
    const double b = 2 * (ox * dx + oy * dy);
    const double c = ox * ox + oy * oy - r * r;
    const double disc = b * b - 4 * a * c;
    // Testing a keeps a direction of zero length from dividing by zero. A tangent line has disc 0
    // and still adds a single point.
    if (a == 0 || disc < 0) {
        return;
    }
    const double root = std::sqrt(disc);
    interval.Add((-b - root) / (2 * a), (-b + root) / (2 * a));
}

} // namespace

bool ClassifyPadKindForCrossing(const DC_SHAPE& shape, bool strict, CROSSING_PAD& pad) {
    const SHAPE_EXTENT extent = GetShapeExtent(shape, true);
    pad.halfWidth = (extent.width + 1) / 2;
    pad.halfHeight = (extent.height + 1) / 2;
    switch (shape.VisibleKind()) {
    case kShapeRound:
    case kShapeThermal:
    case kShapeEmpty:
    case kShapeTool:
        pad.type = kReachRound;
        break;
    case kShapeSquare:
    case kShapeRect:
    case kShapeOctagon:
    case kShapeRoundRect:
        pad.type = kReachRect;
        break;
    case kShapeObround:
    case kShapeObroundX:
        pad.type = pad.halfWidth >= pad.halfHeight ? kReachOblongX : kReachOblongY;
        break;
    case kShapeTarget:
        pad.type = kReachUnsupported;
        break;
    case kShapeCustom: {
        // Reaches are centred on the flash point, so the box must be symmetric about it: -50 to 50
        // sums to 0 and passes, -40 to 60 sums to 20 and is offset.
        const lRECT box = GetShapeBox(shape, true);
        const bool offset = box.minx + box.maxx != 0 || box.miny + box.maxy != 0;
        pad.type = strict || offset ? kReachUnsupported : kReachRect;
        break;
    }
    default:
        pad.type = strict ? kReachUnsupported : kReachRect;
        break;
    }
    return pad.type != kReachUnsupported;
}

bool MakePadReach(const CROSSING_PAD& pad, std::int32_t halfTrace, PAD_REACH& reach) {
    reach = {};
    reach.type = pad.type;
    reach.reachX = pad.halfWidth + halfTrace;
    reach.reachY = pad.halfHeight + halfTrace;
    if (reach.reachX < 0 || reach.reachY < 0) {
        return false;
    }
    switch (pad.type) {
    case kReachRect:
        reach.sx = reach.reachX - halfTrace;
        reach.sy = reach.reachY - halfTrace;
        reach.r = halfTrace;
        break;
    case kReachOblongX:
        // The caps take the grown half height as radius, and sx is what remains of the half width.
        // A 100 by 40 pad has half extents 50 and 20; with halfTrace 5 the reach is 55 by 25, so
        // sx = 30 and r = 25.
        reach.sx = reach.reachX - reach.reachY;
        reach.r = reach.reachY;
        break;
    case kReachOblongY:
        reach.sy = reach.reachY - reach.reachX;
        reach.r = reach.reachX;
        break;
    default:
        reach.r = reach.reachX;
        break;
    }
    return true;
}

PAD_REACH GrowPadReach(const PAD_REACH& reach, std::int32_t margin) {
    PAD_REACH grown = reach;
    grown.reachX = std::max(0, reach.reachX + margin);
    grown.reachY = std::max(0, reach.reachY + margin);
    grown.r = std::max(0, reach.r + margin);
    // A stadium grows through its radius, so its straight part must stay: with sx 30, r 25 and
    // margin 10, 30 + 35 gives the new reachX of 65.
    if (reach.type != kReachOblongX) {
        grown.sx = std::max(0, reach.sx + margin);
    }
    if (reach.type != kReachOblongY) {
        grown.sy = std::max(0, reach.sy + margin);
    }
    return grown;
}

bool PointInPadReach(const PAD_REACH& reach, lPOINT centre, lPOINT point) {
    const double dx = std::abs(static_cast<double>(point.x) - centre.x);
    const double dy = std::abs(static_cast<double>(point.y) - centre.y);
    if (dx > reach.reachX || dy > reach.reachY) {
        return false;
    }
    switch (reach.type) {
    case kReachRect:
        return true;
    case kReachOblongX:
        // The bounding test above already limits dy to the radius, so beside the straight part
        // nothing more is needed. Beyond it the rounded distance to the cap centre decides; dx is
        // absolute, so one cap stands for both.
        return dx - reach.sx < 1 || std::llround(std::hypot(dx - reach.sx, dy)) <= reach.r;
    case kReachOblongY:
        return dy - reach.sy < 1 || std::llround(std::hypot(dx, dy - reach.sy)) <= reach.r;
    default:
        return std::llround(std::hypot(dx, dy)) <= reach.r;
    }
}

bool LineReachInterval(const PAD_REACH& reach, lPOINT centre, lPOINT a, lPOINT b, double& t0,
                       double& t1) {
    const double px = static_cast<double>(a.x) - centre.x;
    const double py = static_cast<double>(a.y) - centre.y;
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    INTERVAL interval;
    switch (reach.type) {
    case kReachRect:
        BoxInterval(px, py, dx, dy, reach.reachX, reach.reachY, interval);
        break;
    case kReachOblongX:
        BoxInterval(px, py, dx, dy, reach.sx, reach.r, interval);
        CircleInterval(px, py, dx, dy, -reach.sx, 0, reach.r, interval);
        CircleInterval(px, py, dx, dy, reach.sx, 0, reach.r, interval);
        break;
    case kReachOblongY:
        BoxInterval(px, py, dx, dy, reach.r, reach.sy, interval);
        CircleInterval(px, py, dx, dy, 0, -reach.sy, reach.r, interval);
        CircleInterval(px, py, dx, dy, 0, reach.sy, reach.r, interval);
        break;
    default:
        CircleInterval(px, py, dx, dy, 0, 0, reach.r, interval);
        break;
    }
    t0 = interval.t0;
    t1 = interval.t1;
    return !interval.Empty();
}

} // namespace kv
