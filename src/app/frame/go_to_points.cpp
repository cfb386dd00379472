/*
 * Converts between coordinates as entered in a dialog and database points, and moves the cursor.
 * For the same kind and points, GoToTargetPoint undoes GoToStartPoint, so an unchanged entry leads
 * back to the cursor. Polar values return to the same point only within rounding.
 */
#include "app/frame/go_to_points.hpp"

#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/reporting/messages.hpp"
#include "view/navigation/view_position.hpp"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace kv {

namespace {

// The condition is a negated "within range" so that NaN, which fails every comparison, is refused
// too. The check must precede the casts, as converting a double outside the 32-bit range is
// undefined.
std::optional<lPOINT> PointIfValid(double x, double y) {
    if (!(std::abs(x) <= kMaxCoordinate && std::abs(y) <= kMaxCoordinate)) {
        return std::nullopt;
    }
    return lPOINT{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

} // namespace

lPOINT GoToStartPoint(OriginKind kind, const CURSOR_POINTS& points) {
    switch (kind) {
    case OriginKind::RelativeOrigin:
        // With the cursor at (500, 300) and the relative origin at (200, 100) the dialog starts
        // with (300, 200).
        return {points.cursor.x - points.relativeOrigin.x,
                points.cursor.y - points.relativeOrigin.y};
    case OriginKind::Cursor:
        return {0, 0};
    default:
        return points.cursor;
    }
}

std::optional<lPOINT> GoToTargetPoint(OriginKind kind, lPOINT entered,
                                      const CURSOR_POINTS& points) {
    lPOINT origin{0, 0};
    if (kind == OriginKind::RelativeOrigin) {
        origin = points.relativeOrigin;
    } else if (kind == OriginKind::Cursor) {
        origin = points.cursor;
    }
    // Added as doubles, since the sum of two 32-bit values could overflow before the range check.
    return PointIfValid(static_cast<double>(entered.x) + origin.x,
                        static_cast<double>(entered.y) + origin.y);
}

POLAR_POINT PolarOfPoint(lPOINT point) {
    POLAR_POINT polar;
    // On an axis the radius is simply the other coordinate's size: (0, -7) gives 7.
    if (point.x == 0 || point.y == 0) {
        polar.radius = std::abs(point.x == 0 ? point.y : point.x);
    } else {
        polar.radius = static_cast<std::int32_t>(
            std::round(std::hypot(static_cast<double>(point.x), static_cast<double>(point.y))));
    }
    polar.angle = std::atan2(static_cast<double>(point.y), static_cast<double>(point.x)) * 180.0 /
                  std::numbers::pi;
    return polar;
}

std::optional<lPOINT> PointOfPolar(double radius, double angleDegrees) {
    const double radians = angleDegrees * std::numbers::pi / 180.0;
    // Rounding removes the tiny cosine left at 90 degrees, so radius 100 gives (0, 100).
    return PointIfValid(std::round(radius * std::cos(radians)),
                        std::round(radius * std::sin(radians)));
}

bool MoveCursorTo(view::VIEW_STATE& view, lPOINT point) {
    ClearStatusText();
    if (!view::ShowPointInView(view, point.x, point.y, true)) {
        return false;
    }
    // Recorded only after the view has accepted the point.
    FileService().RecordMacroStatementCode(kMacroMoveCursor, {});
    return true;
}

} // namespace kv
