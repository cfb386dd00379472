#pragma once

#include "board/store/board_storage.hpp"
#include "geometry/raster/raster_context.hpp"
#include "raster/component_stamps.hpp"
#include "raster/fine_spans.hpp"
#include "raster/flash_outline.hpp"
#include "raster/flash_stamp.hpp"
#include "raster/pixel_map.hpp"
#include "raster/raster_painter.hpp"

#include <cstdint>
#include <vector>

namespace kv {
struct DC_SHAPE;
struct COMPONENT_PACKAGE;
} // namespace kv

namespace kv::view {

// Package sizes in pixels (the smaller side of its box) from which a
// component shows its details and outline edges, and from which its outline
// edges are drawn two pixels wide.
inline constexpr std::int32_t kComponentDetailPixels = 26;
inline constexpr std::int32_t kComponentThickPixels = 125;

// How the groups of a render are drawn.
struct RASTER_DRAW_OPTIONS {
    bool tracesAsOutlines = false; // draws and arcs as one-pixel lines, polygons as outlines
    bool padsAsOutlines = false;   // flashes above a pixel as their primitives' outlines
    // Each routing path drawn is copied here, moved by pathOffset (the
    // offset of the block copy being drawn); null keeps none.
    std::vector<ROUTING_PATH>* drawnPaths = nullptr;
    lPOINT pathOffset{0, 0};
    // Components: 0 with their detail outlines, 1 with their body filled
    // unless traces are outlined.
    std::uint8_t componentDisplay = 0;
    // The component stamps shared by the rasterisers of one render; null
    // keeps them with the rasteriser.
    COMPONENT_STAMPS* componentStamps = nullptr;
};

// Draws element groups (REGIONs) of the board into the painter's current
// plane through the map: flashes by their aperture (standard shapes direct,
// others through one stamp per group made from their primitives), draws and
// arcs with a round or rectangular pen, polygons filled with their holes.
// Groups and elements outside the map's window, grown by the aperture, are
// skipped. Every pixel goes through the painter, clipped to its raster.
// UI thread, or any thread with its own painter and rasters.
class ELEMENT_RASTERISER {
public:
    ELEMENT_RASTERISER(RASTER_PAINTER& painter, const PIXEL_MAP& map,
                       RASTER_DRAW_OPTIONS options = {});

    // One group; kinds above 5 draw nothing.
    void DrawRegion(const REGION& region);
    // The groups of the list (outline and holes) that touch the window,
    // filled.
    void FillGroups(const lPOLYGROUP* list);

private:
    void DrawFlashes(const REGION& region, const DC_SHAPE& shape);
    bool DrawStandardFlashes(const REGION& region, const DC_SHAPE& shape);
    void DrawPrimitiveFlashes(const REGION& region, const DC_SHAPE& shape);
    void DrawOutlineFlashes(const REGION& region, const DC_SHAPE& shape);
    void DrawDraws(const REGION& region, const DC_SHAPE& shape);
    void DrawArcs(const REGION& region, const DC_SHAPE& shape);
    void DrawPolygons(const REGION& region);
    void DrawComponents(const REGION& region);
    // The outline polygons, the body filled when asked.
    void DrawComponentOutline(const COMPONENT_PACKAGE& package, bool fillBody);
    // Null while the painter does not set the shared raster, and for a turn
    // that is not a number.
    COMPONENT_STAMP* ComponentStamp(const QXT::ComponentInfo& component, bool fillBody);
    // Its box from the look's once the look's first component gave it: the
    // geometry services place every component by one rule, which moves the
    // package by the centre last.
    lRECT ComponentExtent(const QXT::ComponentInfo& component, COMPONENT_STAMP* stamp);
    // The placed outline drawn into the scratch raster and kept, unless
    // larger than the window.
    void MakeComponentStamp(COMPONENT_STAMP& stamp, const COMPONENT_PACKAGE& package,
                            const lRECT& box, lPOINT centre, bool fillBody);
    void StampComponent(const COMPONENT_STAMP& stamp, lPOINT centre);
    // Lines pen pixels wide.
    void DrawComponentStrokes(const std::vector<END_PTS>& strokes, std::int32_t pen);
    void DrawRoutingPaths(const REGION& region);
    // The edges of the polygon (its closing one unless it is open) with the
    // round pen, or as one-pixel lines and arcs when w is 0.
    void DrawPolyEdges(const lPOLY& path, std::int32_t w, std::int32_t diameter);
    void DrawPathEdge(const lPOLY_EDGE& edge, std::int32_t w, std::int32_t diameter);
    void PathSegment(lPOINT a, lPOINT b, std::int32_t w, std::int32_t diameter);

    void Rect(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);
    // Pixels whose centres lie in the box of continuous pixel coordinates.
    void CentreRect(double x1, double y1, double x2, double y2);
    // A disc of w x h pixels about the continuous point.
    void Disc(DPOINT at, std::int32_t w, std::int32_t h);
    void Line(lPOINT a, lPOINT b);
    // The polygon of continuous pixel points filled at pixel centres.
    void FillRawPolygon(const std::vector<DPOINT>& points);
    void RoundPenDraw(DPOINT a, DPOINT b, std::int32_t w, double width);
    void RectPenDraw(DPOINT a, DPOINT b, double w, double h);
    void ThickArc(const lARC& arc, std::int32_t width);
    void ThinArc(const lARC& arc);
    void FillGroupPixels(const lPOLYGROUP& group);
    void OutlineGroupPixels(const lPOLYGROUP& group);
    bool Visible(const lRECT& box, double reach) const;

    RASTER_PAINTER& painter_;
    PIXEL_MAP map_;
    RASTER_DRAW_OPTIONS options_;
    kv::RASTER_CONTEXT fill_;
    FINE_SPANS fineSpans_;
    kv::RASTER_CONTEXT fineFill_;
    FLASH_STAMP stamp_;
    FLASH_OUTLINE outline_;
    COMPONENT_STAMPS ownStamps_;
    COMPONENT_STAMPS& componentStamps_;
    std::vector<lPOLY> pixelPolys_;
    lPOLY rawPoly_;
};

} // namespace kv::view
