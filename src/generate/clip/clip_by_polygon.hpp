#pragma once

#include <cstdint>

namespace kv {

struct CLIP_BY_POLYGON {
    // The outside part ends selected, else the inside part.
    bool selectOutside = false;
    // How far the clip outline is moved in before elements are cut,
    // database units.
    std::int32_t margin = 0;
    std::uint32_t polygonLayer = 0;
    std::uint32_t inputLayer = 0;
    std::uint32_t outputLayer = 0;
    // How close to the clip outline a draw must run to count as lying along
    // it.
    std::int32_t tolerance = 0;
};

// Copies the input layer's elements to the output layer, sorted by the first
// polygon of the polygon layer: elements clear of its outline go whole to the
// side their reference point lies on, draws along the outline to the outside
// (the inside on a negative layer), and the others are cut along the outline
// moved in by the margin. The chosen side is committed selected, the other
// unselected; the number selected. Throws, with nothing committed, for a
// polygon layer without polygons, a polygon with holes, and a margin that
// does not leave one polygon.
int ClipByPolygon(const CLIP_BY_POLYGON& clip);

} // namespace kv
