/*
 * Turns the segment Voronoi diagram held in the kit data into a medial axis of straight pieces.
 * ComputeWMAT takes one half of each finite primary edge inside the material, breaks curved edges
 * into chords, and keeps the pieces whose spoke angle reaches the threshold. Both the inside test
 * and the spoke angle work from the two sites an edge separates. Pieces are stored in kit
 * coordinates, and WalkWMAT converts them to board units as it hands them out. Both throw when
 * there is no diagram.
 */
#include "geometry/polygon/voronoi_adapter.hpp"
#include "geometry/polygon/voronoi_kit_data.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>

namespace kv {

namespace {

// How far (board units) a straight piece of a curved axis edge may stray from
// the curve: well under the rounding of the callers.
constexpr double kAxisSagitta = 0.25;
// A bound on the pieces of one curved edge, for edges whose focus almost
// touches the segment's line.
constexpr std::int32_t kMaxCurvePieces = 256;

DPOINT KitPointOf(const KIT_SEGMENT::point_type& p) {
    return {static_cast<double>(p.x()), static_cast<double>(p.y())};
}

// Positive when p lies left of the line from a to b: a (0,0), b (10,0), p (3,2) give 10*2 - 0*3 =
// 20.
double CrossOf(DPOINT a, DPOINT b, DPOINT p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// The point of a segment site nearest to p.
DPOINT NearestOnSegmentSite(const KIT_SEGMENT& s, DPOINT p) {
    const DPOINT a = KitPointOf(s.low());
    const DPOINT b = KitPointOf(s.high());
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // The clamp keeps the foot of the perpendicular on the segment: from (0,0) to (10,0) with p
    // (14,3), 140/100 = 1.4 becomes 1, the far end. The two ends must differ, or this divides zero
    // by zero.
    const double t =
        std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return {a.x + t * dx, a.y + t * dy};
}

// A point site's cell lies inside where the boundary turns right at it (the
// material is on the left of every input segment), outside where it turns
// left.
bool PointCellInside(const VORONOI_KIT::DATA& data, const KIT_CELL& cell) {
    const std::size_t i = cell.source_index();
    const auto own = static_cast<std::int32_t>(i);
    const bool atStart =
        cell.source_category() == boost::polygon::SOURCE_CATEGORY_SEGMENT_START_POINT;
    const std::int32_t in = atStart ? data.previous[i] : own;
    const std::int32_t out = atStart ? own : data.next[i];
    // The end of an open chain has no turn to judge and counts as outside.
    if (in < 0 || out < 0) {
        return false;
    }
    const KIT_SEGMENT& a = data.segments[static_cast<std::size_t>(in)];
    const KIT_SEGMENT& b = data.segments[static_cast<std::size_t>(out)];
    const double ax = static_cast<double>(a.high().x()) - a.low().x();
    const double ay = static_cast<double>(a.high().y()) - a.low().y();
    const double bx = static_cast<double>(b.high().x()) - b.low().x();
    const double by = static_cast<double>(b.high().y()) - b.low().y();
    // Directions (10,0) then (0,-10) give -100, a right turn, so inside. A straight-on vertex
    // gives 0 and counts as outside.
    return ax * by - ay * bx < 0.0;
}

DPOINT AxisVertexPoint(const KIT_VERTEX& v) {
    return {v.x(), v.y()};
}

bool EdgeInside(const VORONOI_KIT::DATA& data, const KIT_EDGE& edge) {
    // An infinite edge lacks a vertex, so this test has to precede the reads below.
    if (edge.is_infinite()) {
        return false;
    }
    const DPOINT a = AxisVertexPoint(*edge.vertex0());
    const DPOINT b = AxisVertexPoint(*edge.vertex1());
    const DPOINT mid{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
    const KIT_CELL& cell = *edge.cell();
    const KIT_CELL& other = *edge.twin()->cell();
    // A segment has cell area on both sides, so the midpoint's side decides. Corner turns are
    // consulted when neither site is a segment.
    if (cell.contains_segment()) {
        return InsideOfCell(data, cell, mid);
    }
    if (other.contains_segment()) {
        return InsideOfCell(data, other, mid);
    }
    return PointCellInside(data, cell) && PointCellInside(data, other);
}

// The angle at p between the directions to the nearest points of the two sites.
double SpokeAngle(const VORONOI_KIT::DATA& data, const KIT_EDGE& edge, DPOINT p) {
    const DPOINT q1 = NearestOnSite(data, *edge.cell(), p);
    const DPOINT q2 = NearestOnSite(data, *edge.twin()->cell(), p);
    const double a = std::atan2(q1.y - p.y, q1.x - p.x);
    const double b = std::atan2(q2.y - p.y, q2.x - p.x);
    const double d = std::fabs(a - b);
    // Directions at 170 and -170 degrees differ by 340 but are 20 apart. Between parallel sides
    // the result is pi.
    return d > std::numbers::pi ? 2.0 * std::numbers::pi - d : d;
}

// The points of an edge between a point site and a segment site: the parabola
// of points as far from the one as from the other, sampled in the segment's
// frame.
std::vector<DPOINT> CurvePoints(const VORONOI_KIT::DATA& data, const KIT_EDGE& edge,
                                double tolerance) {
    const KIT_CELL& pointCell = edge.cell()->contains_point() ? *edge.cell() : *edge.twin()->cell();
    const KIT_CELL& segmentCell =
        edge.cell()->contains_point() ? *edge.twin()->cell() : *edge.cell();
    const DPOINT focus = data.PointOf(pointCell);
    const KIT_SEGMENT& s = data.SegmentOf(segmentCell);
    const DPOINT origin = KitPointOf(s.low());
    const DPOINT far = KitPointOf(s.high());
    const double length = std::hypot(far.x - origin.x, far.y - origin.y);
    const DPOINT u{(far.x - origin.x) / length, (far.y - origin.y) / length};
    auto along = [&](DPOINT p) { return (p.x - origin.x) * u.x + (p.y - origin.y) * u.y; };
    auto across = [&](DPOINT p) { return (p.y - origin.y) * u.x - (p.x - origin.x) * u.y; };
    const DPOINT start = AxisVertexPoint(*edge.vertex0());
    const DPOINT end = AxisVertexPoint(*edge.vertex1());
    const double fx = along(focus);
    const double fy = across(focus);
    const double x0 = along(start);
    const double x1 = along(end);
    std::int32_t pieces = 1;
    // With the focus on the segment's line the formulas below would divide by zero, so the edge
    // stays one chord.
    if (std::fabs(fy) > 0.0) {
        // A chord spanning w along the segment strays from the parabola by w*w / (8*|fy|), which
        // is solved here for w. With |fy| = 50 and tolerance 0.25 the step is 10, so a span of 35
        // takes 4 pieces.
        const double step = std::sqrt(8.0 * std::fabs(fy) * tolerance);
        pieces = std::clamp<std::int32_t>(
            static_cast<std::int32_t>(std::ceil(std::fabs(x1 - x0) / step)), 1, kMaxCurvePieces);
    }
    std::vector<DPOINT> points{start};
    for (std::int32_t k = 1; k < pieces; ++k) {
        const double x = x0 + (x1 - x0) * k / pieces;
        // The height at which focus and line are equally far: fx = 0, fy = 4, x = 4 give 32/8 = 4,
        // which is 4 from both. A negative fy gives a negative y, so the curve stays on the
        // focus's side.
        const double y = ((x - fx) * (x - fx) + fy * fy) / (2.0 * fy);
        points.push_back({origin.x + x * u.x - y * u.y, origin.y + x * u.y + y * u.x});
    }
    points.push_back(end);
    return points;
}

} // namespace

DPOINT NearestOnSite(const VORONOI_KIT::DATA& data, const KIT_CELL& cell, DPOINT p) {
    return cell.contains_point() ? data.PointOf(cell)
                                 : NearestOnSegmentSite(data.SegmentOf(cell), p);
}

// For a point site p plays no part, as the corner's turn answers for the whole cell. For a segment
// site, a p exactly on its line counts as outside.
bool InsideOfCell(const VORONOI_KIT::DATA& data, const KIT_CELL& cell, DPOINT p) {
    if (cell.contains_point()) {
        return PointCellInside(data, cell);
    }
    const KIT_SEGMENT& s = data.SegmentOf(cell);
    return CrossOf(KitPointOf(s.low()), KitPointOf(s.high()), p) > 0.0;
}

const VORONOI_KIT::DATA& DiagramOf(const std::unique_ptr<VORONOI_KIT::DATA>& data,
                                   const char* asked) {
    if (!data || !data->hasDiagram) {
        throw VORONOI_KIT_ERROR(std::string(asked) + " asked without a diagram");
    }
    return *data;
}

void VORONOI_KIT::ComputeWMAT(double firstThreshold, double /*secondThreshold*/) {
    const DATA& data = DiagramOf(data_, "medial axis");
    std::vector<std::pair<DPOINT, DPOINT>> axis;
    const double tolerance = kAxisSagitta * data.scale;
    for (const KIT_EDGE& edge : data.diagram.edges()) {
        // Each edge is stored as two halves, and the address test keeps one of them. Secondary
        // edges, which part a segment from its own end point, are no axis. EdgeInside also rejects
        // infinite edges, so both vertices can be read below.
        if (edge.twin() < &edge || !edge.is_primary() || !EdgeInside(data, edge)) {
            continue;
        }
        std::vector<DPOINT> points{AxisVertexPoint(*edge.vertex0()),
                                   AxisVertexPoint(*edge.vertex1())};
        if (edge.is_curved()) {
            points = CurvePoints(data, edge, tolerance);
        }
        for (std::size_t k = 1; k < points.size(); ++k) {
            const DPOINT a = points[k - 1];
            const DPOINT b = points[k];
            // Each piece is judged at its own midpoint, so a curved edge may be kept in part.
            if (SpokeAngle(data, edge, {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0}) >= firstThreshold) {
                axis.emplace_back(a, b);
            }
        }
    }
    // Stored after the loop, so an exception on the way leaves the earlier axis in place.
    data_->medialAxis = std::move(axis);
}

void VORONOI_KIT::WalkWMAT(const WMAT_SEGMENT_CALLBACK& callback) const {
    const DATA& data = DiagramOf(data_, "medial axis");
    for (const auto& [a, b] : data.medialAxis) {
        const DPOINT p = data.ToBoard(a.x, a.y);
        const DPOINT q = data.ToBoard(b.x, b.y);
        callback(p.x, p.y, q.x, q.y);
    }
}

} // namespace kv
