#include "geometry/polygon/arc_draw_outlines.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/polygon/draw_outlines.hpp"
#include "geometry/polygon/edge_cleanup.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/primitives/circles.hpp"
#include "geometry/primitives/exact.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/segment_helpers.hpp"
#include "geometry/primitives/segment_records.hpp"
#include "geometry/records/poly_builder.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace kv {

namespace {

// Below this radius an arc drawn with a half width of ten times the radius or
// more is indistinguishable from a round-ended trace of its chord.
constexpr std::int32_t kNegligibleRadius = 101;
constexpr std::int32_t kNegligibleRadiusRatio = 10;

// The arc with both end vectors scaled to the length, refitted; a negative
// length turns them through the centre (the inner side of a band wider than
// the radius), zero collapses the arc onto its centre.
lARC ArcAtRadius(const lARC& arc, std::int64_t length) {
    lARC scaled = arc;
    if (length == 0) {
        scaled.start = ORIGIN;
        scaled.end = ORIGIN;
        scaled.radius = 0;
        return scaled;
    }
    END_PTS ends{arc.start, arc.end};
    if (length < 0) {
        ends = {ORIGIN - ends.start, ORIGIN - ends.end};
    }
    const auto magnitude =
        static_cast<std::uint32_t>(std::min<std::int64_t>(std::llabs(length), 0x7FFFFFFF));
    scaled.radius = static_cast<std::int32_t>(ScaleVectorPair(ends, magnitude));
    scaled.start = ends.start;
    scaled.end = ends.end;

    return scaled;
}

lARC FittedArc(lPOINT centre, lPOINT from, lPOINT to) {
    lARC arc{from - centre, to - centre, centre, 0, 0};
    arc.ComputeQuadrantMask();
    arc.SetRadiusFromEnds();
    arc.FitArc();
    return arc;
}

// The half circle about the centre between the two points that passes the
// side (a direction from the centre).
lARC HalfCircleCap(lPOINT centre, lPOINT from, lPOINT to, lPOINT side) {
    lARC cap{from - centre, to - centre, centre, 0, 0};
    cap.ComputeQuadrantMask();
    return cap.InSweep(side) ? FittedArc(centre, from, to) : FittedArc(centre, to, from);
}

// The shorter way round about the centre between the two points.
lARC MinorCap(lPOINT centre, lPOINT from, lPOINT to) {
    return Cross(from - centre, to - centre) < 0 ? FittedArc(centre, from, to)
                                                 : FittedArc(centre, to, from);
}

// Forward along a clockwise arc at its end, backward at its start.
lPOINT Forward(lPOINT endVector) {
    lPOINT v = endVector;
    v.TurnRight();
    return v;
}

lPOINT Backward(lPOINT startVector) {
    lPOINT v = startVector;
    v.TurnLeft();
    return v;
}

// The boundary of one side of the band: the arc at the radius, the cap about
// the end from that arc's end to the meeting point, the cap about the start
// back to the arc's start. Through the builder's pen, so each piece runs on
// from the last.
std::unique_ptr<lPOLY> ShortArcBoundary(const lARC& arc, std::int64_t radius, lPOINT meet) {
    const lARC side = ArcAtRadius(arc, radius);
    const lPOINT start = side.centre + side.start;
    const lPOINT end = side.centre + side.end;
    const lPOINT arcStart = arc.centre + arc.start;
    const lPOINT arcEnd = arc.centre + arc.end;
    POLY_BUILDER builder(&start);
    builder.AddArc(side, -1, false);
    if (meet != end) {
        builder.AddArc(MinorCap(arcEnd, end, meet), -1, false);
    }
    if (meet != start) {
        builder.AddArc(MinorCap(arcStart, meet, start), -1, false);
    }
    auto poly = std::make_unique<lPOLY>();
    if (!FinishKeepingSmallArcs(builder, *poly)) {
        return nullptr;
    }
    return poly;
}

// The arc cut at its halfway point, each half outlined, the two united.
bool SplitAndUnite(lPOLYGROUP& out, const lARC& arc, lPOINT mid, std::int32_t h, bool roundEnds) {
    lPOLY_EDGE first{arc, EF_ARC};
    lPOLY_EDGE second{arc, EF_ARC};
    first.SetEndPoint(1, mid);
    second.SetEndPoint(0, mid);
    GroupListPtr halves;
    for (const lPOLY_EDGE& half : {second, first}) {
        if (auto poly = MakeArcTraceOutline(half, h, roundEnds)) {
            auto group = std::make_unique<lPOLYGROUP>();
            group->AddHole(poly.release());
            group->next = halves.release();
            halves.reset(group.release());
        }
    }
    if (halves == nullptr) {
        return false;
    }
    UnionPolygonList(halves, false);
    if (halves == nullptr) {
        return false;
    }
    out.polys = std::exchange(halves->polys, nullptr);
    return true;
}

} // namespace

std::unique_ptr<lPOLY> MakeArcTraceOutline(const lARC& arc, std::int32_t h, bool roundEnds) {
    const lARC outer = ArcAtRadius(arc, std::int64_t{arc.radius} + h);
    const lARC inner = ArcAtRadius(arc, std::int64_t{arc.radius} - h);
    const lPOINT outerStart = outer.centre + outer.start;
    const lPOINT outerEnd = outer.centre + outer.end;
    const lPOINT innerStart = inner.centre + inner.start;
    const lPOINT innerEnd = inner.centre + inner.end;
    // Clockwise: out along the outer arc, back along the inner one.
    POLY_BUILDER builder(&outerStart);
    builder.AddArc(outer, 0, false);
    if (roundEnds) {
        builder.AddArc(HalfCircleCap(arc.centre + arc.end, outerEnd, innerEnd, Forward(arc.end)),
                       -1, false);
    } else {
        builder.MoveTo(innerEnd.x, innerEnd.y);
    }
    if (inner.radius == 0) {
        builder.MoveTo(innerStart.x, innerStart.y);
    } else {
        builder.AddArc(inner, 1, false);
    }
    if (roundEnds) {
        builder.AddArc(
            HalfCircleCap(arc.centre + arc.start, innerStart, outerStart, Backward(arc.start)), -1,
            false);
    } else {
        builder.MoveTo(outerStart.x, outerStart.y);
    }
    auto poly = std::make_unique<lPOLY>(builder);
    if (lPOLY::IsDegenerate(poly.get())) {
        return nullptr;
    }
    poly->SetDirection(true);
    poly->Reverse();
    CleanPolygonEdges(*poly, 0, 10);
    return poly;
}

bool MakeShortArcOutline(lPOLYGROUP& out, const lARC& arc, std::int32_t h, bool roundEnds) {
    const std::int64_t twoH = 2 * std::int64_t{h} + 1;
    const lPOINT start = arc.centre + arc.start;
    const lPOINT end = arc.centre + arc.end;
    if (PointLength(arc.end - arc.start) > twoH) {
        return false;
    }
    const lPOINT mid = arc.MidPoint();
    if (mid.DistanceTo(start.x, start.y) > twoH) {
        return SplitAndUnite(out, arc, mid, h, roundEnds);
    }
    const DPOINT_PAIR meets =
        IntersectCircles({start, static_cast<double>(h)}, {end, static_cast<double>(h)});
    if (std::isinf(meets.first.x)) {
        return false;
    }
    END_PTS p = RoundPair(meets);
    if (!HasPoint(p.end)) {
        p.end = p.start;
    }
    if (h < arc.radius) {
        if (PointLength(p.end - arc.centre) > PointLength(p.start - arc.centre)) {
            std::swap(p.start, p.end);
        }
        if (arc.SpansDirection(p.start - arc.centre)) {
            return false;
        }
    } else if (arc.radius < kNegligibleRadius &&
               std::int64_t{kNegligibleRadiusRatio} * arc.radius <= h) {
        auto trace = std::make_unique<lPOLY>();
        MakeTraceOutline(*trace, start.x, start.y, end.x, end.y,
                         static_cast<std::uint32_t>(2 * std::int64_t{h}), kRoundEnds);
        if (!lPOLY::IsDegenerate(trace.get())) {
            out.AddHole(trace.release());
        }
        return true;
    } else {
        const DPOINT half = arc.PointAt(0.5);
        if (PointsNotOpposite({start, end}, p.start, RoundPoint(half))) {
            p.start = p.end;
        }
    }
    out.AddHole(ShortArcBoundary(arc, std::int64_t{arc.radius} + h, p.start).release());
    if (h < arc.radius) {
        out.AddHole(ShortArcBoundary(arc, std::int64_t{arc.radius} - h, p.end).release());
    }
    return true;
}

double ArcSagitta(const END_PTS& chord, double r) {
    const double dx = static_cast<double>(std::int64_t{chord.end.x} - chord.start.x);
    const double dy = static_cast<double>(std::int64_t{chord.end.y} - chord.start.y);
    return std::fabs(r - std::sqrt(r * r - (dx * dx + dy * dy) / 4));
}

} // namespace kv
