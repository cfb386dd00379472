/*
 * Tests for polygons too thin to matter, and two helpers that prepare or join polygons. The sliver
 * test goes from cheap to costly: box side and flat two-vertex shape first, then a band around the
 * longest edge that must hold the vertices and arc midpoints. The orientation helper uses the same
 * flatness test to reject a cleaned copy. The join works on its own and rewrites its first polygon
 * in place.
 */
#include "geometry/polygon/sliver_tests.hpp"

#include "geometry/primitives/point_ops.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace kv {

namespace {

// The larger of the x and y extents, not the true length: (0, 0)-(30, 40) gives 40.
std::int64_t EdgeSize(lPOINT a, lPOINT b) {
    return std::max(std::llabs(std::int64_t{b.x} - a.x), std::llabs(std::int64_t{b.y} - a.y));
}

} // namespace

bool IsFlatTwoVertexPolygon(const lPOLY& poly) {
    if (poly.count != 2) {
        return false;
    }
    if ((poly.flags & PF_ARCS) == 0) {
        return true;
    }
    const std::int32_t second = poly.NextVertex(0);
    if (poly.IsArcEntry(0) && poly.IsArcEntry(second)) {
        const lPOINT m1 = poly.GetEdge(0).MidPoint();
        const lPOINT m2 = poly.GetEdge(second).MidPoint();
        return PointsNearD(3.0, m1.x, m1.y, m2.x, m2.y);
    }
    // With one arc and one straight edge, the shape is flat when the chord's midpoint lies almost
    // on the circle: at radius 100 a midpoint 97 from the centre differs by 3 and is flat, while a
    // half circle differs by 100.
    const lPOLY_EDGE arc = poly.GetEdge(poly.IsArcEntry(0) ? 0 : second);
    const lPOLY_EDGE first = poly.GetEdge(0);
    const END_PTS ends = first.EndPoints();
    const lPOINT mid = MidPoint(ends.start, ends.end);
    return std::llabs(std::int64_t{mid.DistanceTo(arc.centre.x, arc.centre.y)} - arc.radius) < 4;
}

// A point on either line counts as inside. With lines offset by 5 each way, a value of 7 gives 2
// and 12, so outside; 3 gives -2 and 8, so inside.
bool IsOutsideBand(double x, double y, const dLINE& a, const dLINE& b) {
    const double da = a.ValueAt(x, y);
    const double db = b.ValueAt(x, y);
    return da != 0.0 && db != 0.0 && (da > 0.0) == (db > 0.0);
}

bool IsSliverPolygon(const lPOLY& poly, std::uint32_t w, std::int32_t n) {
    const std::int64_t side = std::min(std::int64_t{poly.box.maxx} - poly.box.minx,
                                       std::int64_t{poly.box.maxy} - poly.box.miny);
    if (side <= std::int64_t{w} || IsFlatTwoVertexPolygon(poly)) {
        return true;
    }
    if (w == 0 || poly.count > n || poly.count < 3) {
        return false;
    }
    // A short side makes a triangle thin, but not a shape bounded by arcs:
    // two quarter arcs and a stub of a side can enclose a wide lens.
    const bool straight =
        std::find(poly.words, poly.words + poly.used, ARC_MARK) == poly.words + poly.used;
    std::int32_t longest = 0;
    std::int64_t longestSize = -1;
    std::int32_t index = 0;
    do {
        const END_PTS ends = poly.EdgeEndPoints(index);
        const std::int64_t size = EdgeSize(ends.start, ends.end);
        if (straight && poly.count == 3 && size <= std::int64_t{w}) {
            return true;
        }
        // Starting from -1 lets the first edge in even at size 0; among equal edges the first one
        // stays.
        if (size > longestSize) {
            longestSize = size;
            longest = index;
        }
        index = poly.NextVertex(index);
    } while (index != 0);
    // The band about the longest edge's start, so that it is as narrow far
    // from the origin as near it.
    const END_PTS base = poly.EdgeEndPoints(longest);
    dLINE line = LineEquationAbout(base, base.start);
    // Normalising makes the constant term a distance, so shifting it by w moves the line by w
    // units.
    line.Normalize();
    dLINE above = line;
    dLINE below = line;
    above.c -= static_cast<double>(w);
    below.c += static_cast<double>(w);
    // The line was built about base.start, so each point must be shifted by the same origin before
    // it is tested.
    const auto outside = [&](lPOINT p) {
        return IsOutsideBand(static_cast<double>(std::int64_t{p.x} - base.start.x),
                             static_cast<double>(std::int64_t{p.y} - base.start.y), above, below);
    };
    do {
        if (outside(poly.PointOf(index))) {
            return false;
        }
        // An arc can bulge out of the band while both its ends lie inside, so its midpoint is
        // tested too.
        if (poly.IsArcEntry(index) && outside(poly.GetEdge(index).MidPoint())) {
            return false;
        }
        index = poly.NextVertex(index);
    } while (index != 0);
    return true;
}

bool NormalisedOrientation(lPOLY& source, lPOLY& destination, std::uint8_t& orientation) {
    destination = source;
    destination.flags &= ~PF_NORMALISED;
    destination.Clean(false);
    destination.RefitUnevenArcs();
    if (lPOLY::IsDegenerate(&destination)) {
        return false;
    }
    // The direction copied from the source is dropped, so that it cannot stand in for the one
    // computed next.
    destination.flags &= ~(PF_CW | PF_DIR_KNOWN);
    if (IsFlatTwoVertexPolygon(destination)) {
        return false;
    }
    const int computed = destination.ComputeOrientation();
    // A negative result means no direction was found, and the source's own is used instead.
    orientation = computed < 0 ? source.Orientation() : static_cast<std::uint8_t>(computed);
    return true;
}

bool PolygonsMatchByVertices(lPOLY& a, const lPOLY& b) {
    if (a.box.IsDisjoint(b.box)) {
        return false;
    }
    // Boxes whose corners agree within 1 count as a match, and a is left as it was.
    if (PointsNearD(1.0, a.box.minx, a.box.miny, b.box.minx, b.box.miny) &&
        PointsNearD(1.0, a.box.maxx, a.box.maxy, b.box.maxx, b.box.maxy)) {
        return true;
    }
    std::vector<std::int32_t> sorted;
    std::int32_t index = 0;
    do {
        sorted.push_back(index);
        index = b.NextVertex(index);
    } while (index != 0);
    const auto less = [&b](std::int32_t i, std::int32_t j) {
        return ComparePoints(b.PointOf(i), b.PointOf(j)) < 0;
    };
    std::sort(sorted.begin(), sorted.end(), less);
    index = 0;
    do {
        const lPOINT p = a.PointOf(index);
        auto it = std::lower_bound(sorted.begin(), sorted.end(), p, [&b](std::int32_t i, lPOINT q) {
            return ComparePoints(b.PointOf(i), q) < 0;
        });
        // Only the entries on either side of p's place in the order are tried; sorted.end() stands
        // for a missing one.
        for (auto candidate : {it, it == sorted.begin() ? sorted.end() : it - 1}) {
            if (candidate == sorted.end()) {
                continue;
            }
            const lPOINT q = b.PointOf(*candidate);
            if (PointsNearD(3.0, p.x, p.y, q.x, q.y)) {
                lPOLY joined(b);
                // Both rings are turned to start at the shared vertex, so that appending b's words
                // to a's runs round one and then the other. The turn of a must come before its
                // words are copied.
                joined.RotateStart(*candidate);
                if (index > 0) {
                    a.RotateStart(index);
                }
                std::vector<std::int32_t> words(a.words, a.words + a.used);
                words.insert(words.end(), joined.words, joined.words + joined.used);
                const lRECT box = lRECT::Union(a.box, b.box);
                const std::uint32_t arcs = (a.flags | b.flags) & PF_ARCS;
                // The shared vertex is kept from both rings: a square and a triangle give 7
                // vertices.
                const std::int32_t count = a.count + b.count;
                a.SetVertexWords(words, count);
                a.box = box;
                a.flags |= arcs;
                return true;
            }
        }
        index = a.NextVertex(index);
    } while (index != 0);
    return false;
}

} // namespace kv
