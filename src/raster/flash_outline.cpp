/*
 * Turns a flash aperture into polylines once and replays them at each flash. Build converts the
 * turned primitives to polygons and flattens their edges into points measured in pixels from the
 * flash point. DrawAt adds a flash position to those points and hands each neighbouring pair to
 * the painter as a segment. A new Build drops the earlier lines.
 */
#include "raster/flash_outline.hpp"

#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/records/poly_group.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv::view {

namespace {

// Pixels as far out as a billion either way, like the map's points.
std::int32_t PixelOf(double v) {
    // Floor rather than truncation, so -0.5 lands in pixel -1 and not 0.
    return static_cast<std::int32_t>(std::clamp(std::floor(v), -1.0e9, 1.0e9));
}

} // namespace

bool FLASH_OUTLINE::Build(const DC_SHAPE& shape, double scale) {
    lines_.clear();
    reach_ = 0.0;
    scale_ = scale;
    const SHAPE_PRIMITIVES primitives = GetShapePrimitivesRotated(shape);
    if (primitives.list == nullptr) {
        return false;
    }
    ForEachPrimitive(ViewOf(*primitives.list), [&](std::span<const std::uint8_t> primitive) {
        // The length is tested before the type byte is read. Polarity is not looked at, so
        // primitives that clear are outlined like those that paint.
        if (primitive.size() >= 2 && primitive[1] != kPrimGap) {
            const GroupListPtr groups = PrimitiveToPolyGroup(primitive);
            for (const lPOLYGROUP* g = groups.get(); g != nullptr; g = g->next) {
                for (const lPOLY* poly = g->polys; poly != nullptr; poly = poly->next) {
                    AddPolygon(*poly);
                }
            }
        }
        return true;
    });
    return !lines_.empty();
}

// Normalised edges: an arc runs clockwise from its start to its end, both
// relative to its centre; a straight edge's centre is the origin.
void FLASH_OUTLINE::AddPolygon(const lPOLY& poly) {
    std::vector<DPOINT> points;
    const auto add = [&](double x, double y) {
        const DPOINT p{x * scale_, -y * scale_};
        // The larger of the two axes, not the distance: a point at (30, 40) gives 40.
        reach_ = std::max({reach_, std::abs(p.x), std::abs(p.y)});
        points.push_back(p);
    };
    std::int32_t index = 0;
    do {
        const lPOLY_EDGE edge = poly.GetEdgeAndAdvance(index);
        // An index back at 0 marks the edge that closes the polygon, which an open one must not
        // show.
        if (index == 0 && poly.IsOpen()) {
            break;
        }
        const double cx = edge.centre.x;
        const double cy = edge.centre.y;
        if (points.empty()) {
            add(cx + edge.start.x, cy + edge.start.y);
        }
        if (edge.IsArc()) {
            const double radius = std::hypot(static_cast<double>(edge.start.x), edge.start.y);
            const double from = std::atan2(static_cast<double>(edge.start.y), edge.start.x);
            // Equal ends mean a full circle, not an empty arc.
            const double sweep = edge.start == edge.end ? 2 * std::numbers::pi : edge.Sweep();
            // A full circle of radius 40 pixels is 251 pixels long and gets 62 chords.
            const int steps =
                static_cast<int>(std::clamp(radius * scale_ * sweep / 4.0, 1.0, 720.0));
            for (int k = 1; k < steps; ++k) {
                const double t = from - sweep * k / steps;
                add(cx + radius * std::cos(t), cy + radius * std::sin(t));
            }
        }
        add(cx + edge.end.x, cy + edge.end.y);
    } while (index != 0);
    if (points.size() > 1) {
        lines_.push_back(std::move(points));
    }
}

void FLASH_OUTLINE::DrawAt(RASTER_PAINTER& painter, DPOINT at) const {
    for (const std::vector<DPOINT>& line : lines_) {
        for (std::size_t k = 0; k + 1 < line.size(); ++k) {
            painter.segment = {PixelOf(at.x + line[k].x), PixelOf(at.y + line[k].y),
                               PixelOf(at.x + line[k + 1].x), PixelOf(at.y + line[k + 1].y)};
            painter.DrawLine();
        }
    }
}

} // namespace kv::view
