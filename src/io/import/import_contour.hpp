#pragma once

#include "geometry/arcs/arc.hpp"
#include "geometry/records/poly_builder.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>
#include <functional>

namespace kv {

// A region contour being read vertex by vertex. A full circle met before any
// vertex is held back: alone it becomes a circular region; with other edges
// the reader is asked whether to ignore it.
struct IMPORT_CONTOUR {
    POLY_BUILDER builder{nullptr};
    lARC deferredCircle{kNoPoint, kNoPoint, kNoPoint, 0, 0};
    std::int32_t vertices = 0;
    // Asked about a full circle among other edges; true drops it.
    std::function<bool(const lARC&)> ignoreCircle;

    bool HasDeferredCircle() const { return deferredCircle.centre.x != kNoPoint.x; }
};

// A straight draw's start becomes the next vertex.
void AddContourStart(IMPORT_CONTOUR& contour, lPOINT start);
void AddContourArcDraw(IMPORT_CONTOUR& contour, const lARC& arc);
// The closed polygon as a one-polygon group; null for a degenerate one.
GroupListPtr FinishContour(IMPORT_CONTOUR& contour);
// Empties the contour for the next one; its vertex buffer keeps its room.
void ClearContour(IMPORT_CONTOUR& contour);

} // namespace kv
