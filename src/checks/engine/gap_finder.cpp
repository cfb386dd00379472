#include "checks/engine/gap_finder.hpp"

#include "foundation/numbers/units.hpp"
#include "foundation/reporting/progress.hpp"
#include "geometry/measures/distances.hpp"
#include "geometry/polygon/medial_axis.hpp"
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "geometry/search/edge_distance.hpp"
#include "geometry/search/group_trees.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace kv {

namespace {

// Boundary pieces closer than this are one line, not a gap; edges shorter
// than it carry no direction worth measuring.
constexpr std::uint32_t kTouchingDistance = 4;
// Nearly opposite edges, at least this many times longer than their gap,
// are a channel and never a corner.
constexpr double kOppositeDegrees = 165.0;
constexpr double kChannelLengthFactor = 1000.0;
// A sliver's two points lie closer along the boundary than this many times
// their distance.
constexpr double kSliverPathFactor = 3.0;
// Progress is shown when the edges still to take are a multiple of this.
constexpr std::size_t kProgressStride = 512;

// Degrees 0..180 between the two directions.
double AngleBetween(lPOINT u, lPOINT v) {
    const double dot = static_cast<double>(u.x) * v.x + static_cast<double>(u.y) * v.y;
    const double norms = std::hypot(static_cast<double>(u.x), static_cast<double>(u.y)) *
                         std::hypot(static_cast<double>(v.x), static_cast<double>(v.y));
    if (norms == 0.0) {
        return 0.0;
    }
    return std::acos(std::clamp(dot / norms, -1.0, 1.0)) * 180.0 / std::numbers::pi;
}

// Two points within 1.0 of each other on both axes.
bool PointsNearOne(lPOINT a, lPOINT b) {
    return std::abs(std::int64_t{a.x} - b.x) <= 1 && std::abs(std::int64_t{a.y} - b.y) <= 1;
}

// Some inner point at least half the limit (and a margin for the medial
// axis' rounding) from the outline proves the inscribed circle at least as
// wide as the limit, without building the axis. The point tried stands that
// far inside from the middle of the outline's longest edge, which finds it
// in a trace or pad of even width.
bool ClearlyWiderThan(GROUP_EDGE_TREES& trees, std::uint32_t limit) {
    constexpr std::int64_t kRoundingMargin = 4;
    const lPOLY& outline = *trees.OutlinePoly();
    double longest = 0.0;
    lPOLY_EDGE edge = outline.GetEdge(0);
    std::int32_t index = 0;
    do {
        const lPOLY_EDGE e = outline.GetEdge(index);
        if (const double length = e.Length(); length > longest) {
            longest = length;
            edge = e;
        }
        index = outline.NextVertex(index);
    } while (index != 0);
    if (longest <= 0.0) {
        return false;
    }
    const std::int64_t half = (std::int64_t{limit} + kRoundingMargin + 1) / 2 + 1;
    const lPOINT chord = edge.ChordVector();
    const double scale = static_cast<double>(half) / std::hypot(double(chord.x), double(chord.y));
    const lPOINT middle = edge.MidPoint();
    const SEARCH_WORDS saved = SearchWords();
    bool wider = false;
    for (const double side : {1.0, -1.0}) {
        const double x = middle.x - side * scale * chord.y;
        const double y = middle.y + side * scale * chord.x;
        if (std::abs(x) > 2e9 || std::abs(y) > 2e9) {
            continue;
        }
        const lPOINT probe{static_cast<std::int32_t>(std::lround(x)),
                           static_cast<std::int32_t>(std::lround(y))};
        if (trees.ContainsPoint(probe.x, probe.y) &&
            2 * std::int64_t{trees.OutlineTree().DistanceToPoint(probe.x, probe.y)} >=
                std::int64_t{limit} + kRoundingMargin) {
            wider = true;
            break;
        }
    }
    SearchWords() = saved;
    return wider;
}

// One run on one group: a copy without its negligible holes, its trees, the
// edge index and the collector, all freed when the run ends.
class GAP_FINDER {
public:
    GAP_FINDER(const GAP_SEARCH_PARAMS& params, const lPOLYGROUP& group)
        : method_(params.method),
          limit_(params.method == GapMethod::SliversOnly ? params.sliverLimit : params.limit) {
        auto copy = std::make_unique<lPOLYGROUP>(group);
        const double negligible = static_cast<double>(limit_) * limit_ / 10.0;
        if (negligible != 0.0) {
            copy->RemoveHolesIf(
                [&](const lPOLY* hole) { return std::fabs(hole->SignedArea()) <= negligible; });
        }
        trees_.Reset(copy.release());
    }

    void Run(const GAP_SEARCH_PARAMS& params);

private:
    struct BEST {
        lPOINT p;
        lPOINT q;
        std::uint32_t distance;
        const lPOLY* candidate;
    };

    // False when the hole-free group is narrower than the limit everywhere;
    // that one finding, if the method reports it, is offered here.
    bool WiderThanLimit(FILTERED_DIM_VIOLATION_COLLECTOR& collector);
    void MeasureCandidate(const lpEDGE_PTR& a, const lPOLY_EDGE& edgeA, const lpEDGE_PTR& b,
                          BEST& best);
    bool Faces(const lpEDGE_PTR& a, const lPOLY_EDGE& edgeA, const lpEDGE_PTR& b,
               const lPOLY_EDGE& edgeB, lPOINT p, lPOINT q, bool hole);
    bool ReflexCornerAt(lPOINT point, const lpEDGE_PTR& handle, const lPOLY_EDGE& edge, bool hole);
    bool InsideAcrossOwnPolygon(const lPOLY_EDGE& edgeA, const lPOLY_EDGE& edgeB, lPOINT p,
                                lPOINT q);
    bool IsCorner(const lpEDGE_PTR& a, const lPOLY_EDGE& edgeA, const lpEDGE_PTR& b,
                  const lPOLY_EDGE& edgeB, lPOINT p, lPOINT q, std::uint32_t d) const;

    GapMethod method_;
    std::uint32_t limit_;
    GROUP_EDGE_TREES trees_;
    std::uint8_t outlineOrientation_ = 0;
};

bool GAP_FINDER::WiderThanLimit(FILTERED_DIM_VIOLATION_COLLECTOR& collector) {
    const lPOLY& outline = *trees_.group->polys;
    if (outline.next != nullptr || ClearlyWiderThan(trees_, limit_)) {
        return true;
    }
    const END_PTS across = WidthAcrossInscribedCircle(outline);
    if (!HasPoint(across.start)) {
        return true;
    }
    const std::uint32_t width = SegmentLengthRounded(across);
    if (width >= limit_) {
        return true;
    }
    if (method_ != GapMethod::FeatureSize) {
        collector.Add(across.start, across.end, width, nullptr, nullptr);
    }
    return false;
}

void GAP_FINDER::Run(const GAP_SEARCH_PARAMS& params) {
    if (trees_.group == nullptr || trees_.group->polys == nullptr) {
        return;
    }
    lPOLY* outline = trees_.group->polys;
    outlineOrientation_ = outline->Orientation();
    const lRECT box = outline->box;
    const auto side = static_cast<std::uint32_t>(
        std::min(std::int64_t{box.maxx} - box.minx, std::int64_t{box.maxy} - box.miny));
    FILTERED_DIM_VIOLATION_COLLECTOR collector(
        box, *params.receiver, std::min(side / 3, static_cast<std::uint32_t>(MilsToDbUnits(20.0))));
    if (!WiderThanLimit(collector)) {
        collector.Finish();
        return;
    }

    std::vector<lpEDGE_PTR> edges;
    lRECT edgesBox = kEmptyRect;
    for (const lPOLY* poly = outline; poly != nullptr; poly = poly->next) {
        poly->ForEachEdge([&](const lPOLY_EDGE& edge, std::int32_t index) {
            if (poly->EdgeLengthAt(index) >= static_cast<std::int32_t>(kTouchingDistance)) {
                edges.push_back({poly, index});
                edgesBox.Include(edge.BBox());
            }
        });
    }
    QT1P<lpEDGE_PTR> index;
    index.Reset(edgesBox, static_cast<std::int64_t>(edges.size()));
    for (const lpEDGE_PTR& edge : edges) {
        index.InsertBoxed(edge, edge.GetEdge().BBox());
    }

    const auto reach = static_cast<std::int32_t>(std::min<std::uint32_t>(limit_, 0x3FFFFFFF));
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const std::size_t left = edges.size() - i;
        if (left % kProgressStride == 0) {
            ProgressSubText(
                FormatString("%d: %d", params.countdown, static_cast<int>(left - 1)).c_str());
        }
        const lpEDGE_PTR& a = edges[i];
        const lPOLY_EDGE edgeA = a.GetEdge();
        BEST best{kNoPoint, kNoPoint, limit_, nullptr};
        lRECT window = edgeA.BBox();
        window.Inflate(reach);
        VisitItemsInBox(index.root.get(), window, [&](BBNODE<lpEDGE_PTR>& b) {
            MeasureCandidate(a, edgeA, b.item, best);
            return false;
        });
        if (best.distance < limit_) {
            collector.Add(best.p, best.q, best.distance, a.poly, best.candidate);
        }
    }
    collector.Finish();
}

void GAP_FINDER::MeasureCandidate(const lpEDGE_PTR& a, const lPOLY_EDGE& edgeA, const lpEDGE_PTR& b,
                                  BEST& best) {
    if (EdgeHandleRelation(a, b) != 0) {
        return;
    }
    const lPOLY_EDGE edgeB = b.GetEdge();
    END_PTS pair = EdgeToEdgeNearestPoints(edgeA, edgeB);
    if (!HasPoint(pair.start) || !HasPoint(pair.end)) {
        return;
    }
    const std::uint32_t d = SegmentLengthRounded(pair);
    if (d < kTouchingDistance || d >= best.distance) {
        return;
    }
    const bool samePolygon = a.poly == b.poly;
    if (samePolygon && b.index <= a.index) {
        return;
    }
    if (!edgeA.IsPointNear(pair.start.x, pair.start.y, 1.0)) {
        std::swap(pair.start, pair.end);
    }
    const lPOINT p = pair.start;
    const lPOINT q = pair.end;
    const bool hole = a.poly != trees_.group->polys;
    if (!Faces(a, edgeA, b, edgeB, p, q, hole)) {
        return;
    }
    if (!samePolygon) {
        // A web of copper (or space) between two boundaries is never a sliver.
        if (method_ == GapMethod::SliversOnly || !SegmentInsideGroup(trees_, {p, q})) {
            return;
        }
    } else {
        if (!InsideAcrossOwnPolygon(edgeA, edgeB, p, q) || IsCorner(a, edgeA, b, edgeB, p, q, d)) {
            return;
        }
        const bool sliver = a.poly->PointsCloseAlongBoundary(
            p, a.index, q, b.index, kSliverPathFactor * static_cast<double>(d));
        if ((method_ == GapMethod::FeatureSize && sliver) ||
            (method_ == GapMethod::SliversOnly && !sliver)) {
            return;
        }
    }
    best = {p, q, d, b.poly};
}

// The two edges face each other across the gap: one point falls within the
// other edge's reach (lengthened by a unit), or, on one polygon, the gap
// starts at a reflex corner of the inside.
bool GAP_FINDER::Faces(const lpEDGE_PTR& a, const lPOLY_EDGE& edgeA, const lpEDGE_PTR& b,
                       const lPOLY_EDGE& edgeB, lPOINT p, lPOINT q, bool hole) {
    if (a.poly == b.poly &&
        (ReflexCornerAt(p, a, edgeA, hole) || ReflexCornerAt(q, b, edgeB, hole))) {
        return true;
    }
    lPOLY_EDGE longB = edgeB;
    lPOLY_EDGE longA = edgeA;
    longB.Lengthen(1);
    longA.Lengthen(1);
    return longB.IsInReach(p) || longA.IsInReach(q);
}

// The point is an end of the edge at a reflex corner of the group's inside.
// A polygon's orientation is its turn at a convex vertex, so a turn against
// it is reflex for the polygon; for a hole the inside is on the other side.
bool GAP_FINDER::ReflexCornerAt(lPOINT point, const lpEDGE_PTR& handle, const lPOLY_EDGE& edge,
                                bool hole) {
    const bool atStart = point == edge.StartPoint();
    const bool atEnd = point == edge.EndPoint();
    if (atStart == atEnd) {
        return false;
    }
    const lPOLY& poly = *handle.poly;
    const std::int32_t vertex = atStart ? handle.index : poly.NextVertex(handle.index);
    const int turn =
        TurnDirection(poly.GetEdge(poly.PrevVertex(vertex)), poly.GetEdge(vertex), poly);
    if (turn < 0) {
        return false;
    }
    const int orientation = hole ? 1 - outlineOrientation_ : outlineOrientation_;
    return (orientation != turn) != hole;
}

// A gap between two edges of one polygon lies across the inside. When the
// gap is itself a boundary edge (the two nearest points are the ends of a
// short edge between them), it is judged 4 units back from that edge.
bool GAP_FINDER::InsideAcrossOwnPolygon(const lPOLY_EDGE& edgeA, const lPOLY_EDGE& edgeB, lPOINT p,
                                        lPOINT q) {
    const END_PTS gap = InPointOrder(p, q);
    const bool alongBoundary = trees_.AnyBoundaryEdgeInBox(
        lRECT::FromCorners({p, q}),
        [&](const lPOLY* poly, std::int32_t index, std::intptr_t) {
            const lPOLY_EDGE edge = poly->GetEdge(index);
            if (edge.IsArc()) {
                return false;
            }
            const END_PTS ends = InPointOrder(edge.StartPoint(), edge.EndPoint());
            return PointsNearOne(ends.start, gap.start) && PointsNearOne(ends.end, gap.end);
        },
        0);
    if (!alongBoundary) {
        return SegmentInsideGroup(trees_, {p, q});
    }
    const auto movedBack = [](const lPOLY_EDGE& edge, lPOINT point, lPOINT& moved) {
        const bool startNearer = SegmentLengthRounded({point, edge.StartPoint()}) <=
                                 SegmentLengthRounded({point, edge.EndPoint()});
        lPOLY_EDGE shorter = edge;
        if (!shorter.Lengthen(-static_cast<std::int32_t>(kTouchingDistance))) {
            return false;
        }
        moved = startNearer ? shorter.StartPoint() : shorter.EndPoint();
        return true;
    };
    lPOINT movedP{};
    lPOINT movedQ{};
    if (!movedBack(edgeB, q, movedQ) || !movedBack(edgeA, p, movedP)) {
        return false;
    }
    return trees_.ContainsPoint(static_cast<std::int32_t>((std::int64_t{movedP.x} + movedQ.x) / 2),
                                static_cast<std::int32_t>((std::int64_t{movedP.y} + movedQ.y) / 2));
}

// Edges meeting at a corner (directly or over short edges) have their
// nearest points next to a neighbour of the other edge. Long, nearly
// opposite edges form a channel and are never filtered.
bool GAP_FINDER::IsCorner(const lpEDGE_PTR& a, const lPOLY_EDGE& edgeA, const lpEDGE_PTR& b,
                          const lPOLY_EDGE& edgeB, lPOINT p, lPOINT q, std::uint32_t d) const {
    if (d == 1) {
        return false;
    }
    const double angle = AngleBetween(edgeA.TangentAt(p.x, p.y), edgeB.TangentAt(q.x, q.y));
    const double shorter = std::min(a.poly->EdgeLengthAt(a.index), b.poly->EdgeLengthAt(b.index));
    if (angle >= kOppositeDegrees && static_cast<double>(d) * kChannelLengthFactor <= shorter) {
        return false;
    }
    return NearNeighbourEdge(p, b, d - 1) || NearNeighbourEdge(q, a, d - 1);
}

} // namespace

void FindGapsInPolyGroup(GAP_SEARCH_PARAMS& params, const lPOLYGROUP& group) {
    --params.countdown;
    if (group.polys == nullptr || params.receiver == nullptr) {
        return;
    }
    GAP_FINDER finder(params, group);
    finder.Run(params);
}

void FindGapsInPolyGroupList(GAP_SEARCH_PARAMS& params, const lPOLYGROUP* head) {
    params.countdown = CountPolyGroups(head);
    for (const lPOLYGROUP* group = head; group != nullptr; group = group->next) {
        FindGapsInPolyGroup(params, *group);
    }
}

} // namespace kv
