#include "geometry/polygon/crossing_tables.hpp"

#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/progress.hpp"
#include "geometry/arcs/arc.hpp"
#include "geometry/polygon/boxed_edges.hpp"
#include "geometry/polygon/edge_overlap.hpp"
#include "geometry/polygon/edge_tolerance.hpp"
#include "geometry/polygon/engine_error.hpp"
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/primitives/exact.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/search/quadtree.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <numeric>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace kv {

namespace {

constexpr double kSnapDistance = 1.0;

// Two copies of one polygon, alike to the id, fall back on their addresses.
int CompareIds(const EDGE_REF& a, const EDGE_REF& b) {
    if (a.poly != b.poly) {
        if (const int c = ComparePolygons(*a.poly, *b.poly); c != 0) {
            return c;
        }
        // Equal polygons go by age, which the order of the work fixes, not by
        // address.
        return a.poly->id < b.poly->id ? -1 : 1;
    }
    return a.index < b.index ? -1 : (a.index > b.index ? 1 : 0);
}

double Chebyshev(double x, double y, lPOINT p) {
    return std::max(std::fabs(x - p.x), std::fabs(y - p.y));
}

// An end of either edge close to the crossing wins over the rounded
// crossing, so that a crossing at a vertex cuts both edges at that vertex.
lPOINT SnapPoint(double x, double y, const lPOLY_EDGE& a, const lPOLY_EDGE& b) {
    lPOINT best = {RoundToInt(x), RoundToInt(y)};
    double bestDistance = kSnapDistance;
    for (const lPOINT p : {a.StartPoint(), a.EndPoint(), b.StartPoint(), b.EndPoint()}) {
        const double d = Chebyshev(x, y, p);
        if (d <= bestDistance) {
            best = p;
            bestDistance = d;
        }
    }
    return best;
}

bool IsFinitePoint(lPOINT p) {
    return p.x != 0x7FFFFFFF && p.y != 0x7FFFFFFF;
}

// Beyond this span an edge's coordinate products may round in doubles.
constexpr std::int64_t kExactSpan = std::int64_t{1} << 24;

// The point lies more than a unit from the box of the segment in x or y.
bool ClearOfSegmentBox(lPOINT p, lPOINT s, lPOINT e) {
    return std::int64_t{p.x} < std::int64_t{std::min(s.x, e.x)} - 1 ||
           std::int64_t{p.x} > std::int64_t{std::max(s.x, e.x)} + 1 ||
           std::int64_t{p.y} < std::int64_t{std::min(s.y, e.y)} - 1 ||
           std::int64_t{p.y} > std::int64_t{std::max(s.y, e.y)} + 1;
}

bool WithinExactSpan(lPOINT s, lPOINT e) {
    return std::llabs(std::int64_t{e.x} - s.x) <= kExactSpan &&
           std::llabs(std::int64_t{e.y} - s.y) <= kExactSpan;
}

// Two straight edges of one polygon, one following the other, whose far
// ends each lie more than a unit from the other edge: no end comes near the
// other edge, and the crossing of their lines, worked out exactly in
// doubles, is the vertex they share. The tolerant intersection would find
// that vertex alone, which a single operand's table leaves out; a polygon
// of many short edges meets its neighbours as often as it has edges.
bool MeetOnlyAtSharedVertex(const lpEDGE_PTR& pa, const lpEDGE_PTR& pb) {
    if (pa.poly != pb.poly) {
        return false;
    }
    const lPOLY& poly = *pa.poly;
    if (poly.IsArcEntry(pa.index) || poly.IsArcEntry(pb.index)) {
        return false;
    }
    std::int32_t first = pa.index;
    std::int32_t second = pb.index;
    if (poly.NextVertex(second) == first) {
        std::swap(first, second);
    } else if (poly.NextVertex(first) != second) {
        return false;
    }
    const lPOINT p = poly.PointOf(first);
    const lPOINT q = poly.PointOf(second);
    const lPOINT r = poly.PointOf(poly.NextVertex(second));
    return WithinExactSpan(p, q) && WithinExactSpan(q, r) && ClearOfSegmentBox(p, q, r) &&
           ClearOfSegmentBox(r, p, q);
}

// Far past the rounding of the squares compared below.
constexpr double kBeyondLineMargin = 1e-9;

// Both ends of the segment lie on one side of the line through the other,
// each more than a unit from it: no end comes near the other segment, and
// the two neither cross nor touch, so the tolerant intersection finds
// nothing. Most pairs whose boxes meet are such.
bool LiesBeyondLineOf(const lPOLY_EDGE& segment, const lPOLY_EDGE& line) {
    if (!WithinExactSpan(line.start, line.end) || !WithinExactSpan(line.start, segment.start) ||
        !WithinExactSpan(line.start, segment.end)) {
        return false;
    }
    const std::int64_t dx = std::int64_t{line.end.x} - line.start.x;
    const std::int64_t dy = std::int64_t{line.end.y} - line.start.y;
    const auto cross = [&](lPOINT p) {
        return dx * (std::int64_t{p.y} - line.start.y) - dy * (std::int64_t{p.x} - line.start.x);
    };
    const std::int64_t s = cross(segment.start);
    const std::int64_t e = cross(segment.end);
    if ((s > 0) != (e > 0) || s == 0 || e == 0) {
        return false;
    }
    // The nearer end's distance squared times the length squared, against
    // the length squared.
    const auto nearer = static_cast<double>(std::min(std::llabs(s), std::llabs(e)));
    const auto lengthSquared = static_cast<double>(dx * dx + dy * dy);
    return nearer * nearer > lengthSquared * (1.0 + kBeyondLineMargin);
}

// Beyond every tolerance of the segment and arc intersection (under a unit,
// two on an arc whose ends round to different radii) by far.
constexpr double kClearOfCircle = 4.0;

// The segment lies wholly outside the ring the arc's points may lie in (its
// radius word and its rounded ends' radii) or wholly inside it, clear by
// more than the tolerances: neither a crossing nor an end near the other
// edge can be found. Of a trace's sides and the arcs of pads and caps whose
// extents meet, many are such.
bool SegmentClearOfArc(const lPOLY_EDGE& segment, const lPOLY_EDGE& arc) {
    const auto squared = [](lPOINT v) {
        return static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y;
    };
    const double r2 = static_cast<double>(arc.radius) * arc.radius;
    const double low = std::sqrt(std::min({r2, squared(arc.start), squared(arc.end)}));
    const double high = std::sqrt(std::max({r2, squared(arc.start), squared(arc.end)}));
    const double sx = static_cast<double>(segment.start.x) - arc.centre.x;
    const double sy = static_cast<double>(segment.start.y) - arc.centre.y;
    const double ex = static_cast<double>(segment.end.x) - arc.centre.x;
    const double ey = static_cast<double>(segment.end.y) - arc.centre.y;
    const double farthest2 = std::max(sx * sx + sy * sy, ex * ex + ey * ey);
    if (low > kClearOfCircle && farthest2 < (low - kClearOfCircle) * (low - kClearOfCircle)) {
        return true;
    }
    const double dx = ex - sx;
    const double dy = ey - sy;
    const double length2 = dx * dx + dy * dy;
    const double t = length2 > 0.0 ? std::clamp(-(sx * dx + sy * dy) / length2, 0.0, 1.0) : 0.0;
    const double nx = sx + t * dx;
    const double ny = sy + t * dy;
    return nx * nx + ny * ny > (high + kClearOfCircle) * (high + kClearOfCircle);
}

// Pairs that cannot meet, told cheaply before the tolerant intersection.
bool ClearlyApart(const lPOLY_EDGE& a, const lPOLY_EDGE& b) {
    if (a.IsArc() == b.IsArc()) {
        return !a.IsArc() && (LiesBeyondLineOf(a, b) || LiesBeyondLineOf(b, a));
    }
    return a.IsArc() ? SegmentClearOfArc(b, a) : SegmentClearOfArc(a, b);
}

struct CROSSING_COLLECTOR {
    CROSSING_TABLE& table;
    bool single;

    void Add(const lpEDGE_PTR& pa, const lpEDGE_PTR& pb) {
        if (single && MeetOnlyAtSharedVertex(pa, pb)) {
            return;
        }
        const lPOLY_EDGE a = pa.GetEdgeUnnormalized();
        const lPOLY_EDGE b = pb.GetEdgeUnnormalized();
        if (ClearlyApart(a, b)) {
            return;
        }
        const TOL_POINTS found = IntersectEdgesTol(a, b);
        const int n = found.Count();
        for (int k = 0; k < n; ++k) {
            const DPOINT d = k == 0 ? found.First() : found.Second();
            CROSSING_REC r;
            r.x = d.x;
            r.y = d.y;
            r.first = {pa.poly, pa.index};
            r.second = {pb.poly, pb.index};
            r.flags = ((found.status & IS_FROM_NEAR_RECORD) != 0 ? CR_UNCERTAIN_1 : 0U) |
                      ((found.status & IS_INEXACT_ARC) != 0 ? CR_UNCERTAIN_2 : 0U);
            r.point = SnapPoint(d.x, d.y, a, b);
            if (!IsFinitePoint(r.point) || (single && IsSharedVertex(r, a, b))) {
                continue;
            }
            r.along = PositionAlong(a, r.point);
            table.push_back(r);
        }
    }

    // Two consecutive edges of one polygon meet at their shared vertex.
    static bool IsSharedVertex(const CROSSING_REC& r, const lPOLY_EDGE& a, const lPOLY_EDGE& b) {
        if (r.first.poly != r.second.poly) {
            return false;
        }
        const lPOLY& poly = *r.first.poly;
        return (poly.NextVertex(r.first.index) == r.second.index && r.point == a.EndPoint()) ||
               (poly.NextVertex(r.second.index) == r.first.index && r.point == b.EndPoint());
    }
};

std::int64_t GroupVertexCount(const lPOLYGROUP* group) {
    std::int64_t n = 0;
    for (const lPOLY* p = group != nullptr ? group->polys : nullptr; p != nullptr; p = p->next) {
        n += p->count;
    }
    return n;
}

bool GroupHasArc(const lPOLYGROUP* group) {
    for (const lPOLY* p = group != nullptr ? group->polys : nullptr; p != nullptr; p = p->next) {
        if (p->HasArcEntry()) {
            return true;
        }
    }
    return false;
}

// The pairs with an arc whose chord boxes miss each other while the edges'
// real extents meet: the tree walk never sees them.
template <typename Fn>
void ArcBulgePairs(const std::vector<BOXED_EDGE>& a, const std::vector<BOXED_EDGE>& b, Fn fn) {
    const BOXED_EDGE_TREES ofB(b);
    for (const BOXED_EDGE& ea : a) {
        CheckProgressAbort();
        const lRECT chord = ea.Chord();
        const auto missed = [&ea, &chord, &fn](const auto& item) {
            const BOXED_EDGE& eb = *item.item;
            if (chord.IsDisjoint(eb.Chord())) {
                fn(ea.edge, eb.edge);
            }
            return false;
        };
        VisitItemsInBox(ofB.arcs.root.get(), ea.extent, missed);
        if (ea.IsArc()) {
            VisitItemsInBox(ofB.lines.root.get(), ea.extent, missed);
        }
    }
}

// Crossings within a unit of each other (two when the intersection was
// uncertain), directly or through others between them, are one: every record
// takes the cluster's first point, so that no run of a unit or two is left
// between them and every cut near a vertex moves it to the same place.
// Points are compared once each, not per record: every crossing is filed
// under both its edges, and a vertex many edges meet at holds many records.
// True when a cluster's point took records of a longer merge distance than
// its own: from there another pass may join more.
bool MergeNearDuplicates(CROSSING_TABLE& table) {
    // Sorted by key, not through the table: a layer's table is large.
    std::vector<std::pair<std::uint64_t, std::size_t>> keyed;
    keyed.reserve(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        keyed.emplace_back(PointOrderKey(table[i].point), i);
    }
    std::sort(keyed.begin(), keyed.end());
    // The distinct points in PointLess order, each with the longest merge
    // distance of its records.
    std::vector<lPOINT> points;
    std::vector<std::int32_t> reach;
    std::vector<std::size_t> pointOf(table.size());
    for (const auto& [key, i] : keyed) {
        if (points.empty() || !(points.back() == table[i].point)) {
            points.push_back(table[i].point);
            reach.push_back(0);
        }
        pointOf[i] = points.size() - 1;
        reach.back() = std::max(reach.back(), MergeDistance(table[i]));
    }
    std::vector<std::size_t> parent(points.size());
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    const auto root = [&parent](std::size_t i) {
        while (parent[i] != i) {
            parent[i] = parent[parent[i]];
            i = parent[i];
        }
        return i;
    };
    // The lower point in sort order stands for the cluster.
    const auto join = [&](std::size_t a, std::size_t b) {
        a = root(a);
        b = root(b);
        parent[std::max(a, b)] = std::min(a, b);
    };
    // One cursor per column from a point's own to the farthest within reach
    // on its right, at the first point of the column not below its reach; as
    // the points go up in order, the cursors only move forward.
    std::array<std::size_t, kMaxMergeDistance + 1> cursor{};
    const std::size_t n = points.size();
    for (std::size_t k = 0; k < n; ++k) {
        const lPOINT p = points[k];
        for (std::int32_t dx = 0; dx <= kMaxMergeDistance; ++dx) {
            const std::int64_t x = std::int64_t{p.x} + dx;
            if (x > std::numeric_limits<std::int32_t>::max()) {
                break;
            }
            const std::int64_t low = std::max<std::int64_t>(
                std::int64_t{p.y} - kMaxMergeDistance, std::numeric_limits<std::int32_t>::min());
            const std::uint64_t from =
                PointOrderKey({static_cast<std::int32_t>(x), static_cast<std::int32_t>(low)});
            std::size_t& c = cursor[static_cast<std::size_t>(dx)];
            while (c < n && PointOrderKey(points[c]) < from) {
                ++c;
            }
            for (std::size_t j = std::max(c, k + 1);
                 j < n && points[j].x == x && points[j].y <= std::int64_t{p.y} + kMaxMergeDistance;
                 ++j) {
                const std::int32_t d = std::max(reach[k], reach[j]);
                if (dx <= d && std::llabs(std::int64_t{points[j].y} - p.y) <= d) {
                    join(k, j);
                }
            }
        }
    }
    for (std::size_t i = 0; i < table.size(); ++i) {
        const lPOINT p = points[root(pointOf[i])];
        if (!(table[i].point == p)) {
            table[i].point = p;
            table[i].along = PositionAlong(table[i].first.GetEdge(), p);
        }
    }
    std::vector<std::int32_t> clusterReach(reach);
    for (std::size_t k = 0; k < n; ++k) {
        std::int32_t& r = clusterReach[root(k)];
        r = std::max(r, reach[k]);
    }
    for (std::size_t k = 0; k < n; ++k) {
        if (clusterReach[k] > reach[k]) {
            return true;
        }
    }
    return false;
}

// Records come edge by edge, so most share their polygons with records just
// before them: the polygons last met, filed by address, are kept at hand.
constexpr std::size_t kRecent = 64;
constexpr unsigned kAlignmentBits = 4;

std::size_t RecentSlot(const lPOLY* poly) {
    return (reinterpret_cast<std::uintptr_t>(poly) >> kAlignmentBits) % kRecent;
}

// The polygons of a table numbered in the order CompareIds gives them.
class POLYGON_RANKS {
public:
    explicit POLYGON_RANKS(const CROSSING_TABLE& table) {
        std::vector<const lPOLY*> polys;
        polys.reserve(2 * table.size());
        std::array<const lPOLY*, kRecent> seen{};
        const auto add = [&polys, &seen](const lPOLY* poly) {
            const lPOLY*& slot = seen[RecentSlot(poly)];
            if (slot != poly) {
                slot = poly;
                polys.push_back(poly);
            }
        };
        for (const CROSSING_REC& r : table) {
            add(r.first.poly);
            add(r.second.poly);
        }
        std::sort(polys.begin(), polys.end(), std::less<const lPOLY*>());
        polys.erase(std::unique(polys.begin(), polys.end()), polys.end());
        std::sort(polys.begin(), polys.end(), [](const lPOLY* x, const lPOLY* y) {
            return CompareIds({x, 0}, {y, 0}) < 0;
        });
        rank_.reserve(polys.size());
        for (std::size_t i = 0; i < polys.size(); ++i) {
            rank_.emplace(polys[i], static_cast<std::uint32_t>(i));
        }
    }

    std::size_t Count() const { return rank_.size(); }

    std::uint32_t Of(const lPOLY* poly) const {
        std::pair<const lPOLY*, std::uint32_t>& slot = recent_[RecentSlot(poly)];
        if (slot.first != poly) {
            slot = {poly, rank_.at(poly)};
        }
        return slot.second;
    }

private:
    std::unordered_map<const lPOLY*, std::uint32_t> rank_;
    mutable std::array<std::pair<const lPOLY*, std::uint32_t>, kRecent> recent_{};
};

// From this size on, a table is sorted with its polygons ranked once first:
// a table of a whole layer's crossings would otherwise compare polygon words
// in every comparison of the sort. A pair's small tables sort faster as they
// are.
constexpr std::size_t kRankedSortFrom = 4096;

// A record's place in CompareCrossings order, in integers: its polygons by
// rank, each with the vertex index, and the position along the first edge.
struct RANKED_KEY {
    std::uint64_t first = 0;
    std::uint64_t along = 0;
    std::uint64_t second = 0;

    auto operator<=>(const RANKED_KEY&) const = default;
};

std::uint64_t RankedEdge(const POLYGON_RANKS& rank, const EDGE_REF& edge) {
    return (std::uint64_t{rank.Of(edge.poly)} << 32U) | static_cast<std::uint32_t>(edge.index);
}

// A key whose unsigned order is the order of the finite doubles; both zeros
// alike, as they compare equal.
std::uint64_t DoubleOrderKey(double d) {
    const auto bits = std::bit_cast<std::uint64_t>(d + 0.0);
    constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63U;
    return (bits & kSignBit) != 0 ? ~bits : bits | kSignBit;
}

RANKED_KEY KeyOf(const POLYGON_RANKS& rank, const EDGE_REF& first, double along,
                 const EDGE_REF& second) {
    return {RankedEdge(rank, first), DoubleOrderKey(along), RankedEdge(rank, second)};
}

// The same crossing filed under the record's second edge.
CROSSING_REC TwinOf(const CROSSING_REC& r, double along) {
    CROSSING_REC t = r;
    std::swap(t.first, t.second);
    t.along = along;
    return t;
}

double TwinAlong(const CROSSING_REC& r) {
    return PositionAlong(r.second.GetEdge(), r.point);
}

using KEYED_PLACES = std::vector<std::pair<RANKED_KEY, std::size_t>>;

// The places of `count` records in the order of (key, place), the record at
// a place given by `at` as {first, along, second}. The records go first to
// the buckets of their first polygons' ranks, each in order of place, and
// each bucket is then sorted: the order one sort over all of them gives,
// from sorts small enough to stay in cache.
template <typename RECORD_AT>
KEYED_PLACES KeyedOrder(std::size_t count, const POLYGON_RANKS& ranks, RECORD_AT at) {
    std::vector<std::size_t> bucketStart(ranks.Count() + 1, 0);
    for (std::size_t i = 0; i < count; ++i) {
        ++bucketStart[ranks.Of(std::get<0>(at(i)).poly) + 1];
    }
    std::partial_sum(bucketStart.begin(), bucketStart.end(), bucketStart.begin());
    KEYED_PLACES keyed(count);
    std::vector<std::size_t> next(bucketStart.begin(), bucketStart.end() - 1);
    for (std::size_t i = 0; i < count; ++i) {
        const auto [first, along, second] = at(i);
        const RANKED_KEY key = KeyOf(ranks, first, along, second);
        keyed[next[key.first >> 32U]++] = {key, i};
    }
    for (std::size_t b = 0; b + 1 < bucketStart.size(); ++b) {
        std::sort(keyed.begin() + static_cast<std::ptrdiff_t>(bucketStart[b]),
                  keyed.begin() + static_cast<std::ptrdiff_t>(bucketStart[b + 1]));
    }
    return keyed;
}

// The table in CompareCrossings order; a large one is sorted by rank (the
// ranks taken on first need) where it lies, and its keys returned by place,
// a small one returns none.
KEYED_PLACES SortCrossings(CROSSING_TABLE& table, std::optional<POLYGON_RANKS>& ranks) {
    if (table.size() < kRankedSortFrom) {
        std::sort(table.begin(), table.end(), [](const CROSSING_REC& a, const CROSSING_REC& b) {
            return CompareCrossings(a, b) < 0;
        });
        return {};
    }
    if (!ranks) {
        ranks.emplace(table);
    }
    KEYED_PLACES keyed = KeyedOrder(table.size(), *ranks, [&table](std::size_t i) {
        const CROSSING_REC& r = table[i];
        return std::tuple(r.first, r.along, r.second);
    });
    // Gathered into a sorted copy: each record is fetched apart from the
    // others, where moving them round the cycles of the permutation in place
    // waits on one fetch after another.
    CROSSING_TABLE sorted;
    sorted.reserve(table.size());
    for (auto& [key, place] : keyed) {
        sorted.push_back(table[place]);
        place = sorted.size() - 1;
    }
    table.swap(sorted);
    return keyed;
}

// FindTwin by the partner's keys, for every record.
void CheckTwinsByKey(const CROSSING_TABLE& records, const CROSSING_TABLE& partner,
                     const KEYED_PLACES& partnerKeys, const POLYGON_RANKS& rank) {
    for (const CROSSING_REC& r : records) {
        const RANKED_KEY key =
            KeyOf(rank, r.second, PositionAlong(r.second.GetEdge(), r.point), r.first);
        const auto range =
            std::equal_range(partnerKeys.begin(), partnerKeys.end(), std::pair(key, std::size_t{0}),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        const auto first = static_cast<std::size_t>(range.first - partnerKeys.begin());
        const auto last = static_cast<std::size_t>(range.second - partnerKeys.begin());
        if (std::none_of(partner.begin() + static_cast<std::ptrdiff_t>(first),
                         partner.begin() + static_cast<std::ptrdiff_t>(last),
                         [&r](const CROSSING_REC& t) { return t.point == r.point; })) {
            ThrowEngineError("crossing without twin");
        }
    }
}

// Of the records of one crossing of the same edges, next to each other in
// a sorted table, the first.
void EraseRepeats(CROSSING_TABLE& table) {
    table.erase(std::unique(table.begin(), table.end(),
                            [](const CROSSING_REC& a, const CROSSING_REC& b) {
                                return a.first == b.first && a.second == b.second &&
                                       a.point == b.point;
                            }),
                table.end());
}

// The table in CompareCrossings order, each record once.
void SortWithoutRepeats(CROSSING_TABLE& table, std::optional<POLYGON_RANKS>& ranks) {
    SortCrossings(table, ranks);
    EraseRepeats(table);
}

void PrepareTables(CROSSING_TABLES& tables) {
    CROSSING_TABLE& zero = tables.side[0];
    MergeNearDuplicates(zero);
    std::optional<POLYGON_RANKS> ranks;
    SortWithoutRepeats(zero, ranks);
    CROSSING_TABLE& one = tables.side[1];
    one.clear();
    one.reserve(zero.size());
    for (const CROSSING_REC& r : zero) {
        one.push_back(TwinOf(r, TwinAlong(r)));
    }
    const KEYED_PLACES oneKeys = SortCrossings(one, ranks);
    if (CrossingTablesSeam()) {
        CrossingTablesSeam()(tables);
    } else if (!oneKeys.empty()) {
        CheckTwinsByKey(zero, one, oneKeys, *ranks);
        return;
    }
    for (const CROSSING_REC& r : zero) {
        FindTwin(one, r);
    }
}

} // namespace

int CompareCrossings(const CROSSING_REC& a, const CROSSING_REC& b) {
    if (const int c = CompareIds(a.first, b.first); c != 0) {
        return c;
    }
    if (a.along != b.along) {
        return a.along < b.along ? -1 : 1;
    }
    return CompareIds(a.second, b.second);
}

const CROSSING_REC& FindTwin(const CROSSING_TABLE& partner, const CROSSING_REC& record) {
    CROSSING_REC key = record;
    std::swap(key.first, key.second);
    key.along = PositionAlong(key.first.GetEdge(), key.point);
    const auto range = std::equal_range(
        partner.begin(), partner.end(), key,
        [](const CROSSING_REC& a, const CROSSING_REC& b) { return CompareCrossings(a, b) < 0; });
    for (auto it = range.first; it != range.second; ++it) {
        if (it->point == record.point) {
            return *it;
        }
    }
    ThrowEngineError("crossing without twin");
}

std::span<const CROSSING_REC> CrossingsOfPolygon(const CROSSING_TABLE& table, const lPOLY& poly) {
    const EDGE_REF first{&poly, 0};
    const auto lo = std::lower_bound(
        table.begin(), table.end(), first,
        [](const CROSSING_REC& r, const EDGE_REF& e) { return CompareIds(r.first, e) < 0; });
    auto hi = lo;
    while (hi != table.end() && hi->first.poly == &poly) {
        ++hi;
    }
    return {table.data() + (lo - table.begin()), table.data() + (hi - table.begin())};
}

double PositionAlong(const lPOLY_EDGE& edge, lPOINT p) {
    const lPOINT s = edge.StartPoint();
    if (!edge.IsArc()) {
        const lPOINT e = edge.EndPoint();
        const double dx = static_cast<double>(e.x) - s.x;
        const double dy = static_cast<double>(e.y) - s.y;
        const double len2 = dx * dx + dy * dy;
        if (len2 == 0.0) {
            return 0.0;
        }
        return ((static_cast<double>(p.x) - s.x) * dx + (static_cast<double>(p.y) - s.y) * dy) /
               len2;
    }
    const lPOINT c = edge.centre;
    const double a0 = std::atan2(static_cast<double>(s.y) - c.y, static_cast<double>(s.x) - c.x);
    const double a1 = std::atan2(static_cast<double>(p.y) - c.y, static_cast<double>(p.x) - c.x);
    const bool ccw = (edge.flags & EF_CCW) != 0;
    double d = ccw ? a1 - a0 : a0 - a1;
    d = std::fmod(d, kTwoPi);
    if (d < 0.0) {
        d += kTwoPi;
    }
    return d;
}

bool FindCrossings(CROSSING_TABLES& tables, GROUP_EDGE_TREES& a, GROUP_EDGE_TREES& b) {
    CROSSING_COLLECTOR collector{tables.side[0], false};
    // The pair walk hands some pairs over with B's polygon first.
    std::vector<const lPOLY*> ofA;
    for (const lPOLY* p = a.group != nullptr ? a.group->polys : nullptr; p != nullptr;
         p = p->next) {
        ofA.push_back(p);
    }
    std::sort(ofA.begin(), ofA.end(), std::less<const lPOLY*>());
    bool swapped = false;
    auto leaf = [&collector, &swapped](const EDGE_TREE_NODE& na, const EDGE_TREE_NODE& nb) {
        if (swapped) {
            collector.Add(nb.edge, na.edge);
        } else {
            collector.Add(na.edge, nb.edge);
        }
        return false;
    };
    PolyPairWalk(&a, &b, [&](pkPOLY_PG* pa, pkPOLY_PG* pb) {
        CheckProgressAbort();
        swapped = !std::binary_search(ofA.begin(), ofA.end(), pa->poly, std::less<const lPOLY*>());
        DescendEdgeTreePair(pa->tree.Root(), pb->tree.Root(), leaf);
        return INTERACTION_RESULT{0};
    });
    // Only the edges of the larger operand that reach the smaller one's
    // extent can pair: a large pour's many edges are not boxed for each piece.
    // Without arcs every pair's chord boxes are its extents, all walked.
    if (GroupHasArc(a.group) || GroupHasArc(b.group)) {
        const bool aLarger = GroupVertexCount(a.group) > GroupVertexCount(b.group);
        const std::vector<BOXED_EDGE> smaller = BoxedEdges(aLarger ? b.group : a.group, nullptr);
        const lRECT reach = ExtentOfEdges(smaller);
        const std::vector<BOXED_EDGE> larger = BoxedEdges(aLarger ? a.group : b.group, &reach);
        ArcBulgePairs(
            aLarger ? larger : smaller, aLarger ? smaller : larger,
            [&collector](const lpEDGE_PTR& ea, const lpEDGE_PTR& eb) { collector.Add(ea, eb); });
    }
    if (tables.Empty()) {
        return false;
    }
    PrepareTables(tables);
    return true;
}

namespace {

// The collected crossings of one operand with itself merged, each also
// filed under its other edge, and sorted; false when none. Side 0 then holds
// every record's twin, so side 1 stays empty.
bool FinishSelfTables(CROSSING_TABLES& tables) {
    CROSSING_TABLE& table = tables.side[0];
    if (table.empty()) {
        return false;
    }
    // Twice where a record of an uncertain crossing moved onto its cluster's
    // point may reach another cluster from there.
    if (MergeNearDuplicates(table)) {
        MergeNearDuplicates(table);
    }
    // Each crossing once per edge: the twins join the same side, each after
    // all the records, mostly in the room the sweep reserved.
    const std::size_t n = table.size();
    table.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        table.push_back(TwinOf(table[i], TwinAlong(table[i])));
    }
    std::optional<POLYGON_RANKS> ranks;
    SortWithoutRepeats(table, ranks);
    return true;
}

} // namespace

bool FindSelfCrossings(CROSSING_TABLES& tables, GROUP_EDGE_TREES& g) {
    if (g.group == nullptr) {
        return false;
    }
    const EDGE_TREE tree(*g.group);
    CROSSING_COLLECTOR collector{tables.side[0], true};
    auto leaf = [&collector](const EDGE_TREE_NODE& na, const EDGE_TREE_NODE& nb) {
        const EDGE_REF ra{na.edge.poly, na.edge.index};
        const EDGE_REF rb{nb.edge.poly, nb.edge.index};
        if (CompareIds(ra, rb) > 0) {
            collector.Add(na.edge, nb.edge);
        }
        return false;
    };
    DescendEdgeTreePair(tree.Root(), tree.Root(), leaf);
    const std::vector<BOXED_EDGE> edges = BoxedEdges(g.group, nullptr);
    ArcBulgePairs(edges, edges, [&collector](const lpEDGE_PTR& ea, const lpEDGE_PTR& eb) {
        if (CompareIds({ea.poly, ea.index}, {eb.poly, eb.index}) > 0) {
            collector.Add(ea, eb);
        }
    });
    return FinishSelfTables(tables);
}

namespace {

// The edges a sweep in x has passed, filed by the horizontal bands of the
// frame they reach: an edge is tried against the earlier edges of its own
// bands only, not against every earlier edge still reaching its x.
class SWEEP_BANDS {
public:
    explicit SWEEP_BANDS(const std::vector<BOXED_EDGE>& edges) : edges_(edges) {
        const lRECT frame = ExtentOfEdges(edges);
        low_ = frame.miny;
        const auto count = static_cast<std::int64_t>(std::clamp<std::size_t>(
            edges.size() / kEdgesPerBand, 1, static_cast<std::size_t>(kMostBands)));
        height_ = (static_cast<double>(frame.maxy) - frame.miny + 1.0) / static_cast<double>(count);
        bands_.resize(static_cast<std::size_t>(count));
    }

    // The earlier edges whose extents meet edge i's, in the order they came.
    // Edges ending before its start leave their bands for good.
    void Meeting(std::size_t i, std::vector<std::uint32_t>& met) {
        met.clear();
        const lRECT& e = edges_[i].extent;
        for (std::size_t b = Band(e.miny); b <= Band(e.maxy); ++b) {
            std::vector<FILED>& band = bands_[b];
            std::size_t kept = 0;
            for (const FILED& f : band) {
                if (f.extent.maxx < e.minx) {
                    continue;
                }
                band[kept++] = f;
                if (f.extent.miny <= e.maxy && f.extent.maxy >= e.miny) {
                    met.push_back(f.index);
                }
            }
            band.resize(kept);
        }
        std::sort(met.begin(), met.end());
        met.erase(std::unique(met.begin(), met.end()), met.end());
    }

    void File(std::size_t i) {
        const lRECT& e = edges_[i].extent;
        for (std::size_t b = Band(e.miny); b <= Band(e.maxy); ++b) {
            bands_[b].push_back({e, static_cast<std::uint32_t>(i)});
        }
    }

private:
    // An edge in a band, with its extent at hand.
    struct FILED {
        lRECT extent;
        std::uint32_t index;
    };

    // Edges per band, on average, and the most bands.
    static constexpr std::size_t kEdgesPerBand = 64;
    static constexpr std::int64_t kMostBands = 4096;

    std::size_t Band(std::int32_t y) const {
        const auto b = static_cast<std::int64_t>((static_cast<double>(y) - low_) / height_);
        return static_cast<std::size_t>(
            std::clamp<std::int64_t>(b, 0, static_cast<std::int64_t>(bands_.size()) - 1));
    }

    const std::vector<BOXED_EDGE>& edges_;
    std::int32_t low_ = 0;
    double height_ = 1.0;
    std::vector<std::vector<FILED>> bands_;
};

// The edges by the left side of their extents, ties in the order they came.
// A radix sort by bytes moves each edge once a pass, in streams; sorting keys
// and then gathering the edges would fetch each edge from afar.
std::vector<BOXED_EDGE> ByLeftSide(std::vector<BOXED_EDGE> edges) {
    constexpr unsigned kDigitBits = 8;
    constexpr std::size_t kDigits = std::size_t{1} << kDigitBits;
    const auto key = [](const BOXED_EDGE& e) {
        // Unsigned order of the key is the order of the signed coordinate.
        return static_cast<std::uint32_t>(e.extent.minx) ^ 0x80000000U;
    };
    std::vector<BOXED_EDGE> moved(edges.size());
    for (unsigned shift = 0; shift < 32; shift += kDigitBits) {
        const auto digit = [&key, shift](const BOXED_EDGE& e) {
            return (key(e) >> shift) & (kDigits - 1);
        };
        std::array<std::size_t, kDigits + 1> start{};
        for (const BOXED_EDGE& e : edges) {
            ++start[digit(e) + 1];
        }
        // Edges alike in this byte keep their order without a pass.
        if (std::find(start.begin(), start.end(), edges.size()) != start.end()) {
            continue;
        }
        std::partial_sum(start.begin(), start.end(), start.begin());
        for (const BOXED_EDGE& e : edges) {
            moved[start[digit(e)]++] = e;
        }
        edges.swap(moved);
    }
    return edges;
}

// Records reserved per edge, twins included.
constexpr std::size_t kRoomPerEdge = 5;

} // namespace

bool FindCrossingsAmongPolygons(CROSSING_TABLES& tables, GROUP_EDGE_TREES& g) {
    if (g.group == nullptr) {
        return false;
    }
    // The edges and the sweep's bands are let go before the tables are
    // sorted: a layer's tables are large, and the pages they take are
    // better ones already in use.
    {
        const std::vector<BOXED_EDGE> edges = ByLeftSide(BoxedEdges(g.group, nullptr));
        // Room for the records and their twins at once: a copper layer's
        // edges meet about two others each, and a table moved as it grows
        // is written again on fresh pages. Room reserved and never written
        // costs no pages.
        tables.side[0].reserve(kRoomPerEdge * edges.size());
        CROSSING_COLLECTOR collector{tables.side[0], true};
        SWEEP_BANDS passed(edges);
        std::vector<std::uint32_t> met;
        for (std::size_t i = 0; i < edges.size(); ++i) {
            CheckProgressAbort();
            const BOXED_EDGE& e = edges[i];
            passed.Meeting(i, met);
            for (const std::uint32_t j : met) {
                const BOXED_EDGE& a = edges[j];
                const EDGE_REF ra{a.edge.poly, a.edge.index};
                const EDGE_REF re{e.edge.poly, e.edge.index};
                if (CompareIds(ra, re) > 0) {
                    collector.Add(a.edge, e.edge);
                } else {
                    collector.Add(e.edge, a.edge);
                }
            }
            passed.File(i);
        }
    }
    return FinishSelfTables(tables);
}

namespace {

// The tolerant intersection reports a vertex lying a fraction of a unit off
// the other edge as the crossing itself, unflagged: only the point's lying
// on both edges tells.
bool IsExactCrossing(const CROSSING_REC& r) {
    const auto onLine = [](lPOINT p, const lPOLY_EDGE& e) {
        return !e.IsArc() && CrossAbout(e.start, e.end, p) == 0;
    };
    return (r.flags & (CR_UNCERTAIN_1 | CR_UNCERTAIN_2)) == 0 && r.x == r.point.x &&
           r.y == r.point.y && onLine(r.point, r.first.GetEdge()) &&
           onLine(r.point, r.second.GetEdge());
}

} // namespace

bool AllCrossingsExact(const CROSSING_TABLES& tables) {
    return std::all_of(tables.side[0].begin(), tables.side[0].end(), IsExactCrossing);
}

std::vector<lPOINT> RoundedCrossings(const CROSSING_TABLES& tables) {
    std::vector<lPOINT> points;
    for (const CROSSING_REC& r : tables.side[0]) {
        if (!IsExactCrossing(r)) {
            points.push_back(r.point);
        }
    }
    std::sort(points.begin(), points.end(), [](lPOINT p, lPOINT q) { return PointLess(p, q); });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

std::function<void(CROSSING_TABLES&)>& CrossingTablesSeam() {
    thread_local std::function<void(CROSSING_TABLES&)> seam;
    return seam;
}

} // namespace kv
