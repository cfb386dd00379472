/*
 * Computes directions and angles at a polygon's vertices and along its edges. The tangent angles
 * are unsigned 32-bit values, and the corner angle is built from two of them by wrapping
 * arithmetic; the other angle methods return degrees. The two methods that look for one line in
 * the whole polygon return 180 when they find none.
 */
#include "foundation/numbers/numeric.hpp"
#include "geometry/primitives/segment_helpers.hpp"
#include "geometry/records/poly_record.hpp"

#include <cstdlib>
#include <numbers>

namespace kv {

namespace {

std::uint32_t TangentAngle(const lPOLY& poly, std::int32_t index, bool atStart) {
    const lPOLY_EDGE edge = poly.GetEdgeUnnormalized(index);
    const lPOINT at = atStart ? edge.StartPoint() : edge.EndPoint();
    const END_PTS line = edge.TangentLineAt(at.x, at.y);
    const lPOINT d = line.end - line.start;
    return PseudoAngle(d.x, d.y);
}

} // namespace

std::uint32_t lPOLY::StartTangentAngle(std::int32_t index) const {
    return TangentAngle(*this, index, true);
}

std::uint32_t lPOLY::EndTangentAngle(std::int32_t index) const {
    return TangentAngle(*this, index, false);
}

std::uint32_t lPOLY::CornerAngleAt(std::int32_t index) const {
    // Equal tangents, a straight run through the vertex, give 0x80000000. As a signed value that
    // is -2^31, whose magnitude does not fit 32 signed bits, so it is taken in 64.
    const std::uint32_t wrapped =
        EndTangentAngle(PrevVertex(index)) - StartTangentAngle(index) + 0x80000000U;
    const auto value = static_cast<std::int32_t>(wrapped);
    return static_cast<std::uint32_t>(std::llabs(std::int64_t{value}));
}

double lPOLY::DominantEdgeAngle() const {
    // The start value is also the threshold: straight edges of 5 or less do not set the angle, and
    // of equal lengths the first stays.
    double longest = 5.0;
    double angle = 180.0;
    ForEachEdge([&longest, &angle](const lPOLY_EDGE& edge, std::int32_t) {
        if (!edge.IsArc() && edge.Length() > longest) {
            longest = edge.Length();
            angle = LineAngleDegrees(edge.EndPoints());
        }
    });
    return angle;
}

double lPOLY::TopRightLineAngle() const {
    std::int32_t top = 0;
    std::int32_t right = 0;
    for (std::int32_t index = NextVertex(0); index != 0; index = NextVertex(index)) {
        if (PointOf(index).y > PointOf(top).y) {
            top = index;
        }
        if (PointOf(index).x > PointOf(right).x) {
            right = index;
        }
    }
    return top == right ? 180.0 : LineAngleDegrees({PointOf(top), PointOf(right)});
}

double lPOLY::AngleAtVertex(const VERTEX_REF& vertex) {
    const lPOLY& poly = *vertex.poly;
    const lPOINT p = poly.PointOf(vertex.index);
    const lPOINT toNext = poly.PointOf(poly.NextVertex(vertex.index)) - p;
    const lPOINT toPrev = poly.PointOf(poly.PrevVertex(vertex.index)) - p;
    return CounterClockwiseAngle({toNext, toPrev}) * 180.0 / std::numbers::pi;
}

std::optional<std::int32_t> lPOLY::ArcSagittaAt(std::int32_t index) const {
    if (!IsArcEntry(index)) {
        return std::nullopt;
    }
    const END_PTS ends = EdgeEndPoints(index);
    // For a radius of 5 and a chord of 8, the half chord is 4, the leg from centre to chord 3, and
    // the sagitta 2.
    const std::int32_t halfChord = RoundToInt(AxisExactLength(ends.end - ends.start) / 2.0);
    const std::int32_t radius = words[index + 3];
    return radius - RightTriangleLeg(radius, halfChord);
}

} // namespace kv
