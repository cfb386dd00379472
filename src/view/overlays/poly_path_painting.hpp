#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/records/poly_group.hpp"
#include "view/navigation/view_state.hpp"
#include "view/render/render_target.hpp"

#include <cstdint>
#include <vector>

namespace kv::view {

// Where and how polygon paths are painted: XORed in the colour on the target.
// Mirrored when the target's y axis runs opposite to the board's (the
// screen's does): arcs then turn the other way in pixels, so the picture is
// the board's.
struct PATH_PAINT {
    RENDER_TARGET& target;
    std::uint32_t colour = 0;
    bool mirrored = true;
};

// The pixels a polygon's figure runs through, in pixel coordinates: every
// vertex, arcs stepped to chords short enough to look round, and with
// closeFigure the first point again at the end (a group's figures are closed
// when painted, open polygons too). An arc runs counter-clockwise on the
// board when its flags say so.
std::vector<lPOINT> PolygonPathPixels(const lPOLY& poly, bool mirrored, bool closeFigure);
// The polygon's edges outlined; an open polygon without its closing edge.
void PaintPolyPath(const lPOLY& poly, const PATH_PAINT& paint);

// One group (outline and holes, in pixel coordinates) as one path: its
// figures outlined, or filled even-odd row by row. Drawing it twice leaves
// the target as it was.
void PaintPolyGroup(const lPOLYGROUP& group, const PATH_PAINT& paint, bool fill);
// Every group of the list as its own path.
void PaintPolyGroupList(const lPOLYGROUP* list, const PATH_PAINT& paint, bool fill);

// The polygon in the view's pixel coordinates, in place.
void PolygonToPixels(lPOLY& poly, const VIEW_STATE& view);
// A copy of the list in the view's pixel coordinates.
GroupListPtr GroupListToPixels(const lPOLYGROUP* list, const VIEW_STATE& view);

} // namespace kv::view
