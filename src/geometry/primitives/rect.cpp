/*
 * Builds, moves, resizes, combines and queries integer boxes whose edges belong to them. Moves and
 * growth by whole units are computed in 64 bits and then saturated, and they leave kEmptyRect
 * alone so that it still compares equal to itself afterwards. Corners and sides share one
 * numbering, counter-clockwise from (minx, miny), which Side, Corners and SideOfPoint must keep in
 * step. Boxes may be inverted; Normalize puts the edges in order where a caller needs that.
 */
#include "geometry/primitives/rect.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/arcs/arc.hpp"
#include "geometry/primitives/point_ops.hpp"

#include <algorithm>
#include <cstdlib>

namespace kv {

namespace {

lRECT MovedBy(const lRECT& box, std::int64_t dx, std::int64_t dy) {
    // Moving the empty box by dx = 10 would leave minx saturated but raise maxx to INT32_MIN + 10,
    // and the result would no longer equal kEmptyRect.
    if (box == kEmptyRect) {
        return box;
    }
    return {SaturateToInt32(box.minx + dx), SaturateToInt32(box.miny + dy),
            SaturateToInt32(box.maxx + dx), SaturateToInt32(box.maxy + dy)};
}

lRECT GrownBy(const lRECT& box, std::int64_t dx, std::int64_t dy) {
    if (box == kEmptyRect) {
        return box;
    }
    // A negative distance can carry the edges past each other: 0 to 10 grown by -6 comes out as 6
    // to 4, which IsInverted reports.
    return {SaturateToInt32(box.minx - dx), SaturateToInt32(box.miny - dy),
            SaturateToInt32(box.maxx + dx), SaturateToInt32(box.maxy + dy)};
}

} // namespace

lRECT lRECT::FromCorners(const END_PTS& corners) {
    return {std::min(corners.start.x, corners.end.x), std::min(corners.start.y, corners.end.y),
            std::max(corners.start.x, corners.end.x), std::max(corners.start.y, corners.end.y)};
}

lRECT lRECT::FromDoubles(const DPOINT& a, const DPOINT& b) {
    const lPOINT p = RoundPointOrNone(a);
    const lPOINT q = RoundPointOrNone(b);
    // Unlike FromCorners, nothing is sorted: a supplies the minimum and b the maximum, even if
    // that inverts the box.
    return {p.x, p.y, q.x, q.y};
}

lRECT lRECT::CentredBox(std::int32_t w, std::int32_t h) {
    // An odd size loses one unit: w = 5 gives -2 to 2.
    return {SaturatedNegation(w / 2), SaturatedNegation(h / 2), w / 2, h / 2};
}

lRECT lRECT::Union(const lRECT& a, const lRECT& b) {
    // kEmptyRect is neutral here, since its minimums are the largest values and its maximums the
    // smallest.
    return {std::min(a.minx, b.minx), std::min(a.miny, b.miny), std::max(a.maxx, b.maxx),
            std::max(a.maxy, b.maxy)};
}

lRECT lRECT::Intersection(const lRECT& a, const lRECT& b) {
    return {std::max(a.minx, b.minx), std::max(a.miny, b.miny), std::min(a.maxx, b.maxx),
            std::min(a.maxy, b.maxy)};
}

void lRECT::Normalize() {
    if (minx > maxx) {
        std::swap(minx, maxx);
    }
    if (miny > maxy) {
        std::swap(miny, maxy);
    }
}

lRECT lRECT::Translated(lPOINT offset) const {
    return MovedBy(*this, offset.x, offset.y);
}

lRECT lRECT::TranslatedBack(lPOINT offset) const {
    // Widened before the negation, because -INT32_MIN does not fit in 32 bits.
    return MovedBy(*this, -std::int64_t{offset.x}, -std::int64_t{offset.y});
}

void lRECT::Inflate(std::int32_t d) {
    *this = GrownBy(*this, d, d);
}

void lRECT::InflateXY(std::int32_t dx, std::int32_t dy) {
    *this = GrownBy(*this, dx, dy);
}

void lRECT::InflateD(double d) {
    if (*this == kEmptyRect) {
        return;
    }
    *this = {RoundToInt(minx - d), RoundToInt(miny - d), RoundToInt(maxx + d),
             RoundToInt(maxy + d)};
}

bool lRECT::CentreOn(std::int32_t x, std::int32_t y) {
    if (!ContainsPoint({x, y})) {
        return false;
    }
    // The nearer edge on each axis sets the half size. For a box from 0 to 10 and x = 3 that is
    // min(7, 3) = 3, giving 0 to 6. The containment test above keeps both halves from being
    // negative.
    const std::int64_t hw = std::min(std::int64_t{maxx} - x, std::int64_t{x} - minx);
    const std::int64_t hh = std::min(std::int64_t{y} - miny, std::int64_t{maxy} - y);
    *this = {SaturateToInt32(x - hw), SaturateToInt32(y - hh), SaturateToInt32(x + hw),
             SaturateToInt32(y + hh)};
    return true;
}

void lRECT::SymmetricThrough(std::int32_t x, std::int32_t y) {
    const lPOINT c = MidPoint({minx, miny}, {maxx, maxy});
    // Only the distance from the centre counts, so the box can shrink or grow: from 0 to 10, x = 7
    // gives 3 to 7 and x = 20 gives -10 to 20.
    const std::int64_t hw = std::llabs(std::int64_t{x} - c.x);
    const std::int64_t hh = std::llabs(std::int64_t{y} - c.y);
    *this = {SaturateToInt32(c.x - hw), SaturateToInt32(c.y - hh), SaturateToInt32(c.x + hw),
             SaturateToInt32(c.y + hh)};
}

bool lRECT::ShrinkToward(std::int32_t x, std::int32_t y) {
    const lPOINT c = MidPoint({minx, miny}, {maxx, maxy});
    if (x == c.x && y == c.y) {
        return false;
    }
    // The edges are cut on a copy, so a false return leaves this box as it was.
    lRECT copy = *this;
    // On each axis only the edge on the point's side of the centre moves, and max and min keep a
    // point outside the box from pushing it outward. For a box from 0 to 10 both ways and the
    // point (2, 8), minx becomes 2 and maxy 8.
    if (x <= c.x) {
        copy.minx = std::max(copy.minx, x);
    } else {
        copy.maxx = std::min(copy.maxx, x);
    }
    if (y <= c.y) {
        copy.miny = std::max(copy.miny, y);
    } else {
        copy.maxy = std::min(copy.maxy, y);
    }
    if (copy.IsInverted() || !copy.ContainsPoint(c)) {
        return false;
    }
    // The shorter reach on each axis wins. Continuing with 2 to 10 and 0 to 8 about (5, 5), both
    // halves are 3 and the box becomes 2 to 8 both ways.
    const std::int64_t hw = std::min(std::int64_t{c.x} - copy.minx, std::int64_t{copy.maxx} - c.x);
    const std::int64_t hh = std::min(std::int64_t{c.y} - copy.miny, std::int64_t{copy.maxy} - c.y);
    *this = {SaturateToInt32(c.x - hw), SaturateToInt32(c.y - hh), SaturateToInt32(c.x + hw),
             SaturateToInt32(c.y + hh)};
    return true;
}

// (x, y) goes to (-y, x), so the negated maxy becomes the new minx. A box with x 1 to 2 and y 3 to
// 4 becomes x -4 to -3 and y 1 to 2.
void lRECT::TurnLeft() {
    *this = {SaturatedNegation(maxy), minx, SaturatedNegation(miny), maxx};
}

void lRECT::TurnRight() {
    *this = {miny, SaturatedNegation(maxx), maxy, SaturatedNegation(minx)};
}

std::array<lPOINT, 4> lRECT::Corners(bool ccw) const {
    if (ccw) {
        return {{{minx, miny}, {maxx, miny}, {maxx, maxy}, {minx, maxy}}};
    }
    return {{{minx, miny}, {minx, maxy}, {maxx, maxy}, {maxx, miny}}};
}

END_PTS lRECT::Side(int s) const {
    switch (s) {
    case 0:
        return {{minx, miny}, {maxx, miny}};
    case 1:
        return {{maxx, miny}, {maxx, maxy}};
    case 2:
        return {{maxx, maxy}, {minx, maxy}};
    case 3:
        return {{minx, maxy}, {minx, miny}};
    default:
        return {{0, 0}, {0, 0}};
    }
}

std::array<END_PTS, 4> lRECT::Sides() const {
    return {Side(0), Side(1), Side(2), Side(3)};
}

void lRECT::ForEachSide(const std::function<void(const END_PTS&)>& callback) const {
    for (int s = 0; s < 4; ++s) {
        callback(Side(s));
    }
}

void lRECT::VisitCorners(const std::function<void(lPOINT)>& callback) const {
    for (const lPOINT& corner : Corners(true)) {
        callback(corner);
    }
}

int lRECT::ForEachCorner(const std::function<int(lPOINT)>& callback) const {
    const int extents = (minx != maxx ? 1 : 0) + (miny != maxy ? 1 : 0);
    if (extents == 0) {
        return 0;
    }
    if (extents == 1) {
        return callback({minx, miny});
    }
    int result = 0;
    for (const lPOINT& corner : Corners(true)) {
        // A callback cannot stop the walk: all four corners are visited and earlier results are
        // overwritten.
        result = callback(corner);
    }
    return result;
}

// The order of the tests settles the corners: (minx, miny) gives 0, (maxx, miny) 1, (maxx, maxy) 2
// and (minx, maxy) 3. One matching coordinate is enough, so a point beyond the box but in line
// with an edge also gets a side; use OnBoundary first when the point may lie elsewhere.
int lRECT::SideOfPoint(std::int32_t x, std::int32_t y) const {
    if (x == minx) {
        return y == miny ? 0 : 3;
    }
    if (x == maxx) {
        return y == maxy ? 2 : 1;
    }
    if (y == miny) {
        return 0;
    }
    return y == maxy ? 2 : -1;
}

END_PTS lRECT::SideThroughPoint(std::int32_t x, std::int32_t y) const {
    // When no side matches, the -1 reaches Side's default case and gives four zeros.
    return Side(SideOfPoint(x, y));
}

bool lRECT::HasSide(const END_PTS& segment) const {
    const END_PTS reversed{segment.end, segment.start};
    for (const END_PTS& side : Sides()) {
        if (side == segment || side == reversed) {
            return true;
        }
    }
    return false;
}

void lRECT::IncludePoint(std::int32_t x, std::int32_t y) {
    minx = std::min(minx, x);
    miny = std::min(miny, y);
    maxx = std::max(maxx, x);
    maxy = std::max(maxy, y);
}

void lRECT::Include(const lRECT& other) {
    // IncludePoint moves minimums and maximums alike, so adding the corners of kEmptyRect would
    // stretch this box over the whole 32-bit range.
    if (other.IsInverted()) {
        return;
    }
    IncludePoint(other.minx, other.miny);
    IncludePoint(other.maxx, other.maxy);
}

void lRECT::IncludeArcBox(const lARC& arc) {
    Include(arc.BBox());
}

bool lRECT::ContainsPoint(lPOINT p) const {
    return minx <= p.x && p.x <= maxx && miny <= p.y && p.y <= maxy;
}

bool lRECT::ContainsPointD(const DPOINT& p) const {
    // A NaN coordinate fails its comparisons and so counts as outside.
    return minx <= p.x && p.x <= maxx && miny <= p.y && p.y <= maxy;
}

bool lRECT::OnBoundary(lPOINT p) const {
    // The range test on y rejects points that lie on the edge's line but beyond its ends.
    const bool onX = (p.x == minx || p.x == maxx) && miny <= p.y && p.y <= maxy;
    const bool onY = (p.y == miny || p.y == maxy) && minx <= p.x && p.x <= maxx;
    return onX || onY;
}

bool lRECT::Contains(const END_PTS& record) const {
    return ContainsPoint(record.start) && ContainsPoint(record.end);
}

bool lRECT::IsInside(const lRECT& outer) const {
    return minx >= outer.minx && miny >= outer.miny && maxx <= outer.maxx && maxy <= outer.maxy;
}

bool lRECT::IsStrictlyInside(const lRECT& outer) const {
    return minx > outer.minx && miny > outer.miny && maxx < outer.maxx && maxy < outer.maxy;
}

bool lRECT::IsDisjointMargin(const lRECT& other, std::int32_t margin) const {
    const std::int64_t d = margin;
    // A gap of exactly the margin is not disjoint: maxx = 10, other.minx = 15 and margin 5 compare
    // 10 < 10. The 64-bit d keeps the sums from overflowing.
    return maxx < other.minx - d || minx > other.maxx + d || maxy < other.miny - d ||
           miny > other.maxy + d;
}

bool lRECT::NoAreaOverlap(const lRECT& other) const {
    return maxx <= other.minx || minx >= other.maxx || maxy <= other.miny || miny >= other.maxy;
}

int lRECT::OverlapKind(const lRECT& other) const {
    if (NoAreaOverlap(other)) {
        return 0;
    }
    if (other.minx <= minx) {
        // Equal boxes give 2 rather than 3, because this test comes first.
        if (maxx <= other.maxx && miny >= other.miny && maxy <= other.maxy) {
            return 2;
        }
        // With equal left edges the other box may still lie within this one, so only a strictly
        // smaller minx settles on partial overlap here.
        if (other.minx < minx) {
            return 1;
        }
    }
    if (other.maxx <= maxx && other.miny >= miny && other.maxy <= maxy) {
        return 3;
    }
    return 1;
}

} // namespace kv
