#pragma once

#include "geometry/primitives/point.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <span>

namespace kv {

struct lPOLY;
struct lPOLYGROUP;

// One triangle's corners in the order the triangulator gives them.
struct TRIANGLE2D {
    std::array<DPOINT, 3> corners;
};

// Triangulates loops given as vertex counts (outline first, then holes) and
// the vertices as x, y pairs, loop after loop. triangleCount holds the
// capacity of `indices` in triangles on entry and the number written on
// return; each triangle is three indices into the vertices, counted over all
// loops. False: no triangulation.
using LoopTriangulator =
    std::function<bool(std::span<const std::int32_t> counts, std::span<const double> coordinates,
                       std::int32_t& triangleCount, std::span<std::int32_t> indices)>;

// Ear clipping, holes first bridged into the outline.
bool EarClipLoops(std::span<const std::int32_t> counts, std::span<const double> coordinates,
                  std::int32_t& triangleCount, std::span<std::int32_t> indices);

// Appends the triangles of the group (its arcs first made chords by the
// default sagitta) to the list. A triangulator that fails, reports more triangles than there is
// room for or an index outside the vertices adds nothing.
void TriangulatePolyGroup(const lPOLYGROUP& group, std::list<TRIANGLE2D>& triangles,
                          const LoopTriangulator& triangulator = EarClipLoops);
void TriangulatePolygon(const lPOLY& poly, std::list<TRIANGLE2D>& triangles,
                        const LoopTriangulator& triangulator = EarClipLoops);

} // namespace kv
