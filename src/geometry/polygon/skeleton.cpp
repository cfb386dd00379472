#include "geometry/polygon/skeleton.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/measures/distances.hpp"
#include "geometry/measures/intersections.hpp"
#include "geometry/polygon/arc_chords.hpp"
#include "geometry/polygon/medial_axis.hpp"
#include "geometry/primitives/point_transforms.hpp"
#include "geometry/primitives/segment_records.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "geometry/search/point_ordering.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <set>

namespace kv {

namespace {

// Segments a box filter lets through may end this far outside the outline.
constexpr std::int32_t kSkeletonBoxMargin = 100;
// Straight edges this short give no direction.
constexpr double kShortestDirectionEdge = 5.0;

struct POINT_ORDER {
    bool operator()(lPOINT a, lPOINT b) const { return a.x != b.x ? a.x < b.x : a.y < b.y; }
};

struct SEGMENT_ORDER {
    bool operator()(const END_PTS& a, const END_PTS& b) const {
        const POINT_ORDER less;
        return a.start != b.start ? less(a.start, b.start) : less(a.end, b.end);
    }
};

// The axis as the walks need it: each distinct segment once (smaller point
// first), the degree of every end as first counted, and the single points.
struct SKELETON_GRAPH {
    std::set<END_PTS, SEGMENT_ORDER> segments;
    std::map<lPOINT, int, POINT_ORDER> degrees;
    std::vector<lPOINT> singles;
};

// Board units rounded, the lowest bit cleared so every coordinate is even.
lPOINT EvenPoint(const WMAT_COMPUTATION& computation, double x, double y) {
    computation.UnscaleWmatPoint(&x, &y);
    return {RoundToInt(x) & ~1, RoundToInt(y) & ~1};
}

SKELETON_GRAPH SkeletonGraph(const lPOLYGROUP& group, bool boxFilter) {
    lPOLYGROUP copy(group);
    OrientPolyGroup(&copy, 1);
    GroupsArcsToChords(&copy, ARC_CHORD_PARAMS{});
    lRECT frame = copy.polys != nullptr ? copy.polys->box : kEmptyRect;
    frame.Inflate(kSkeletonBoxMargin);
    SKELETON_GRAPH graph;
    WMAT::PolygonToWMAT input(copy);
    WMAT_COMPUTATION computation;
    computation.ComputeWMAT(input, kWmatAngleThreshold, kWmatSecondThreshold,
                            [&](double x1, double y1, double x2, double y2) {
                                lPOINT a = EvenPoint(computation, x1, y1);
                                lPOINT b = EvenPoint(computation, x2, y2);
                                if (boxFilter &&
                                    !(frame.ContainsPoint(a) && frame.ContainsPoint(b))) {
                                    return;
                                }
                                if (a == b) {
                                    graph.singles.push_back(a);
                                    return;
                                }
                                if (POINT_ORDER{}(b, a)) {
                                    std::swap(a, b);
                                }
                                if (graph.segments.insert({a, b}).second) {
                                    ++graph.degrees[a];
                                    ++graph.degrees[b];
                                }
                            });
    return graph;
}

// The middle of the single points in nearest-neighbour order, or nothing.
std::vector<lPOINT> MiddleSingle(std::vector<lPOINT> singles) {
    if (singles.empty()) {
        return {};
    }
    OrderPointsNearest(singles);
    return {singles[singles.size() / 2]};
}

double SegmentLength(const END_PTS& s) {
    return std::hypot(static_cast<double>(s.end.x) - s.start.x,
                      static_cast<double>(s.end.y) - s.start.y);
}

// Drops every branch from a free end through points of degree two to the
// first other point when it is no longer than the brush. Degrees stay as
// first counted, so a junction never becomes a free end.
void PruneShortBranches(SKELETON_GRAPH& graph, double brush) {
    std::multimap<lPOINT, END_PTS, POINT_ORDER> touching;
    for (const END_PTS& s : graph.segments) {
        touching.emplace(s.start, s);
        touching.emplace(s.end, s);
    }
    const std::map<lPOINT, int, POINT_ORDER> counted = graph.degrees;
    std::vector<lPOINT> freeEnds;
    for (const auto& [point, degree] : counted) {
        if (degree == 1) {
            freeEnds.push_back(point);
        }
    }
    for (const lPOINT freeEnd : freeEnds) {
        if (!graph.degrees.contains(freeEnd)) {
            continue;
        }
        graph.degrees.erase(freeEnd);
        std::vector<END_PTS> walked;
        double length = 0.0;
        lPOINT at = freeEnd;
        const END_PTS* came = nullptr;
        for (;;) {
            const END_PTS* next = nullptr;
            for (auto [it, end] = touching.equal_range(at); it != end; ++it) {
                if (came == nullptr || it->second != *came) {
                    next = &it->second;
                    break;
                }
            }
            if (next == nullptr) {
                break;
            }
            walked.push_back(*next);
            length += SegmentLength(*next);
            at = next->start == at ? next->end : next->start;
            came = next;
            const int degree = counted.at(at);
            if (degree != 2) {
                if (degree == 1) {
                    graph.degrees.erase(at);
                }
                break;
            }
            graph.degrees.erase(at);
        }
        if (length <= brush) {
            for (const END_PTS& s : walked) {
                graph.segments.erase(s);
            }
        }
    }
    if (graph.segments.empty() && !counted.empty()) {
        auto best = counted.begin();
        for (auto it = counted.begin(); it != counted.end(); ++it) {
            if (it->second > best->second) {
                best = it;
            }
        }
        graph.segments.insert({best->first, best->first});
    }
}

double FoldedDegrees(double dx, double dy) {
    double angle = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
    if (angle <= -90.0) {
        angle += 180.0;
    } else if (angle > 90.0) {
        angle -= 180.0;
    }
    return std::round(angle * 1000.0) / 1000.0;
}

// A chord found within this percentage of the inscribed diameter ends the
// search; chords shorter than kShortestChord units are no chords.
constexpr double kChordDiameterPercent = 0.5;
constexpr double kShortestChord = 4.0;
// Edges whose nearest point lies within this many radii of the centre are
// tried.
constexpr double kChordSearchReach = 1.3;

// The edge's nearest point to p (radial: the arc's point in p's direction or
// the opposite one first); the query's segment frame installs a rotation,
// so the caller's transform is put back.
lPOINT FootOn(lPOLY_EDGE edge, lPOINT p, bool radial) {
    const PointTransformFn saved = CurrentTransform();
    const lPOINT foot = radial ? edge.RadialProjection(p.x, p.y) : edge.NearestPoint(p.x, p.y);
    SetCurrentTransform(saved);
    return foot;
}

double Distance(lPOINT a, lPOINT b) {
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

// Whether the chord between two boundary points runs outside the polygon:
// it crosses an edge away from its ends, or its middle lies outside.
bool ChordLeavesPolygon(const lPOLY& poly, const std::vector<lPOLY_EDGE>& edges, lPOINT a,
                        lPOINT b) {
    const lPOINT middle{static_cast<std::int32_t>((std::int64_t{a.x} + b.x) / 2),
                        static_cast<std::int32_t>((std::int64_t{a.y} + b.y) / 2)};
    if (!poly.ContainsPoint(middle.x, middle.y)) {
        return true;
    }
    const lPOLY_EDGE chord = lPOLY_EDGE::Straight(a, b);
    const auto atEnd = [a, b](lPOINT p) { return Distance(p, a) <= 2.0 || Distance(p, b) <= 2.0; };
    return std::any_of(edges.begin(), edges.end(), [&](const lPOLY_EDGE& edge) {
        const END_PTS points = IntersectEdges(chord, edge);
        return (HasPoint(points.start) && !atEnd(points.start)) ||
               (HasPoint(points.end) && !atEnd(points.end));
    });
}

// N lies on edge n, P on edge p next to it (they share a vertex): from the
// far end of one edge to its nearest point on the other.
END_PTS CornerChord(lPOLY_EDGE n, lPOLY_EDGE p) {
    const bool pFollows = n.EndPoint() == p.StartPoint();
    const lPOINT farOfN = pFollows ? n.StartPoint() : n.EndPoint();
    const lPOINT farOfP = pFollows ? p.EndPoint() : p.StartPoint();
    if (p.IsInReach(farOfN)) {
        return {farOfN, FootOn(p, farOfN, true)};
    }
    return {farOfP, FootOn(n, farOfP, true)};
}

} // namespace

std::vector<END_PTS> SkeletonSegments(const lPOLYGROUP& group, bool complete,
                                      std::uint32_t halfWidth) {
    SKELETON_GRAPH graph = SkeletonGraph(group, true);
    if (graph.segments.empty()) {
        std::vector<END_PTS> single;
        for (const lPOINT p : MiddleSingle(graph.singles)) {
            single.push_back({p, p});
        }
        return single;
    }
    if (!complete) {
        PruneShortBranches(graph, 2.0 * halfWidth);
    }
    return {graph.segments.begin(), graph.segments.end()};
}

std::vector<lPOINT> SkeletonEndPoints(const lPOLYGROUP& group, std::uint32_t /*halfWidth*/) {
    const SKELETON_GRAPH graph = SkeletonGraph(group, false);
    if (graph.segments.empty()) {
        return MiddleSingle(graph.singles);
    }
    std::vector<lPOINT> ends;
    for (const auto& [point, degree] : graph.degrees) {
        if (degree == 1) {
            ends.push_back(point);
        }
    }
    return ends;
}

END_PTS InscribedDiameterChord(const lPOLY& poly) {
    END_PTS result{{0, 0}, {0, std::numeric_limits<std::int32_t>::max()}};
    const INSCRIBED_CIRCLE circle = InscribedCircleOfPolygon(poly);
    if (!(circle.radius > 0.0)) {
        return result;
    }
    const lPOINT centre = circle.centre;
    const double reach = RoundToInt(kChordSearchReach * circle.radius);
    const double diameter = 2.0 * circle.radius;
    std::vector<lPOLY_EDGE> edges;
    poly.ForEachEdge([&edges](const lPOLY_EDGE& edge, std::int32_t) { edges.push_back(edge); });
    const std::size_t count = edges.size();
    const auto nextTo = [count](std::size_t a, std::size_t b) {
        return (a + 1) % count == b || (b + 1) % count == a;
    };
    // Long enough to cross the whole polygon from the centre either way.
    const double across = static_cast<double>(poly.box.maxx) - poly.box.minx +
                          (static_cast<double>(poly.box.maxy) - poly.box.miny) + reach;
    double best = 0xFFFFFFFF;
    for (std::size_t n = 0; n < count; ++n) {
        lRECT reachBox = edges[n].BBox();
        reachBox.Inflate(static_cast<std::int32_t>(reach));
        if (!reachBox.ContainsPoint(centre)) {
            continue;
        }
        const lPOINT foot = FootOn(edges[n], centre, false);
        const double toFoot = Distance(centre, foot);
        if (RoundToInt(toFoot) > reach || toFoot == 0.0) {
            continue;
        }
        const double ux = (centre.x - foot.x) / toFoot * across;
        const double uy = (centre.y - foot.y) / toFoot * across;
        const lPOLY_EDGE line =
            lPOLY_EDGE::Straight({RoundToInt(centre.x - ux), RoundToInt(centre.y - uy)},
                                 {RoundToInt(centre.x + ux), RoundToInt(centre.y + uy)});
        for (std::size_t p = 0; p < count; ++p) {
            const END_PTS crossings = IntersectEdges(line, edges[p]);
            for (const lPOINT far : {crossings.start, crossings.end}) {
                if (!HasPoint(far)) {
                    continue;
                }
                const double length = RoundToInt(Distance(foot, far));
                if (length < kShortestChord || length >= best ||
                    !SegmentBoxContainsPoint({foot, far}, centre) ||
                    ChordLeavesPolygon(poly, edges, foot, far)) {
                    continue;
                }
                // An arc met again by the line is crossed like another edge.
                const bool ownArc = p == n && edges[p].IsArc();
                if (ownArc || (p != n && !nextTo(n, p))) {
                    result = {foot, far};
                    best = length;
                    if (std::fabs(length - diameter) <=
                        kChordDiameterPercent / 100.0 * std::min(length, diameter)) {
                        return result;
                    }
                    continue;
                }
                if (p != n) {
                    return CornerChord(edges[n], edges[p]);
                }
            }
        }
    }
    return result;
}

double PolygonWMATLambda(const lPOLY& poly) {
    return InscribedCircleOfPolygon(poly).radius;
}

double InscribedCircleAreaRatio(const lPOLY& poly) {
    const double r = PolygonWMATLambda(poly);
    return std::numbers::pi * r * r / std::fabs(poly.SignedArea());
}

double PolygonOrientationAngle(const lPOLY& poly) {
    double longest = kShortestDirectionEdge;
    std::optional<double> angle;
    poly.ForEachEdge([&](const lPOLY_EDGE& edge, std::int32_t) {
        if (edge.IsArc()) {
            return;
        }
        const double length = edge.Length();
        if (length > longest) {
            longest = length;
            angle = FoldedDegrees(static_cast<double>(edge.end.x) - edge.start.x,
                                  static_cast<double>(edge.end.y) - edge.start.y);
        }
    });
    if (angle) {
        return *angle;
    }
    const lRECT box = poly.box;
    const auto width = static_cast<std::int64_t>(box.maxx) - box.minx;
    const auto height = static_cast<std::int64_t>(box.maxy) - box.miny;
    const auto halfWidth = static_cast<std::uint32_t>(std::min(width, height) / 2);
    const lPOINT middle = MidPoint({box.minx, box.miny}, {box.maxx, box.maxy});
    const END_PTS* nearest = nullptr;
    double nearestDistance = 0.0;
    const std::vector<END_PTS> backbone = SkeletonSegments(lPOLYGROUP(poly), false, halfWidth);
    for (const END_PTS& s : backbone) {
        const double d = std::round(PointToSegmentDistanceD(middle, s));
        if (nearest == nullptr || d < nearestDistance) {
            nearest = &s;
            nearestDistance = d;
        }
    }
    if (nearest == nullptr) {
        return 0.0;
    }
    return FoldedDegrees(static_cast<double>(nearest->end.x) - nearest->start.x,
                         static_cast<double>(nearest->end.y) - nearest->start.y);
}

} // namespace kv
