#pragma once

#include "board/store/board_storage.hpp"
#include "geometry/records/poly_group.hpp"

#include <unordered_map>
#include <unordered_set>

namespace kv {

// Contours of one sub-layer whose every edge is also drawn with one round
// aperture, as some CAD tools write a copper pour: the filled contour, then
// its boundary stroked edge by edge. The contour with those strokes covers
// exactly the contour grown by half the stroke width (each stroke is the set
// of points within half the width of an edge of the boundary, and the
// contour's boundary is all such edges), so the outline pass takes the grown
// contour for all of them: a union of one polygon in place of thousands of
// strokes whose round ends overlap one another. Only the chain's own regions
// count; contours with arcs, blocks and step copies are left as they are, and
// so is a contour the polygon engine cannot grow.
class STROKED_CONTOURS {
public:
    // The regions of the chain the outline pass visits, hidden ones passed
    // over with onlyShown; none for a null chain.
    STROKED_CONTOURS(REGION* chain, bool onlyShown);

    // The grown outline of a contour record stroked all round, handed over
    // once; null for any other record.
    GroupListPtr TakeGrown(const ELEMENT_RECORD* contour);
    // A draw record that strokes an edge of a grown contour.
    bool IsBorderStroke(const ELEMENT_RECORD* draw) const;

private:
    std::unordered_map<const ELEMENT_RECORD*, GroupListPtr> grown_;
    std::unordered_set<const ELEMENT_RECORD*> strokes_;
};

} // namespace kv
