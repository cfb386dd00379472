/*
 * Decides whether a draw must become a polygon and computes that polygon. Holed apertures are
 * tried first; otherwise the shape is reduced to a rectangle, which is swept along the draw. The
 * sweep is worked out along the positive x axis, then turned and moved into place.
 */
#include "io/import/rect_draw_polygon.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "foundation/containers/little_endian.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "geometry/primitives/rotations.hpp"
#include "geometry/records/poly_builder.hpp"
#include "io/import/holed_aperture_draw.hpp"
#include "io/import/import_run.hpp"
#include "io/import/import_sink.hpp"
#include "io/import/import_sink_state.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

namespace kv {

namespace {

// Turns counter-clockwise by radians and rounds to whole units: (10, 0) at pi/2 becomes (0, 10).
lPOINT RotatedCorner(std::int32_t x, std::int32_t y, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {RoundToInt(x * c - y * s), RoundToInt(x * s + y * c)};
}

// The angle brought into [-pi/2, pi/2] by one half turn.
double WithinHalfTurn(double angle) {
    // One half turn is enough for the rectangle angles of 0 and pi/4 made below, less a draw angle
    // within pi either way: 5pi/4 becomes pi/4.
    if (angle > std::numbers::pi / 2) {
        return angle - std::numbers::pi;
    }
    if (angle < -std::numbers::pi / 2) {
        return angle + std::numbers::pi;
    }
    return angle;
}

// The single paint rectangle of a custom shape.
std::optional<DRAW_RECTANGLE> SingleRectangle(const DC_SHAPE& shape) {
    if (shape.custom == nullptr) {
        return std::nullopt;
    }
    const PRIMITIVE_VIEW view = ViewOf(*shape.custom);
    // The length is tested before the bytes are indexed; width and height are 32-bit values at
    // offsets 4 and 8, hence the 12.
    if (view.count != 1 || view.bytes.size() < 12 || view.bytes[0] != kPrimPaint ||
        view.bytes[1] != kPrimRect) {
        return std::nullopt;
    }
    return DRAW_RECTANGLE{LoadLeI32(view.bytes.data() + 4), LoadLeI32(view.bytes.data() + 8), 0};
}

// Yes keeps the draw as a trace; No aborts the import.
std::nullopt_t WarnUnsupportedAperture(std::uint32_t dcode) {
    if (!AskWarning(kWarnApertureNotForTraces, kAskYesDefault, static_cast<std::int32_t>(dcode))) {
        SetImportAbortFlag();
        AbortImport();
    }
    return std::nullopt;
}

std::optional<DRAW_RECTANGLE> DrawRectangleOf(const END_PTS& draw, const DC_SHAPE& shape,
                                              std::uint32_t dcode) {
    // Tested before the kind, so a turned aperture of every kind leads to the question.
    if (shape.rotation != 0) {
        return WarnUnsupportedAperture(dcode);
    }
    switch (shape.kind) {
    case kShapeRound:
    case kShapePolygon:
    case kShapeEmpty:
    case kShapeTool:
        return std::nullopt;
    case kShapeSquare:
    case kShapeRect: {
        // With a square or rectangle, a Gerber draw of whatever direction and an axis-parallel
        // draw of other imports stay traces.
        if (CurrentImportKind() == ImportKind::kGerber || draw.start.x == draw.end.x ||
            draw.start.y == draw.end.y) {
            return std::nullopt;
        }
        const SHAPE_EXTENT extent = GetShapeExtent(shape, false);
        return DRAW_RECTANGLE{extent.width, extent.height, 0};
    }
    case kShapeDiamond: {
        // The shape's x is the full diagonal: 100 gives a side of 71, laid at 45 degrees.
        const std::int32_t side = RoundToInt(shape.x * 0.5 * std::numbers::sqrt2);
        return DRAW_RECTANGLE{side, side, std::numbers::pi / 4};
    }
    case kShapeCustom: {
        const auto rectangle = SingleRectangle(shape);
        return rectangle ? rectangle : WarnUnsupportedAperture(dcode);
    }
    default:
        return WarnUnsupportedAperture(dcode);
    }
}

} // namespace

GroupListPtr SweptRectanglePolygon(const END_PTS& draw, DRAW_RECTANGLE rectangle,
                                   bool keepBoardAxes) {
    const double dx = static_cast<double>(draw.end.x) - draw.start.x;
    const double dy = static_cast<double>(draw.end.y) - draw.start.y;
    const double drawAngle = std::atan2(dy, dx);
    // The finished outline is turned by the draw angle, so subtracting it here cancels that turn
    // and keeps the rectangle's own angle on the board.
    const double angle =
        keepBoardAxes ? WithinHalfTurn(rectangle.angle - drawAngle) : rectangle.angle;
    const std::int32_t w = rectangle.width;
    const std::int32_t h = rectangle.height;
    // Odd sizes split unevenly so that the sides keep their length: a width of 7 reaches 4 to the
    // right and 3 to the left.
    const std::int32_t w1 = w - w / 2;
    const std::int32_t w2 = w / 2;
    const std::int32_t h1 = h - h / 2;
    const std::int32_t h2 = h / 2;
    const std::array<lPOINT, 4> c{RotatedCorner(w1, h1, angle), RotatedCorner(-w2, h1, angle),
                                  RotatedCorner(-w2, -h2, angle), RotatedCorner(w1, -h2, angle)};
    // The highest corner, the highest index on a tie, leads the side that the
    // sweep leaves behind.
    std::size_t m = 3;
    for (std::size_t i = 3; i-- > 0;) {
        if (c[i].y > c[m].y) {
            m = i;
        }
    }
    const lPOINT along{RoundToInt(std::hypot(dx, dy)), 0};
    // An unturned 4 by 2 rectangle has m = 1; a draw of length 10 then gives (-2,1), (-2,-1),
    // (2,-1), (12,-1), (12,1), (8,1), an outline of 14 by 2.
    const std::array<lPOINT, 6> hexagon{
        c[m],        c[(m + 1) % 4], c[(m + 2) % 4], c[(m + 2) % 4] + along, c[(m + 3) % 4] + along,
        c[m] + along};
    POLY_BUILDER builder(nullptr);
    for (const lPOINT p : hexagon) {
        builder.AddPoint(p.x, p.y);
    }
    lPOLY poly = builder.ToPoly(20);
    if (lPOLY::IsDegenerate(&poly)) {
        return nullptr;
    }
    // The division turns radians into degrees; the turn comes while the draw's start is still the
    // origin, before the move.
    poly.Rotate(drawAngle / kRadiansPerDegree);
    poly.Translate(draw.start);
    return GroupListPtr(new lPOLYGROUP(poly));
}

GroupListPtr ConvertRectDrawToPolygon(const END_PTS& draw, const DC_SHAPE& shape,
                                      std::uint32_t dcode) {
    // An optional with a value is the final answer, even if the list in it is null.
    if (std::optional<GroupListPtr> swept = SweptHoledAperture(draw, shape)) {
        return std::move(*swept);
    }
    const auto rectangle = DrawRectangleOf(draw, shape, dcode);
    if (!rectangle || std::max(rectangle->width, rectangle->height) <= 1) {
        return nullptr;
    }
    return SweptRectanglePolygon(draw, *rectangle, CurrentImportKind() == ImportKind::kDpf);
}

} // namespace kv
