/*
 * Converts script coordinates from display units to database units and builds points, boxes, end
 * pairs and arcs from them. Each builder goes through UserXYToPoint, so one bad number empties the
 * whole result and no half-converted value gets out. Nothing is reported here; the caller sees an
 * empty optional.
 */
#include "automation/script_coordinates.hpp"

#include "automation/coordinate_texts.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "geometry/arcs/arc_fit.hpp"

#include <algorithm>
#include <cstdint>

namespace kv {

namespace {

// Uses the converter's default range check, which lets negative values through, as coordinates and
// move vectors need them.
std::optional<std::int32_t> UserLengthToUnits(double value) {
    std::int32_t units = 0;
    if (!ConvertLengthChecked(value, units)) {
        return std::nullopt;
    }
    return units;
}

} // namespace

std::optional<lPOINT> UserXYToPoint(double x, double y) {
    const auto ux = UserLengthToUnits(x);
    const auto uy = UserLengthToUnits(y);
    if (!ux || !uy) {
        return std::nullopt;
    }
    return lPOINT{*ux, *uy};
}

std::optional<lRECT> UserBoxToRect(double x0, double y0, double x1, double y1) {
    const auto a = UserXYToPoint(x0, y0);
    const auto b = UserXYToPoint(x1, y1);
    if (!a || !b) {
        return std::nullopt;
    }
    // The corners may come in any order: (5, 1) and (2, 7) give the minimum (2, 1) and the maximum
    // (5, 7).
    return lRECT{std::min(a->x, b->x), std::min(a->y, b->y), std::max(a->x, b->x),
                 std::max(a->y, b->y)};
}

std::optional<lPOINT> UserVectorToPoint(double dx, double dy) {
    return UserXYToPoint(dx, dy);
}

std::optional<END_PTS> ScriptPointsAB(double x1, double y1, double x2, double y2) {
    const std::optional<lPOINT> a = UserXYToPoint(x1, y1);
    if (!a) {
        return std::nullopt;
    }
    const std::optional<lPOINT> b = UserXYToPoint(x2, y2);
    if (!b) {
        return std::nullopt;
    }
    return END_PTS{*a, *b};
}

std::optional<lARC> ScriptArcPoints(double x1, double y1, double x2, double y2, double xc,
                                    double yc) {
    const std::optional<END_PTS> ends = ScriptPointsAB(x1, y1, x2, y2);
    // The centre is converted only when both ends are valid, so the single test below covers all
    // three points.
    const std::optional<lPOINT> centre = ends ? UserXYToPoint(xc, yc) : std::nullopt;
    if (!centre) {
        return std::nullopt;
    }
    lARC arc{};
    arc.centre = *centre;
    // An arc keeps its ends relative to the centre: start x 10 with centre x 4 is stored as 6.
    // Coordinates reach 1,000,000,000 either way, so a difference is at most 2,000,000,000 and
    // still fits 32 signed bits.
    arc.start = {ends->start.x - centre->x, ends->start.y - centre->y};
    arc.end = {ends->end.x - centre->x, ends->end.y - centre->y};
    // InitArc throws when the points make no arc; scripts get the same empty result as for a bad
    // coordinate.
    try {
        arc.InitArc(true);
    } catch (const BadArcError&) {
        return std::nullopt;
    }
    return arc;
}

std::string MakePointResult(std::int32_t x, std::int32_t y) {
    return FormatPointInUnits(x, y, ",", false);
}

} // namespace kv
