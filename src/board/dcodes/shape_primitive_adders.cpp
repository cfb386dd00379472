/*
 * Turns lines and polygon groups into packed primitive records and hands them, with a polarity, to
 * a CUSTOM_SHAPE_BUILDER. Lines arrive as records and may be rewritten on the way. Polygons are
 * packed by PolyListPrimitive first and, if an offset is given, moved in that packed form.
 */
#include "board/dcodes/shape_primitive_adders.hpp"

#include "board/dcodes/shape_primitives.hpp"
#include "foundation/containers/little_endian.hpp"
#include "foundation/numbers/numeric.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/primitives/point_ops.hpp"

#include <vector>

namespace kv {

namespace {

constexpr std::size_t kLineRecordSize = 24;

lPOINT LinePoint(std::span<const std::uint8_t> line, std::size_t at) {
    return {LoadLeI32(line.data() + at), LoadLeI32(line.data() + at + 4)};
}

std::int32_t Midpoint(std::int32_t a, std::int32_t b) {
    // The sum is taken in 64 bits, since two large coordinates of the same sign would overflow 32.
    return static_cast<std::int32_t>((std::int64_t{a} + b) / 2);
}

} // namespace

void AddLinePrimitive(CUSTOM_SHAPE_BUILDER& builder, std::span<const std::uint8_t> line,
                      std::uint8_t polarity) {
    if (line.size() < kLineRecordSize || line[1] != kPrimFlatLine) {
        builder.AddShapePrimitive(line, polarity);
        return;
    }
    const std::int32_t width = LoadLeI32(line.data() + 4);
    const lPOINT a = LinePoint(line, 8);
    const lPOINT b = LinePoint(line, 16);
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    const std::int32_t length = RoundToInt(AxisExactLengthD(dx, dy));
    // A line of no length has no direction to build a perpendicular from, so it stays as it is.
    if (length == 0 || width <= length) {
        builder.AddShapePrimitive(line, polarity);
        return;
    }
    // For width 100 and ends (0, 0) and (40, 0), across is (0, 40), scaled to (0, 50). With the
    // middle at (20, 0), the new line has width 40 and runs from (20, -50) to (20, 50).
    DPOINT across{-dy, dx};
    ScaleVectorD(across, width / 2);
    const lPOINT half = RoundPoint(across);
    const lPOINT mid{Midpoint(a.x, b.x), Midpoint(a.y, b.y)};
    builder.AddShapePrimitive(LinePrimitive(kPrimFlatLine, length, {mid.x - half.x, mid.y - half.y},
                                            {mid.x + half.x, mid.y + half.y}),
                              polarity);
}

void AddSinglePolygonPrimitive(CUSTOM_SHAPE_BUILDER& builder, const lPOLY& polygon,
                               std::uint8_t polarity) {
    builder.AddShapePrimitive(PolyListPrimitive(lPOLYGROUP(polygon)), polarity);
}

void AddPolygonPrimitive(CUSTOM_SHAPE_BUILDER& builder, const lPOLYGROUP& group,
                         std::uint8_t polarity, std::int32_t dx, std::int32_t dy) {
    const std::vector<std::uint8_t> primitive = PolyListPrimitive(group);
    // Without an offset MovePrimitive is skipped, which would decode the polygons and pack them
    // again.
    if (dx == 0 && dy == 0) {
        builder.AddShapePrimitive(primitive, polarity);
    } else {
        builder.AddShapePrimitive(MovePrimitive(primitive, {-dx, -dy}), polarity);
    }
}

} // namespace kv
