/*
 * Paints the blankouts over a finished picture. The polygon groups near the visible window are
 * converted to pixels, filled together into a private one-colour buffer, patterned and outlined
 * there, and only then transferred to the target in a single step.
 */
#include "view/overlays/blankout_drawing.hpp"

#include "board/layers/blankouts.hpp"
#include "geometry/raster/polygon_fill.hpp"
#include "raster/pixel_map.hpp"
#include "raster/raster_painter.hpp"

#include <vector>

namespace kv::view {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
// The diagonal cross hatch, one row a byte, aligned with the window's corner.
constexpr std::uint16_t kDiagonalCross[8] = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};

// The edges of a pixel polygon (an arc is taken by its chord).
void OutlinePolygon(RASTER_PAINTER& painter, const lPOLY& poly) {
    std::vector<lPOINT> vertices;
    // The words mix two record sizes: a plain vertex takes two, an arc seven with its end point in
    // the last two. The chord starts at the vertex pushed before it.
    for (std::int32_t i = 0; i < poly.used;) {
        if (poly.words[i] == ARC_MARK) {
            vertices.push_back({poly.words[i + 5], poly.words[i + 6]});
            i += 7;
        } else {
            vertices.push_back({poly.words[i], poly.words[i + 1]});
            i += 2;
        }
    }
    for (std::size_t k = 0; k < vertices.size(); ++k) {
        const lPOINT a = vertices[k];
        // The modulo joins the last vertex to the first and so closes the outline.
        const lPOINT b = vertices[(k + 1) % vertices.size()];
        painter.segment = {a.x, a.y, b.x, b.y};
        painter.DrawLine();
    }
}

} // namespace

void DrawBlankouts(RENDER_TARGET& target, const VIEW_STATE& view) {
    const BLANKOUT_LIST& list = Blankouts();
    if ((list.flags & kBlankoutsShown) == 0 || list.rects.empty()) {
        return;
    }
    const lPOINT size = target.Size();
    if (size.x <= 0 || size.y <= 0) {
        return;
    }
    // Each group that meets the window in pixels, its holes linked behind
    // its outline for the even-odd fill.
    std::vector<std::vector<lPOLY>> shapes;
    const DPOINT centre{static_cast<double>(view.centre.x), static_cast<double>(view.centre.y)};
    for (const lPOLYGROUP* g = BuildBlankoutPolygons(); g != nullptr; g = g->next) {
        // Only the first polygon's box is tested, as the holes lie within that outline.
        if (g->polys == nullptr || g->polys->box.IsDisjoint(view.visibleWindow)) {
            continue;
        }
        std::vector<lPOLY>& pixels = shapes.emplace_back();
        for (const lPOLY* poly = g->polys; poly != nullptr; poly = poly->next) {
            PolygonToPixels(*poly, view.scale.x, centre, view.centrePixel.x, view.centrePixel.y,
                            pixels.emplace_back());
        }
        // Linked only after the vector is complete, because growth moves its elements and would
        // leave earlier links dangling. Later growth of shapes is harmless: moving an inner vector
        // keeps its elements where they are.
        for (std::size_t i = 0; i + 1 < pixels.size(); ++i) {
            pixels[i].next = &pixels[i + 1];
        }
    }
    RASTER_BUFFER marks;
    RASTER_BUFFER unused;
    marks.SetSize(static_cast<std::uint32_t>(size.x), static_cast<std::uint32_t>(size.y));
    marks.Clear();
    RASTER_PAINTER painter(marks, unused);
    painter.SetSpanMode(kSpanSharedSet);
    // Viewport and context take the largest pixel indices, hence size minus one.
    painter.SetViewport(size.x - 1, size.y - 1);
    kv::RASTER_CONTEXT fill(painter, size.x - 1, size.y - 1);
    for (const std::vector<lPOLY>& pixels : shapes) {
        FillPolygonChain(fill, pixels.data());
    }
    // Patterned after all the fills but before the outlines, which would otherwise be broken up by
    // the hatch.
    marks.ApplyPattern(kDiagonalCross);
    for (const std::vector<lPOLY>& pixels : shapes) {
        for (const lPOLY& poly : pixels) {
            OutlinePolygon(painter, poly);
        }
    }
    target.SetTransferColour(kWhite);
    marks.BlitTo(target, BlitOp::kPaint, 0, 0);
}

} // namespace kv::view
