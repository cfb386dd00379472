#include "geometry/polygon/point_polygon.hpp"

#include "geometry/primitives/exact.hpp"
#include "geometry/primitives/point_lists.hpp"
#include "geometry/primitives/point_ops.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <list>

namespace kv {

namespace {

// Turns this small (radians) are straight: the offset lines of the two edges
// are too nearly parallel to intersect reliably.
constexpr double kStraightTurn = 0.01;
// An opening corner that turns more than this (an inside angle under 44
// degrees) is cut off at the offset distance instead of mitred, so that its
// point does not run far out.
constexpr double kSharpTurn = 2.373647782712288;

bool DropsBetween(lPOINT before, lPOINT p, lPOINT after) {
    const lPOINT u = p - before;
    const lPOINT w = after - p;
    return Cross(u, w) == 0 && Dot(u.x, u.y, w.x, w.y) >= 0;
}

bool DropsCollinear(lPOINT before, lPOINT p, lPOINT after) {
    return Cross(p - before, after - p) == 0;
}

bool DropsInSegmentBox(lPOINT before, lPOINT p, lPOINT after) {
    return DropsCollinear(before, p, after) && IsPointInSegmentBox(p, {before, after});
}

using DropTest = bool (*)(lPOINT, lPOINT, lPOINT);

DropTest DropTestFor(POINT_PREPARE mode, std::int32_t count) {
    switch (mode) {
    case POINT_PREPARE::Collinear:
        return count >= 4 ? DropsCollinear : DropsBetween;
    case POINT_PREPARE::SegmentBox:
        return DropsInSegmentBox;
    case POINT_PREPARE::Between:
        break;
    }
    return DropsBetween;
}

// The points with each run of equal points (across the wrap too) as one, so
// that a list closed by repeating its first point keeps that corner.
std::vector<lPOINT> DistinctPoints(std::span<const lPOINT> points) {
    std::vector<lPOINT> distinct(points.begin(), points.end());
    RemoveConsecutiveDuplicates(distinct);
    while (distinct.size() > 1 && distinct.back() == distinct.front()) {
        distinct.pop_back();
    }
    return distinct;
}

// Kept points, each tested against its kept predecessor and its successor;
// then the ends are tested across the wrap until both hold.
std::vector<lPOINT> KeptPoints(std::span<const lPOINT> all, DropTest drops) {
    const std::vector<lPOINT> points = DistinctPoints(all);
    std::vector<lPOINT> kept;
    kept.reserve(points.size());
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const lPOINT before = kept.empty() ? points[n - 1] : kept.back();
        if (!drops(before, points[i], points[(i + 1) % n])) {
            kept.push_back(points[i]);
        }
    }
    bool changed = true;
    while (changed && kept.size() >= 3) {
        changed = false;
        if (drops(kept[kept.size() - 2], kept.back(), kept.front())) {
            kept.pop_back();
            changed = true;
        } else if (drops(kept.back(), kept.front(), kept[1])) {
            kept.erase(kept.begin());
            changed = true;
        }
    }
    return kept;
}

// Sign of the turn from the edge into point i to the edge out of it.
int PointTurnSign(const POINT_POLYGON& poly, std::int32_t i) {
    return SignOf(Cross(poly.Point(i) - poly.Point(i - 1), poly.Point(i + 1) - poly.Point(i)));
}

// The exact x of the edge at the point's y, rounded half away from zero,
// equals the point's x.
bool OnSlopedEdge(lPOINT a, lPOINT b, lPOINT p) {
    const Wide dy = std::int64_t{b.y} - a.y;
    const Wide x =
        a.x + RoundedQuotient(Wide{std::int64_t{p.y} - a.y} * (std::int64_t{b.x} - a.x), dy);
    return x == p.x;
}

bool WithinY(lPOINT a, lPOINT b, std::int32_t y) {
    return std::min(a.y, b.y) <= y && y <= std::max(a.y, b.y);
}

bool ProperlyCross(lPOINT a, lPOINT b, lPOINT c, lPOINT d) {
    return SignOf(CrossAbout(a, b, c)) * SignOf(CrossAbout(a, b, d)) < 0 &&
           SignOf(CrossAbout(c, d, a)) * SignOf(CrossAbout(c, d, b)) < 0;
}

bool AnyEdgesCross(const POINT_POLYGON& a, const POINT_POLYGON& b) {
    for (std::int32_t i = 0; i < a.Count(); ++i) {
        for (std::int32_t j = 0; j < b.Count(); ++j) {
            if (ProperlyCross(a.Point(i), a.Point(i + 1), b.Point(j), b.Point(j + 1))) {
                return true;
            }
        }
    }
    return false;
}

struct DVEC {
    double x;
    double y;
};

DVEC UnitDirection(lPOINT from, lPOINT to) {
    const double dx = static_cast<double>(std::int64_t{to.x} - from.x);
    const double dy = static_cast<double>(std::int64_t{to.y} - from.y);
    const double len = std::hypot(dx, dy);
    return {dx / len, dy / len};
}

double CrossD(DVEC u, DVEC w) {
    return u.x * w.y - u.y * w.x;
}

double DotD(DVEC u, DVEC w) {
    return u.x * w.x + u.y * w.y;
}

// One side of the offset outline: a line through a point in a direction, and
// the input vertex its side ends at, where a nearly parallel neighbour is
// joined.
struct OFFSET_LINE {
    DVEC at;
    DVEC direction;
    DVEC endAnchor;
};

DVEC Project(DVEC p, const OFFSET_LINE& line) {
    const DVEC v{p.x - line.at.x, p.y - line.at.y};
    const double t = DotD(v, line.direction);
    return {line.at.x + t * line.direction.x, line.at.y + t * line.direction.y};
}

DVEC Corner(const OFFSET_LINE& a, const OFFSET_LINE& b) {
    const double c = CrossD(a.direction, b.direction);
    if (std::fabs(c) <= std::sin(kStraightTurn)) {
        const DVEC p = Project(a.endAnchor, a);
        const DVEC q = Project(a.endAnchor, b);
        return {(p.x + q.x) / 2, (p.y + q.y) / 2};
    }
    const DVEC v{b.at.x - a.at.x, b.at.y - a.at.y};
    const double t = CrossD(v, b.direction) / c;
    return {a.at.x + t * a.direction.x, a.at.y + t * a.direction.y};
}

// The offset sides: every edge moved along its outward normal, and a cut
// across each sharp opening corner at the distance from its vertex.
std::list<OFFSET_LINE> OffsetLines(const POINT_POLYGON& poly, double d) {
    // Outward is right of the direction for a counter-clockwise outline.
    const double out = poly.Orientation() != 0 ? -1.0 : 1.0;
    std::list<OFFSET_LINE> lines;
    for (std::int32_t i = 0; i < poly.Count(); ++i) {
        const lPOINT p = poly.Point(i);
        const lPOINT q = poly.Point(i + 1);
        const DVEC t = UnitDirection(p, q);
        const DVEC n{out * t.y, -out * t.x};
        const DVEC pd{p.x + d * n.x, p.y + d * n.y};
        const DVEC next = UnitDirection(q, poly.Point(i + 2));
        const double turn = std::atan2(CrossD(t, next), DotD(t, next));
        const bool opening = turn * out * d > 0;
        lines.push_back({pd, t, {static_cast<double>(q.x), static_cast<double>(q.y)}});
        if (opening && std::fabs(turn) > kSharpTurn) {
            const DVEC m{t.x + next.x, t.y + next.y};
            const double len = std::hypot(m.x, m.y);
            const DVEC across{m.x / len, m.y / len};
            const DVEC bisector{out * across.y * (d < 0 ? -1 : 1),
                                -out * across.x * (d < 0 ? -1 : 1)};
            const double r = std::fabs(d);
            const DVEC cut{q.x + r * bisector.x, q.y + r * bisector.y};
            lines.push_back({cut, across, {cut.x, cut.y}});
        }
    }
    return lines;
}

template <typename It>
It Next(std::list<OFFSET_LINE>& lines, It it) {
    return ++it == lines.end() ? lines.begin() : it;
}

template <typename It>
It Prev(std::list<OFFSET_LINE>& lines, It it) {
    return it == lines.begin() ? std::prev(lines.end()) : std::prev(it);
}

// Removes sides that the move turned inside out (their corners come in the
// wrong order along them) until none is left or the outline is gone.
void RemoveInvertedSides(std::list<OFFSET_LINE>& lines) {
    bool removed = true;
    while (removed && lines.size() >= 3) {
        removed = false;
        for (auto it = lines.begin(); it != lines.end(); ++it) {
            const DVEC a = Corner(*Prev(lines, it), *it);
            const DVEC b = Corner(*it, *Next(lines, it));
            if (DotD({b.x - a.x, b.y - a.y}, it->direction) < 0) {
                lines.erase(it);
                removed = true;
                break;
            }
        }
    }
}

} // namespace

POINT_POLYGON::POINT_POLYGON(std::span<const lPOINT> points) {
    SetPoints(points);
}

void POINT_POLYGON::SetPoints(std::span<const lPOINT> points) {
    count_ = static_cast<std::int32_t>(points.size());
    points_.assign(points.size() + 4, lPOINT{0, 0});
    std::copy(points.begin(), points.end(), points_.begin() + 2);
    RefreshWrap();
}

std::span<const lPOINT> POINT_POLYGON::Points() const {
    if (count_ == 0) {
        return {};
    }
    return {points_.data() + 2, static_cast<std::size_t>(count_)};
}

bool POINT_POLYGON::RefreshWrap() {
    if (count_ < 3) {
        return false;
    }
    const auto n = static_cast<std::size_t>(count_);
    points_[0] = points_[n];
    points_[1] = points_[n + 1];
    points_[n + 2] = points_[2];
    points_[n + 3] = points_[3];
    return true;
}

bool POINT_POLYGON::Prepare(POINT_PREPARE mode) {
    if (count_ < 3) {
        return false;
    }
    const std::vector<lPOINT> kept = KeptPoints(Points(), DropTestFor(mode, count_));
    SetPoints(kept);
    if (count_ < 3) {
        return false;
    }
    box_ = kEmptyRect;
    for (const lPOINT p : Points()) {
        box_.minx = std::min(box_.minx, p.x);
        box_.miny = std::min(box_.miny, p.y);
        box_.maxx = std::max(box_.maxx, p.x);
        box_.maxy = std::max(box_.maxy, p.y);
    }
    orientation_ = 0;
    for (std::int32_t i = 0; i < count_; ++i) {
        if (Point(i).x == box_.maxx && Point(i + 1).x != box_.maxx) {
            orientation_ = PointTurnSign(*this, i) < 0 ? 1 : 0;
            break;
        }
    }
    const int against = orientation_ != 0 ? 1 : -1;
    convex_ = 1;
    for (std::int32_t i = 0; i < count_; ++i) {
        if (PointTurnSign(*this, i) == against) {
            convex_ = 0;
            break;
        }
    }
    return true;
}

bool POINT_POLYGON::Transform() {
    for (std::int32_t i = 0; i < count_; ++i) {
        points_[static_cast<std::size_t>(i + 2)].Transform();
    }
    return Prepare(POINT_PREPARE::Between);
}

void POINT_POLYGON::Reverse() {
    std::reverse(points_.begin() + 2, points_.begin() + 2 + count_);
    orientation_ = orientation_ != 0 ? 0 : 1;
    RefreshWrap();
}

void POINT_POLYGON::ForEachPointReversed(const std::function<bool(lPOINT)>& fn) const {
    for (std::int32_t i = count_ - 1; i >= 0; --i) {
        if (!fn(Point(i))) {
            return;
        }
    }
}

int POINT_POLYGON::Contains(const POINT_POLYGON& other, bool quick) const {
    if (count_ == 0 && other.count_ == 0) {
        return 2;
    }
    if (&other == this || count_ < 3 || other.count_ < 3 || !box_.IsInside(other.box_)) {
        return 0;
    }
    // A convex polygon that holds the four corners of a box holds the box.
    if (other.IsConvex()) {
        const std::array<lPOINT, 4> corners{
            lPOINT{box_.minx, box_.miny}, lPOINT{box_.maxx, box_.miny},
            lPOINT{box_.maxx, box_.maxy}, lPOINT{box_.minx, box_.maxy}};
        if (std::all_of(corners.begin(), corners.end(),
                        [&other](lPOINT c) { return PointInPointPolygon(c.x, c.y, other) != 0; })) {
            return 1;
        }
    }
    for (const lPOINT p : Points()) {
        if (PointInPointPolygon(p.x, p.y, other) == 0) {
            return 0;
        }
    }
    return quick || !AnyEdgesCross(*this, other) ? 1 : 0;
}

std::unique_ptr<POINT_POLYGON> POINT_POLYGON::Offset(std::int32_t distance) const {
    if (count_ < 3) {
        return nullptr;
    }
    std::list<OFFSET_LINE> lines = OffsetLines(*this, distance);
    RemoveInvertedSides(lines);
    if (lines.size() < 3) {
        return nullptr;
    }
    std::vector<lPOINT> points;
    points.reserve(lines.size());
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        const DVEC c = Corner(*Prev(lines, it), *it);
        points.push_back(RoundPoint({c.x, c.y}));
    }
    auto result = std::make_unique<POINT_POLYGON>(points);
    if (!result->Prepare(POINT_PREPARE::Between)) {
        return nullptr;
    }
    return result;
}

int PointInPointPolygon(std::int32_t x, std::int32_t y, const POINT_POLYGON& poly) {
    const lPOINT p{x, y};
    const std::int32_t n = poly.Count();
    for (std::int32_t i = 0; i < n; ++i) {
        if (poly.Point(i) == p) {
            return 2;
        }
    }
    bool inside = false;
    for (std::int32_t i = 0; i < n; ++i) {
        const lPOINT a = poly.Point(i);
        const lPOINT b = poly.Point(i + 1);
        if (!WithinY(a, b, y)) {
            continue;
        }
        if (a.y == b.y) {
            if (std::min(a.x, b.x) <= x && x <= std::max(a.x, b.x)) {
                return 1;
            }
            continue;
        }
        if (OnSlopedEdge(a, b, p)) {
            return 1;
        }
        if ((a.y > y) != (b.y > y) && SignOf(CrossAbout(a, b, p)) * (b.y > a.y ? 1 : -1) > 0) {
            inside = !inside;
        }
    }
    return inside ? 1 : 0;
}

bool IsPointInSegmentBox(lPOINT p, const END_PTS& segment) {
    const lPOINT a = segment.start;
    const lPOINT b = segment.end;
    if (p.x < std::min(a.x, b.x) || p.x > std::max(a.x, b.x)) {
        return false;
    }
    return a.x != b.x || (std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y));
}

} // namespace kv
