/*
 * Turns straight draws, arcs and tool paths into polygon groups that the caller owns. Widths come
 * from the turned aperture shape, or from the tool diameter for a path, and a null result stands
 * for an outline that encloses nothing usable. The path case builds one outline per edge, chains
 * them and unites the chain.
 */
#include "board/elements/draw_outline_groups.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/store/board_services.hpp"
#include "geometry/polygon/draw_outlines.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/records/poly_lists.hpp"

#include <memory>

namespace kv {

GroupListPtr MakeDrawOutlineGroup(const END_PTS& segment, const DC_SHAPE& shape) {
    const SHAPE_EXTENT extent = GetShapeExtent(shape, true);
    auto poly = std::make_unique<lPOLY>();
    if (shape.kind == kShapeSquare || shape.kind == kShapeRect) {
        MakeBoxSweepOutline(*poly, segment, static_cast<std::uint32_t>(extent.width),
                            static_cast<std::uint32_t>(extent.height));
    } else {
        MakeTraceOutline(*poly, segment.start.x, segment.start.y, segment.end.x, segment.end.y,
                         static_cast<std::uint32_t>(extent.width), kRoundEnds);
    }
    if (lPOLY::IsDegenerate(poly.get())) {
        return nullptr;
    }
    poly->ArcsToChordsWhereDegenerate();
    poly->next = nullptr;
    return GroupListPtr(NewPolyGroup(poly.release()));
}

GroupListPtr MakeArcDrawOutline(const lARC& arc, const DC_SHAPE& shape) {
    GroupListPtr list(new lPOLYGROUP);
    MakeArcOutline(*list, arc, static_cast<std::uint32_t>(GetShapeExtent(shape, true).width),
                   kRoundEnds);
    if (list->polys == nullptr) {
        list.reset();
    }
    return list;
}

GroupListPtr MakePathOutline(const ROUTING_PATH& path) {
    ElementGeometryServices& geometry = ElementGeometryService();
    const std::int32_t diameter = geometry.GetToolDiameter(path);
    const lPOLY* compensated = geometry.GetCompensatedPath(path);
    if (diameter <= 0 || compensated == nullptr || compensated->used == 0) {
        return nullptr;
    }
    GroupListPtr list;
    std::int32_t index = 0;
    do {
        const lPOLY_EDGE edge = compensated->GetEdgeAndAdvance(index);
        // The index returns to 0 once the last edge has been handed out. On an open path that edge
        // would join the end back to the start, where the tool does not cut, so it gets no
        // outline.
        if (index == 0 && compensated->IsOpen()) {
            break;
        }
        LinkChainInFront(list, EdgeOutlineGroup(edge, static_cast<std::uint32_t>(diameter)));
    } while (index != 0);
    UnionPolygonList(list, true);
    // The union may leave several groups; those not popped stay in list and go with it on return.
    GroupListPtr first = PopFrontGroup(list);
    return first;
}

} // namespace kv
