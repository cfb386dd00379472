/*
 * Converts between places on a polygon's outline and distances or fractions of its length.
 * Fractions are measured from one reference vertex and run the same way round whichever way the
 * vertices are stored, because clockwise outlines are mirrored with 1 - f. The walks that begin at
 * a given point cut the edge there, then subtract whole edge lengths until the rest falls within
 * an edge. They also stop at the ends of an open outline.
 */
#include "geometry/records/outline_positions.hpp"

#include "geometry/primitives/point_ops.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kv {

namespace {

bool WithinMaxNorm(lPOINT a, lPOINT b, double snap) {
    // Widening to 64 bits before subtracting keeps the difference of far-apart coordinates from
    // overflowing.
    const double dx = std::fabs(static_cast<double>(std::int64_t{a.x} - b.x));
    const double dy = std::fabs(static_cast<double>(std::int64_t{a.y} - b.y));
    return std::max(dx, dy) <= snap;
}

// The edge at the index cut at p: forward keeps the part after p, backward
// the part before it.
lPOLY_EDGE EdgePartFrom(const lPOLY& poly, std::int32_t index, lPOINT p, bool forward) {
    lPOLY_EDGE edge = poly.GetEdge(index);
    edge.SetEndPoint(forward ? 0 : 1, p);
    return edge;
}

// The cached direction when known, so that the polygon is only read.
bool RunsClockwise(const lPOLY& poly) {
    if ((poly.flags & PF_DIR_KNOWN) != 0) {
        return (poly.flags & PF_CW) != 0;
    }
    return poly.ComputeOrientation() == 1;
}

} // namespace

// Picks the highest vertex on the right side of the box, so the box must be current; if no vertex
// has x equal to box.maxx, the result is 0.
std::int32_t lPOLY::ReferenceVertex() const {
    std::int32_t best = 0;
    bool found = false;
    for (std::int32_t index = 0; index < used; index = index + (IsArcEntry(index) ? 7 : 2)) {
        const lPOINT p = PointOf(index);
        if (p.x != box.maxx) {
            continue;
        }
        if (!found || p.y > PointOf(best).y) {
            best = index;
            found = true;
        }
    }
    return best;
}

// A length equal to the rest moves on, so a distance that ends on a vertex gives the start of the
// next edge. With edges of 10 and 20, a distance of 15 leaves 5, a quarter of the second edge.
lPOINT lPOLY::PointAtDistance(double distance, lPOLY_EDGE& edge, std::int32_t& index,
                              std::int32_t snap) const {
    edge.NormalizeDirection();
    double remaining = distance;
    // Rounding may leave a remainder after the last edge; a lap is enough.
    for (std::int32_t steps = 0; steps < count && edge.Length() <= remaining; ++steps) {
        remaining -= edge.Length();
        index = NextVertex(index);
        edge = GetEdge(index);
    }
    const double length = edge.Length();
    const lPOINT p = RoundPoint(edge.PointAt(length == 0.0 ? 0.0 : remaining / length));
    edge = GetEdge(index);
    const lPOINT start = edge.StartPoint();
    return WithinMaxNorm(p, start, static_cast<double>(snap)) ? start : p;
}

lPOINT lPOLY::PointAtFraction(double fraction, std::int32_t& index, std::int32_t snap) const {
    index = ReferenceVertex();
    lPOLY_EDGE edge = GetEdge(index);
    if (fraction == 0.0 || fraction == 1.0) {
        return edge.StartPoint();
    }
    // With a perimeter of 100, a fraction of 0.25 walks 25 forward on a counter-clockwise outline
    // and 75 on a clockwise one.
    const double f = RunsClockwise(*this) ? 1.0 - fraction : fraction;
    const lPOINT p = PointAtDistance(Perimeter() * f, edge, index, snap);
    // The point can round onto the edge's end; the index then moves on so that it names the vertex
    // at that point.
    if (p == edge.EndPoint()) {
        index = NextVertex(index);
    }
    return p;
}

// Adds edge lengths from the reference vertex up to the first edge within 1 of the point, and
// counts that edge only as far as the point.
double lPOLY::FractionOfPoint(std::int32_t x, std::int32_t y) const {
    const double perimeter = Perimeter();
    if (perimeter == 0.0) {
        return 0.0;
    }
    const std::int32_t reference = ReferenceVertex();
    std::int32_t index = reference;
    double sum = 0.0;
    do {
        if (IsOpen() && index == LastVertex()) {
            break;
        }
        lPOLY_EDGE edge = GetEdge(index);
        if (edge.IsPointNear(x, y, 1.0)) {
            edge.SetEndPoint(1, {x, y});
            sum += edge.Length();
            break;
        }
        sum += edge.Length();
        index = NextVertex(index);
    } while (index != reference);
    const double f = sum / perimeter;
    return RunsClockwise(*this) ? 1.0 - f : f;
}

// A distance of the whole perimeter or more, or one that runs past an end of an open outline,
// gives kNoPoint.
OUTLINE_POSITION lPOLY::PointAtDistanceFrom(double distance, std::int32_t x, std::int32_t y,
                                            std::int32_t index, bool forward,
                                            double perimeter) const {
    OUTLINE_POSITION result{kNoPoint, index};
    const double around = perimeter == 0.0 ? Perimeter() : perimeter;
    if (around <= distance) {
        return result;
    }
    lPOLY_EDGE edge = EdgePartFrom(*this, index, {x, y}, forward);
    double remaining = distance;
    // The comparison is strict, so a distance ending exactly at a vertex stays on the edge just
    // walked.
    for (std::int32_t steps = 0; steps <= count && edge.Length() < remaining; ++steps) {
        remaining -= edge.Length();
        if (forward) {
            index = NextVertex(index);
            if (IsOpen() && index == LastVertex()) {
                return result;
            }
        } else {
            if (IsOpen() && index == 0) {
                return result;
            }
            index = PrevVertex(index);
        }
        edge = GetEdge(index);
        result.index = index;
    }
    result.point = forward ? edge.PointAtLength(remaining) : edge.PointAtLengthFromEnd(remaining);
    return result;
}

// The first edge within 1 wins, so near a shared vertex the edge visited earlier is returned; -1
// means that no edge is near.
std::int32_t lPOLY::EdgeIndexAtPoint(std::int32_t x, std::int32_t y) const {
    std::int32_t found = -1;
    ForEachVertexWhile([&found, x, y](VERTEX_REF v) {
        if (v.poly->GetEdge(v.index).IsPointNear(x, y, 1.0)) {
            found = v.index;
            return false;
        }
        return true;
    });
    return found;
}

void OUTLINE_CURSOR::Move(double distance, bool forward) {
    const lPOINT here{x, y};
    const std::int32_t began = index;
    lPOLY_EDGE edge = EdgePartFrom(*poly, index, here, forward);
    double remaining = distance - edge.Length();
    while (remaining > 0.0) {
        if (forward) {
            const std::int32_t following = poly->NextVertex(index);
            // The last vertex of an open outline starts no edge, so the cursor stops at the end of
            // the current edge and keeps its index.
            if (poly->IsOpen() && following == poly->LastVertex()) {
                const lPOINT end = edge.EndPoint();
                x = end.x;
                y = end.y;
                return;
            }
            index = following;
        } else {
            if (poly->IsOpen() && index == 0) {
                const lPOINT start = edge.StartPoint();
                x = start.x;
                y = start.y;
                return;
            }
            index = poly->PrevVertex(index);
        }
        if (index == began) {
            break;
        }
        edge = poly->GetEdge(index);
        remaining -= edge.Length();
    }
    // With 10 left on the edge and a distance of 4, remaining is -6 and the overshoot 6. Forward,
    // the point is 4 from the cut; backward, it is 6 from the edge's start, which is again 4 from
    // the cut.
    const double overshoot = -remaining;
    const lPOINT p =
        forward ? edge.PointAtLength(edge.Length() - overshoot) : edge.PointAtLength(overshoot);
    x = p.x;
    y = p.y;
}

} // namespace kv
