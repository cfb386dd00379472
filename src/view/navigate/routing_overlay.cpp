/*
 * Draws the precedence number at the start of each routing path on the shown layers, and
 * arrowheads along the paths it is given. The labels walk the board's own layers and go straight
 * onto the target. The arrows take a list of paths: RoutingArrowSpacing derives arrow length and
 * spacing from the view, ArrowheadsAlong places the heads, and DrawArrowhead puts their barbs into
 * one OVERLAY_MARKS plane. That plane reaches the target when DrawRoutingDirections returns.
 */
#include "view/navigate/routing_overlay.hpp"

#include "board/elements/element_queries.hpp"
#include "board/layers/sublayer_states.hpp"
#include "board/routing/routing_path.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/format.hpp"
#include "view/navigate/overlay_marks.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kv::view {

namespace {

// The arrow's length on the board is the larger of this many mils and the next constant's number
// of tool diameters; marker widths then limit it on the screen.
constexpr double kArrowMils = 15;
constexpr double kArrowToolDiameters = 5;
constexpr double kMinimumArrowPixels = 4;
constexpr double kArrowMarkerWidths = 1.5;
constexpr double kSpacingMarkerWidths = 1.6;
constexpr double kSpacingArrows = 1.2;
constexpr double kArrowBackFraction = 0.6;
constexpr double kPlungeMarkerFraction = 0.6;

void LabelPathsOfChain(REGION* chain, RENDER_TARGET& target, const VIEW_STATE& view) {
    ForEachRegionInChain(chain, [&](REGION* region) {
        if (region->kind != kRoutingPath) {
            return;
        }
        // The cast below holds only for records of a routing path region, which the kind check
        // above ensures.
        for (ELEMENT_RECORD* e = region->records; e != nullptr; e = e->next) {
            const ROUTING_PATH& path = static_cast<ROUTING_PATH_RECORD*>(e)->path;
            const lPOINT start = ElementStartPoint({region, e});
            target.OpaqueLabel(UnitsToPixel(view, start.x, start.y),
                               FormatString("%d", path.precedence), kPrecedenceTextColour,
                               kPrecedenceBoxColour, kPrecedenceBoxMargin);
        }
    });
}

// The path's vertices in order, arcs by their chord, closed unless open.
std::vector<lPOINT> PathVertices(const lPOLY& poly) {
    std::vector<lPOINT> vertices;
    // Walks entry by entry: a plain vertex takes 2 words, an arc 7 with its end point in the last
    // two. Vertex, arc, vertex puts i at 0, 2 and 9, ending at 11.
    for (std::int32_t i = 0; i < poly.used;) {
        if (poly.IsArcEntry(i)) {
            vertices.push_back({poly.words[i + 5], poly.words[i + 6]});
            i += 7;
        } else {
            vertices.push_back({poly.words[i], poly.words[i + 1]});
            i += 2;
        }
    }
    // Repeating the first vertex gives the closing edge its arrows too; a path that already ends
    // where it starts gets no extra segment.
    if (!poly.IsOpen() && vertices.size() > 1 && vertices.front() != vertices.back()) {
        vertices.push_back(vertices.front());
    }
    return vertices;
}

lPOINT Rounded(double x, double y) {
    return {RoundToInt(x), RoundToInt(y)};
}

// Tip at the point, the two barbs back along the direction.
void DrawArrowhead(OVERLAY_MARKS& marks, const VIEW_STATE& view, const ARROWHEAD& head,
                   double arrow) {
    // For an arrow of 20, back is 12 and half is 10. With the tip at (100,0) and direction (1,0),
    // the barbs end at (88,10) and (88,-10).
    const double back = std::round(kArrowBackFraction * arrow);
    const double half = std::trunc(arrow / 2);
    const double ux = head.direction.x;
    const double uy = head.direction.y;
    const lPOINT tip = Rounded(head.tip.x, head.tip.y);
    const lPOINT tipPixel = UnitsToPixel(view, tip.x, tip.y);
    for (const double side : {half, -half}) {
        // (-back, side) turned by the direction.
        const lPOINT barb =
            Rounded(head.tip.x - back * ux - side * uy, head.tip.y - back * uy + side * ux);
        marks.Line(tipPixel, UnitsToPixel(view, barb.x, barb.y));
    }
}

void DrawPathArrows(OVERLAY_MARKS& marks, const ROUTING_PATH& path, const VIEW_STATE& view,
                    lPOINT markerSize) {
    const lPOLY& poly = GetCompensatedPath(path);
    // Fewer than two words hold no start point.
    if (poly.used < 2) {
        return;
    }
    const lPOINT start{poly.words[0], poly.words[1]};
    // The start marker is drawn even when the view is too small for arrows. A marker size of 38
    // gives one of 23.
    marks.Marker(
        UnitsToPixel(view, start.x, start.y),
        Rounded(kPlungeMarkerFraction * markerSize.x, kPlungeMarkerFraction * markerSize.y));
    const ARROW_SPACING spacing = RoutingArrowSpacing(path, view, markerSize);
    for (const ARROWHEAD& head : ArrowheadsAlong(poly, spacing.spacing)) {
        DrawArrowhead(marks, view, head, spacing.arrow);
    }
}

} // namespace

void DrawPrecedenceLabels(const NAVIGATOR_STATE& state, RENDER_TARGET& target,
                          const VIEW_STATE& view) {
    // Labels are opaque, so later ones cover earlier ones: lower layer numbers end on top, and
    // within a layer the selected bank covers the unselected one.
    for (int layer = 255; layer >= 1; --layer) {
        if (!IsLayerShown(layer)) {
            continue;
        }
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            if (state.selectedOnly && bank != kSelectedBank) {
                continue;
            }
            for (SUBLAYER* s = BankLayerEntry(bank, layer).first; s != nullptr; s = s->next) {
                // Clear sublayers are passed over only when the labels are limited to the
                // selection.
                if (!state.selectedOnly || !IsSublayerClear(s)) {
                    LabelPathsOfChain(s->chain, target, view);
                }
            }
        }
    }
}

// Works in pixels and converts back to board units at the end. With a marker width of 38, a scale
// of 0.1 and a size of 1000 units, the 100 pixels are capped at 57, the spacing is the larger of
// 60.8 and 68.4, and the result is an arrow of 570 units every 684.
ARROW_SPACING RoutingArrowSpacing(const ROUTING_PATH& path, const VIEW_STATE& view,
                                  lPOINT markerSize) {
    const double size = std::max(kArrowMils * UnitsPerMil(),
                                 std::round(kArrowToolDiameters * GetToolDiameter(path)));
    const double pixels = size * view.scale.x;
    // Arrows under 4 pixels are not sized at all. The scale test also guards the divisions below.
    if (pixels < kMinimumArrowPixels || view.scale.x <= 0) {
        return {};
    }
    const double arrowPixels = std::min(pixels, kArrowMarkerWidths * markerSize.x);
    const double spacingPixels =
        std::max(kSpacingMarkerWidths * markerSize.x, kSpacingArrows * arrowPixels);
    return {std::round(arrowPixels / view.scale.x), spacingPixels / view.scale.x};
}

std::vector<ARROWHEAD> ArrowheadsAlong(const lPOLY& poly, double spacing) {
    std::vector<ARROWHEAD> heads;
    // Without a positive spacing the inner loop below would never end.
    if (spacing <= 0) {
        return heads;
    }
    const std::vector<lPOINT> vertices = PathVertices(poly);
    // Both distances run from the path's start, next to the coming head and walked to the current
    // segment's first vertex, so the spacing carries on round corners. With spacing 40 and two
    // segments of 50, heads fall at 40 and 80, the second 30 along its segment.
    double next = spacing;
    double walked = 0;
    for (std::size_t k = 0; k + 1 < vertices.size(); ++k) {
        const double ax = vertices[k].x;
        const double ay = vertices[k].y;
        const double dx = vertices[k + 1].x - ax;
        const double dy = vertices[k + 1].y - ay;
        const double length = std::hypot(dx, dy);
        // A zero length has no direction and would divide by zero.
        if (length <= 0) {
            continue;
        }
        const DPOINT direction{dx / length, dy / length};
        // Only whole spacings strictly before the path's end.
        while (next < walked + length || (next == walked + length && k + 2 < vertices.size())) {
            // A head exactly on an inner corner belongs to the segment ending there and takes its
            // direction. With spacing 50 and two segments of 50, the head at 50 is kept and the
            // one at 100 dropped.
            const double along = next - walked;
            heads.push_back({{ax + along * direction.x, ay + along * direction.y}, direction});
            next += spacing;
        }
        walked += length;
    }
    return heads;
}

void DrawRoutingDirections(const std::vector<ROUTING_PATH>& paths, RENDER_TARGET& target,
                           const VIEW_STATE& view, lPOINT markerSize) {
    // Returns before a whole plane is cleared and transferred for nothing.
    if (paths.empty()) {
        return;
    }
    // One scope for the whole list, so that arrows of crossing paths do not cancel each other out
    // where they meet.
    OVERLAY_MARKS marks(target);
    for (const ROUTING_PATH& path : paths) {
        DrawPathArrows(marks, path, view, markerSize);
    }
}

} // namespace kv::view
