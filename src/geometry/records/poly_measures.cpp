/*
 * Measures polygons and groups by area, centroid, perimeter and distance along the boundary, and
 * picks groups out of lists by area. The area and centroid sums share one edge term, which is
 * twice the area swept from a reference point, plus a correction for arcs. Areas of closed groups
 * are summed from signed polygon areas on an oriented copy, so measuring leaves the input as it
 * was. The selection functions do change their list, by deleting or unlinking groups.
 */
#include "foundation/numbers/numeric.hpp"
#include "geometry/primitives/exact.hpp"
#include "geometry/primitives/segment_helpers.hpp"
#include "geometry/records/poly_group.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace kv {

namespace {

// The chord term and, for an arc entry, the signed segment term of one edge,
// with the ends taken relative to the origin given (the result does not
// depend on it in exact arithmetic; a near origin keeps the products small).
double EdgeAreaTerm(const lPOLY& poly, std::int32_t index, lPOINT origin, DPOINT& start,
                    DPOINT& end) {
    const END_PTS ends = poly.EdgeEndPoints(index);
    // Widening before subtracting avoids overflow, since two coordinates can differ by more than
    // 32 bits hold, as 2000000000 and -2000000000 do.
    const std::int64_t sx = std::int64_t{ends.start.x} - origin.x;
    const std::int64_t sy = std::int64_t{ends.start.y} - origin.y;
    const std::int64_t ex = std::int64_t{ends.end.x} - origin.x;
    const std::int64_t ey = std::int64_t{ends.end.y} - origin.y;
    start = {static_cast<double>(sx), static_cast<double>(sy)};
    end = {static_cast<double>(ex), static_cast<double>(ey)};
    const double k = static_cast<double>(Cross(sx, sy, ex, ey));
    if (!poly.IsArcEntry(index)) {
        return k;
    }
    const lPOLY_EDGE edge = poly.GetEdgeUnnormalized(index);
    const double r = static_cast<double>(static_cast<std::uint32_t>(edge.radius));
    const double theta = AngleBetweenDirections({edge.start, edge.end});
    const double chordCross = std::fabs(static_cast<double>(Cross(edge.start, edge.end)));
    // Twice the area between chord and arc, as the sector term less the centre triangle. A quarter
    // circle of radius 10 gives 100 * 1.5708 - 100, about 57.08.
    const double a = r * r * theta - chordCross;
    // The bulge lies left of the travel direction for a counter-clockwise arc.
    return k + ((poly.words[index + 4] & AF_CCW) != 0 ? a : -a);
}

lPOINT BoxMiddle(const lRECT& box) {
    return MidPoint({box.minx, box.miny}, {box.maxx, box.maxy});
}

double GroupAreaOfCopy(const lPOLYGROUP& group) {
    lPOLYGROUP copy(group);
    // Holes lower the sum only if they run opposite to the outline, so orientation is settled
    // first, on the copy.
    OrientPolyGroup(&copy, 1);
    double sum = 0.0;
    for (lPOLY* poly = copy.polys; poly != nullptr; poly = poly->next) {
        poly->Translate(
            ORIGIN - MidPoint({poly->box.minx, poly->box.miny}, {poly->box.maxx, poly->box.maxy}));
        sum += poly->SignedArea();
    }
    return sum;
}

} // namespace

double lPOLY::SignedArea() const {
    if (words == nullptr || used == 0) {
        return 0.0;
    }
    const lPOINT origin = BoxMiddle(box);
    double s = 0.0;
    std::int32_t index = 0;
    DPOINT start{};
    DPOINT end{};
    do {
        s += EdgeAreaTerm(*this, index, origin, start, end);
        index = NextVertex(index);
    } while (index != 0);
    // Edge terms are doubled areas. A counter-clockwise square of side 10 gives four terms of 50
    // about its middle, so 200 * 0.5 = 100; the reverse direction gives -100.
    return s * 0.5;
}

lPOINT lPOLY::Centroid() const {
    const lPOINT middle = BoxMiddle(box);
    if (words == nullptr || used == 0) {
        return middle;
    }
    double sx = 0.0;
    double sy = 0.0;
    double s = 0.0;
    std::int32_t index = 0;
    DPOINT start{};
    DPOINT end{};
    do {
        const double t = EdgeAreaTerm(*this, index, middle, start, end);
        sx += (start.x + end.x) * t;
        sy += (start.y + end.y) * t;
        s += t;
        index = NextVertex(index);
    } while (index != 0);
    if (s == 0.0) {
        // No area: the centre of the box stands in for the undefined quotient.
        return middle;
    }
    // s is twice the area, so dividing by 3 * s is the usual division by six times the area. sx
    // and sy are relative to middle, which is added back before rounding.
    return {RoundToInt(middle.x + sx / (3.0 * s)), RoundToInt(middle.y + sy / (3.0 * s))};
}

double lPOLY::Perimeter() const {
    double sum = 0.0;
    ForEachEdge([&sum](const lPOLY_EDGE& edge, std::int32_t) { sum += edge.Length(); });
    return sum;
}

// An area of 0 asks for the polygon's own. The factor is 4 pi, so a circle gives 1 and a square of
// side 10 gives 4 pi * 100 / 1600, about 0.785.
double lPOLY::Circularity(double area) const {
    const double a = area == 0.0 ? std::fabs(SignedArea()) : area;
    const double p = Perimeter();
    return p == 0.0 ? 0.0 : a * 12.566370614359172 / (p * p);
}

double PolyGroupArea(const lPOLYGROUP* group) {
    if (lPOLYGROUP::IsDegenerate(group)) {
        return 0.0;
    }
    const lRECT& b = group->polys->box;
    // An open outline encloses nothing, so its box stands in: one spanning (0, 0) to (30, 10)
    // counts 300, and holes are not subtracted.
    if (group->polys->IsOpen()) {
        return (static_cast<double>(b.maxy) - b.miny) * (static_cast<double>(b.maxx) - b.minx);
    }
    return GroupAreaOfCopy(*group);
}

double PolyGroupListArea(const lPOLYGROUP* head) {
    double sum = 0.0;
    for (; head != nullptr; head = head->next) {
        sum += PolyGroupArea(head);
    }
    return sum;
}

namespace {

// The first group whose area beats every earlier one, starting from `initial`;
// null when none does.
lPOLYGROUP* FirstBestGroup(lPOLYGROUP* head, double initial, bool (*better)(double, double)) {
    double best = initial;
    lPOLYGROUP* chosen = nullptr;
    for (lPOLYGROUP* group = head; group != nullptr; group = group->next) {
        const double area = PolyGroupArea(group);
        if (better(area, best)) {
            best = area;
            chosen = group;
        }
    }
    return chosen;
}

bool Larger(double a, double b) {
    return a > b;
}

bool Smaller(double a, double b) {
    return a < b;
}

// Every group but the chosen one is deleted, and a null chosen leaves the list empty.
void KeepOnlyGroup(lPOLYGROUP*& head, const lPOLYGROUP* chosen) {
    lPOLYGROUP* kept = nullptr;
    while (head != nullptr) {
        lPOLYGROUP* group = std::exchange(head, head->next);
        group->next = nullptr;
        if (group == chosen) {
            kept = group;
        } else {
            delete group;
        }
    }
    head = kept;
}

} // namespace

void KeepLargestPolyGroup(lPOLYGROUP*& head) {
    if (head != nullptr && head->next != nullptr) {
        KeepOnlyGroup(head, FirstBestGroup(head, 0.0, Larger));
    }
}

void KeepSmallestPolyGroup(lPOLYGROUP*& head) {
    if (head != nullptr && head->next != nullptr) {
        KeepOnlyGroup(head, FirstBestGroup(head, std::numeric_limits<double>::max(), Smaller));
    }
}

// A sole group is taken whatever its area; among several, null comes back when none has an area
// above 0. The detached group belongs to the caller.
lPOLYGROUP* DetachLargestPolyGroup(lPOLYGROUP*& head) {
    lPOLYGROUP* chosen =
        head != nullptr && head->next == nullptr ? head : FirstBestGroup(head, 0.0, Larger);
    if (chosen == nullptr) {
        return nullptr;
    }
    lPOLYGROUP** link = &head;
    while (*link != chosen) {
        link = &(*link)->next;
    }
    *link = chosen->next;
    chosen->next = nullptr;
    return chosen;
}

double PolyGroupPerimeter(const lPOLYGROUP* group) {
    double sum = 0.0;
    for (const lPOLY* poly = group != nullptr ? group->polys : nullptr; poly != nullptr;
         poly = poly->next) {
        sum += poly->Perimeter();
    }
    return sum;
}

double PolyGroupListPerimeter(const lPOLYGROUP* head) {
    double perimeter = 0;
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        perimeter += PolyGroupPerimeter(g);
    }
    return perimeter;
}

bool IsPolyGroupRound(const lPOLYGROUP* group, const lPOLYGROUP* other) {
    const lPOLYGROUP* boxed = other != nullptr ? other : group;
    if (group == nullptr || boxed->polys == nullptr) {
        return false;
    }
    const lRECT& b = boxed->polys->box;
    const lPOINT m = MidPoint({b.minx, b.miny}, {b.maxx, b.maxy});
    const std::int32_t r = std::min(m.x - b.minx, m.y - b.miny);
    if (r == 0) {
        return false;
    }
    const double radius = static_cast<double>(static_cast<std::uint32_t>(r));
    // The circle is the one that fits the smaller side of the box. A 20 by 20 square gives 400 /
    // 314.16, about 1.27, and fails.
    const double ratio = PolyGroupArea(group) / (radius * 3.141592653589793 * radius);
    return ratio >= 0.95 && ratio <= 1.05;
}

std::int32_t lPOLY::EdgeLengthAt(std::int32_t index) const {
    return RoundToInt(GetEdgeUnnormalized(index).Length());
}

// The first edge is cut at p and the last at q, so with a equal to b only the stretch between p
// and q counts. Once limit is reached the walk stops, and the result is then a lower bound rather
// than the full length.
double lPOLY::LengthAlong(lPOINT p, std::int32_t a, lPOINT q, std::int32_t b, double limit) const {
    lPOLY_EDGE e = GetEdge(a);
    e.SetEndPoint(0, p);
    double sum = 0.0;
    std::int32_t index = a;
    // One lap at most, also for an index b that names no vertex.
    for (std::int32_t steps = 0; steps <= count; ++steps) {
        const bool last = index == b;
        if (last) {
            e.SetEndPoint(1, q);
        }
        const double chord = AxisExactLength(e.ChordVector());
        sum += e.IsArc() && chord > 2.0 ? e.Length() : chord;
        if (last || sum >= limit) {
            break;
        }
        index = NextVertex(index);
        e = GetEdge(index);
    }
    return sum;
}

bool lPOLY::PointsCloseAlongBoundary(lPOINT p, std::int32_t a, lPOINT q, std::int32_t b,
                                     double limit) const {
    // The boundary is walked forward from p and then forward from q, which covers both ways round.
    // A walk cut off at limit returns at least limit, so it cannot pass as close.
    return LengthAlong(p, a, q, b, limit) < limit || LengthAlong(q, b, p, a, limit) < limit;
}

} // namespace kv
