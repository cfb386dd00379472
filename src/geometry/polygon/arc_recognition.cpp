/*
 * Finds runs of short edges in a polygon that lie close to a circle and replaces them by arc
 * edges. RecogniseArcs builds an ARC_FIT over the polygon, which splits the outline into ranges,
 * fits a circle to each range, checks it and halves the ranges that fail. Neighbouring arcs that
 * agree are then merged, and the result is emitted as an edge list. The steps share two arrays
 * indexed by vertex, records and taken, so fitting must come before merging and merging before
 * emitting. The polygon itself is replaced only at the end, and only when its count shrinks.
 */
#include "geometry/polygon/edge_list.hpp"
#include "geometry/polygon/simplify.hpp"
#include "geometry/primitives/line_equation.hpp"
#include "geometry/primitives/orientation.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/segment_helpers.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace kv {

namespace {

// An edge this close to parallel with the chord has a bisector too close to
// parallel with the chord's to place a centre.
constexpr double kFlatEdge = 1.6 * std::numbers::pi / 180.0;
// Edges longer than this many tolerances never belong to a fitted arc.
constexpr std::int64_t kLongestChordInTolerances = 4;
// Centres further out than this many range sizes make arcs too flat to matter.
constexpr std::int64_t kCentreReachInRangeSizes = 64;

// An arc over the edges from vertex first to vertex last, as positions in ARC_FIT::vertexIndex. On
// a closed polygon, first equal to last means a full circle.
struct ARC_FIT_RECORD {
    lPOINT centre;
    std::int32_t radius;
    bool ccw;
    std::int32_t first;
    std::int32_t last;
};

struct RADIUS_CANDIDATE {
    double radius;
    lPOINT centre;
};

double DistanceToCentre(DPOINT p, lPOINT c) {
    return std::hypot(p.x - c.x, p.y - c.y);
}

// The angle 0..pi at c between the directions to p and q.
double AngleSeenFrom(lPOINT c, lPOINT p, lPOINT q) {
    const double ux = static_cast<double>(p.x) - c.x;
    const double uy = static_cast<double>(p.y) - c.y;
    const double wx = static_cast<double>(q.x) - c.x;
    const double wy = static_cast<double>(q.y) - c.y;
    return std::fabs(std::atan2(ux * wy - uy * wx, ux * wx + uy * wy));
}

// The percentage of the radius by which an edge's points may stray: loose
// for small circles and for edges that are most of the range, tight for an
// edge that is more than half of it.
double StrayPercent(double radius, std::uint32_t t, double edgeAngle, double rangeAngle) {
    if (radius < 20.0 * t || edgeAngle > rangeAngle) {
        return 5.0;
    }
    if (edgeAngle > rangeAngle / 2.0) {
        return 0.25;
    }
    // Falls evenly from 5 percent for a tiny edge to 0.7 for one spanning half the range; an edge
    // spanning a tenth of it may stray 4.14 percent.
    return (1.0 - 2.0 * edgeAngle / rangeAngle) * 4.3 + 0.7;
}

// The centre on the perpendicular bisector of a-b that gives the radius,
// on the side (+1 left of a->b, -1 right); the chord's midpoint when the
// radius is no longer than half the chord.
lPOINT PlaceArcCentre(lPOINT a, lPOINT b, double radius, int side) {
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    const double chord = std::hypot(dx, dy);
    const double mx = (static_cast<double>(a.x) + b.x) / 2.0;
    const double my = (static_cast<double>(a.y) + b.y) / 2.0;
    const double half = chord / 2.0;
    // Pythagoras on half the chord: a = (0,0), b = (6,0) and radius 5 give d = 4, so the centre is
    // (3,4) for side 1 and (3,-4) for side -1. The points must differ, because the next step
    // divides by the chord length.
    const double d = radius > half ? std::sqrt(radius * radius - half * half) : 0.0;
    return RoundPoint({mx - side * d * dy / chord, my + side * d * dx / chord});
}

// Works in vertex positions 0 to n - 1 rather than the polygon's own indices, which vertexIndex
// translates. It keeps a reference to the polygon, which must stay unchanged until the edges have
// been emitted.
struct ARC_FIT {
    std::uint32_t t;
    std::vector<std::int32_t> vertexIndex;
    std::int32_t n;
    const lPOLY& poly;
    // The arc starting at each vertex, if one was fitted there.
    std::vector<std::optional<ARC_FIT_RECORD>> records;
    // Marks vertices strictly inside a fitted arc. The end vertices stay unmarked, since the next
    // arc may start where this one ends.
    std::vector<bool> taken;
    bool open;

    explicit ARC_FIT(const lPOLY& polygon, std::uint32_t tolerance)
        : t(tolerance), n(0), poly(polygon), open(polygon.IsOpen()) {
        std::int32_t index = 0;
        do {
            vertexIndex.push_back(index);
            index = poly.NextVertex(index);
        } while (index != 0);
        n = static_cast<std::int32_t>(vertexIndex.size());
        records.resize(vertexIndex.size());
        taken.resize(vertexIndex.size());
    }

    // Brings a position, negative ones included, into 0 to n - 1 on a closed polygon. An open one
    // does not wrap, so callers must stay in range themselves.
    std::int32_t Wrap(std::int32_t k) const { return open ? k : ((k % n) + n) % n; }
    // With n = 8, going from 6 to 2 on a closed polygon is 4 edges. Equal positions there mean the
    // whole loop, not an empty range.
    std::int32_t EdgeCount(std::int32_t i, std::int32_t j) const {
        if (open) {
            return j - i;
        }
        const std::int32_t d = Wrap(j - i);
        return d == 0 ? n : d;
    }
    lPOINT Point(std::int32_t k) const { return poly.PointOf(vertexIndex[std::size_t(Wrap(k))]); }
    lPOLY_EDGE EdgeAt(std::int32_t k) const {
        return poly.GetEdgeUnnormalized(vertexIndex[std::size_t(Wrap(k))]);
    }

    lRECT RangeBox(std::int32_t i, std::int32_t j) const {
        lRECT box = kEmptyRect;
        for (std::int32_t k = 0; k <= EdgeCount(i, j); ++k) {
            const lPOINT p = Point(i + k);
            box.IncludePoint(p.x, p.y);
        }
        return box;
    }

    // The centre must lie on the bisector of the chord from i to j so that the arc meets both end
    // vertices. Each suitable edge proposes a centre where its own bisector crosses that one, and
    // the middle proposals decide the radius. Gives nothing when the end points coincide or the
    // range does not turn.
    std::optional<ARC_FIT_RECORD> FitCircleThroughRange(std::int32_t i, std::int32_t j) const {
        const lPOINT a = Point(i);
        const lPOINT b = Point(j);
        if (a == b) {
            return std::nullopt;
        }
        dLINE chordBisector = PerpendicularBisector(a.x, a.y, b.x, b.y);
        lRECT allowed = RangeBox(i, j);
        const std::int64_t size = std::max(std::int64_t{allowed.maxx} - allowed.minx,
                                           std::int64_t{allowed.maxy} - allowed.miny);
        allowed.Inflate(static_cast<std::int32_t>(
            std::min<std::int64_t>(size * kCentreReachInRangeSizes, 0x3FFFFFFF)));
        std::vector<RADIUS_CANDIDATE> candidates;
        int turn = 0;
        lPOINT previous{};
        for (std::int32_t k = 0; k < EdgeCount(i, j); ++k) {
            const lPOINT p = Point(i + k);
            const lPOINT q = Point(i + k + 1);
            const lPOINT v = q - p;
            const std::int64_t length = std::llround(p.DistanceToD(q.x, q.y));
            if (length > kLongestChordInTolerances * std::int64_t{t}) {
                return std::nullopt;
            }
            const int sign = k == 0 ? turn : CrossSign(previous.x, previous.y, v.x, v.y);
            previous = v;
            turn = turn == 0 ? sign : turn;
            // An arc bends one way throughout, so a straight or opposite turn ends the attempt,
            // unless the edge is no longer than t and can pass as a small jog.
            if (k > 0 && (sign == 0 || sign != turn)) {
                if (length > std::int64_t{t}) {
                    return std::nullopt;
                }
                continue;
            }
            const double angle = AngleBetweenSegments({p, q}, {a, b});
            // Very short edges and edges almost parallel to the chord give unreliable crossings,
            // so they propose no centre but do not spoil the fit.
            if (length <= std::int64_t{t} ||
                std::min(angle, std::numbers::pi - angle) <= kFlatEdge) {
                continue;
            }
            const lPOINT c =
                IntersectLines(PerpendicularBisector(p.x, p.y, q.x, q.y), chordBisector);
            if (HasPoint(c) && allowed.ContainsPoint(c)) {
                candidates.push_back({b.DistanceToD(c.x, c.y), c});
            }
        }
        if (candidates.empty() || turn == 0) {
            return std::nullopt;
        }
        std::sort(candidates.begin(), candidates.end(),
                  [](const RADIUS_CANDIDATE& x, const RADIUS_CANDIDATE& y) {
                      return x.radius < y.radius;
                  });
        const std::size_t count = candidates.size();
        // Averages the middle of the sorted radii so that outliers do not count: of 7 candidates,
        // numbers 2, 3 and 4 from zero are used. Three or fewer are all averaged.
        const std::size_t from = count > 3 ? count / 2 - 1 : 0;
        const std::size_t used = count > 3 ? 3 : count;
        double radius = 0.0;
        for (std::size_t k = from; k < from + used; ++k) {
            radius += candidates[k].radius;
        }
        radius /= static_cast<double>(used);
        const int side = ThreePointCrossSign(candidates[count / 2].centre, a, b);
        const lPOINT centre = PlaceArcCentre(a, b, radius, side == 0 ? 1 : side);
        return ARC_FIT_RECORD{centre, static_cast<std::int32_t>(std::llround(radius)), turn > 0, i,
                              j};
    }

    bool CheckArcFit(const ARC_FIT_RECORD& record) const {
        const std::int32_t edges = EdgeCount(record.first, record.last);
        const bool fullCircle = !open && record.first == record.last;
        double rangeAngle = 0.0;
        for (std::int32_t k = 0; k < edges; ++k) {
            // Sums the angles edge by edge, because the angle between the two end vertices alone
            // cannot exceed a half turn.
            rangeAngle +=
                AngleSeenFrom(record.centre, Point(record.first + k), Point(record.first + k + 1));
        }
        if (fullCircle) {
            rangeAngle = 2.0 * std::numbers::pi;
        }
        if (rangeAngle <= 0.0) {
            return false;
        }
        const double r = record.radius;
        for (std::int32_t k = 0; k < edges; ++k) {
            const lPOINT q = Point(record.first + k + 1);
            const double edgeAngle = AngleSeenFrom(record.centre, Point(record.first + k), q);
            const double percent = StrayPercent(r, t, edgeAngle, rangeAngle);
            // The midpoint is tested too, since a long chord can have both ends on the circle and
            // still cut deep inside it. Both limits apply: with t = 10, radius 100 allows 5
            // percent, so 5 units, while radius 1000 is held to 10 units.
            for (const DPOINT p :
                 {EdgeAt(record.first + k).MidPointD(), DPOINT{double(q.x), double(q.y)}}) {
                const double stray = std::fabs(DistanceToCentre(p, record.centre) - r);
                if (stray > t || 100.0 * stray > percent * r) {
                    return false;
                }
            }
        }
        // The distances above are the same whichever way round the arc runs. Comparing its box
        // with that of the vertices, widened by t, brings the direction into the check.
        lRECT box = RangeBox(record.first, record.last);
        box.Inflate(static_cast<std::int32_t>(t));
        const lRECT arcBox = ArcEdge(record).BBox();
        return fullCircle || arcBox.IsInside(box);
    }

    lPOLY_EDGE ArcEdge(const ARC_FIT_RECORD& record) const {
        const lPOINT a = Point(record.first);
        const lPOINT b = Point(record.last);
        lPOLY_EDGE edge{{a - record.centre, b - record.centre, record.centre, record.radius, 0},
                        EF_ARC | EF_NORMALIZED | (record.ccw ? EF_CCW : 0U)};
        // The end vectors swap for a counter-clockwise arc, and EF_CCW records that the edge runs
        // from end to start.
        if (record.ccw) {
            std::swap(edge.start, edge.end);
        }
        edge.ComputeQuadrantMask();
        // Equal end vectors cannot tell a full turn from an empty one, so the mask is set
        // outright.
        if (a == b) {
            edge.mask = kFullCircleMask;
        }
        return edge;
    }

    bool FitArcOverRange(std::int32_t i, std::int32_t j) {
        if (open && i > j) {
            return false;
        }
        const std::optional<ARC_FIT_RECORD> record = FitCircleThroughRange(i, j);
        if (!record || !CheckArcFit(*record)) {
            return false;
        }
        records[std::size_t(i)] = record;
        for (std::int32_t k = 1; k < EdgeCount(i, j); ++k) {
            taken[std::size_t(Wrap(i + k))] = true;
        }
        return true;
    }

    // The first edge of the range too long to lie in an arc; -1 when none.
    std::int32_t FirstLongEdge(std::int32_t i, std::int32_t j) const {
        for (std::int32_t k = 0; k < EdgeCount(i, j); ++k) {
            const lPOINT p = Point(i + k);
            const lPOINT q = Point(i + k + 1);
            if (std::llround(p.DistanceToD(q.x, q.y)) >
                kLongestChordInTolerances * std::int64_t{t}) {
                return k;
            }
        }
        return -1;
    }

    // Ranges are cut first at edges that no arc can hold, so that a run of
    // chords is fitted whole rather than in halves that happen to straddle it.
    void SplitAndFitArcs(std::int32_t i, std::int32_t j) {
        const std::int32_t edges = EdgeCount(i, j);
        if (edges < 2) {
            return;
        }
        // The long edge belongs to neither side: with 10 edges and k = 4, the ranges left have 4
        // and 5 edges. A side with a single edge is not worth fitting.
        if (const std::int32_t k = FirstLongEdge(i, j); k >= 0) {
            if (k >= 2) {
                SplitAndFitArcs(i, Wrap(i + k));
            }
            if (edges - k - 1 >= 2) {
                SplitAndFitArcs(Wrap(i + k + 1), j);
            }
            return;
        }
        if (FitArcOverRange(i, j)) {
            return;
        }
        // Both halves have fewer edges than the range, so the recursion ends. The cut may fall
        // inside a true arc; MergeFittedArcs can join the pieces again.
        const std::int32_t m = Wrap(i + edges / 2);
        SplitAndFitArcs(i, m);
        SplitAndFitArcs(m, j);
    }

    // Two neighbouring arcs of one sense and nearly one radius become one
    // arc when that arc still fits every edge of both.
    void MergeFittedArcs() {
        for (std::int32_t i = 0; i < n; ++i) {
            // Repeats with the merged arc, so a chain of pieces grows into one arc from vertex i,
            // up to a full circle when it comes back to i.
            while (records[std::size_t(i)]) {
                const ARC_FIT_RECORD& first = *records[std::size_t(i)];
                const std::int32_t j = first.last;
                if (j == i || j >= n || !records[std::size_t(j)]) {
                    break;
                }
                const ARC_FIT_RECORD& second = *records[std::size_t(j)];
                if (second.ccw != first.ccw ||
                    std::llabs(std::int64_t{first.radius} - second.radius) > std::int64_t{t / 2}) {
                    break;
                }
                const double radius = (double(first.radius) + second.radius) / 2.0;
                const lPOINT meanCentre{
                    static_cast<std::int32_t>((std::int64_t{first.centre.x} + second.centre.x) / 2),
                    static_cast<std::int32_t>((std::int64_t{first.centre.y} + second.centre.y) /
                                              2)};
                const std::int32_t k = second.last;
                const int side = ThreePointCrossSign(meanCentre, Point(i), Point(k));
                // A full circle has no chord to place a centre on, so it takes the mean of the two
                // centres. Otherwise the mean only tells which side of the new chord the centre is
                // on.
                const ARC_FIT_RECORD merged{
                    k == i ? meanCentre
                           : PlaceArcCentre(Point(i), Point(k), radius, side == 0 ? 1 : side),
                    static_cast<std::int32_t>(std::llround(radius)), first.ccw, i, k};
                if (!CheckArcFit(merged)) {
                    break;
                }
                // The shared vertex is now inside the merged arc, so it loses its record and
                // counts as taken.
                records[std::size_t(j)].reset();
                taken[std::size_t(j)] = true;
                records[std::size_t(i)] = merged;
            }
        }
    }

    // The range already is arcs of nearly the fitted radius.
    bool RangeIsArcsOf(const ARC_FIT_RECORD& record) const {
        for (std::int32_t k = 0; k < EdgeCount(record.first, record.last); ++k) {
            const lPOLY_EDGE edge = EdgeAt(record.first + k);
            // Radii within one percent count as the same arc, so existing arcs are emitted as they
            // are instead of being replaced by a refitted one.
            if (!edge.IsArc() ||
                100 * std::llabs(std::int64_t{edge.radius} - record.radius) > record.radius) {
                return false;
            }
        }
        return true;
    }

    void EmitFittedArcs(lPOLY_EDGE_LIST& out) const {
        out.open = open ? 1U : 0U;
        std::int32_t k = 0;
        // Starts a closed outline at a vertex no arc runs across. With n = 12 and an arc from 10
        // to 3, vertices 11, 0, 1 and 2 are taken, so the walk starts at 3 and meets that arc
        // whole at 10.
        while (!open && taken[std::size_t(k)]) {
            ++k;
        }
        const std::int32_t total = open ? n - 1 : n;
        for (std::int32_t done = 0; done < total;) {
            const std::optional<ARC_FIT_RECORD>& record = records[std::size_t(Wrap(k))];
            std::int32_t step = 1;
            if (record && !RangeIsArcsOf(*record)) {
                out.AddEdge(ArcEdge(*record));
                step = EdgeCount(record->first, record->last);
            } else {
                out.AddEdge(EdgeAt(k));
            }
            done += step;
            k += step;
        }
    }
};

} // namespace

std::uint32_t RecogniseArcs(lPOLY& poly, std::uint32_t t, bool useY) {
    if (lPOLY::IsDegenerate(&poly) || poly.count < 3) {
        return 0;
    }
    ARC_FIT fit(poly, t);
    if (fit.open) {
        fit.SplitAndFitArcs(0, fit.n - 1);
    } else {
        // A loop has no natural ends, so it is cut at its lowest and highest vertex along the
        // chosen axis and both ways between them are fitted. They coincide only when all vertices
        // share that coordinate.
        auto axis = [useY](lPOINT p) { return useY ? p.y : p.x; };
        std::int32_t low = 0;
        std::int32_t high = 0;
        for (std::int32_t k = 1; k < fit.n; ++k) {
            low = axis(fit.Point(k)) < axis(fit.Point(low)) ? k : low;
            high = axis(fit.Point(k)) > axis(fit.Point(high)) ? k : high;
        }
        if (low == high) {
            return 0;
        }
        fit.SplitAndFitArcs(low, high);
        fit.SplitAndFitArcs(high, low);
    }
    if (std::none_of(fit.records.begin(), fit.records.end(),
                     [](const std::optional<ARC_FIT_RECORD>& r) { return r.has_value(); })) {
        return 0;
    }
    fit.MergeFittedArcs();
    lPOLY_EDGE_LIST out;
    fit.EmitFittedArcs(out);
    const lPOLY fitted(out, false);
    // The fitted polygon is built separately to compare counts; without a gain the original stays
    // untouched and 0 is returned.
    if (fitted.count >= poly.count) {
        return 0;
    }
    const auto removed = static_cast<std::uint32_t>(poly.count - fitted.count);
    poly.AssignEdgeList(out, false);
    return removed;
}

} // namespace kv
