/*
 * Searches a polygon for a point that passes the caller's inside test, trying corner points offset
 * by 50, then 10, then 2 units.
 */
#include "geometry/polygon/corner_points.hpp"
#include "geometry/search/point_location.hpp"

namespace kv {

lPOINT OffsetVertexCorner(const lPOLY& poly, std::int32_t index, std::int32_t d) {
    return OffsetCornerPoint(poly, index, d);
}

lPOINT InteriorPointSearch(const lPOLY& poly, const lRECT& outlineBox,
                           const std::function<bool(lPOINT)>& inside) {
    if (poly.words == nullptr || poly.count < 1) {
        return kNoPoint;
    }
    for (const std::int32_t k : {50, 10, 2}) {
        std::int32_t index = 0;
        do {
            const lPOINT p = OffsetVertexCorner(poly, index, -k);
            if (p != kNoPoint && outlineBox.ContainsPoint(p) && inside(p)) {
                return p;
            }
            index = poly.NextVertex(index);
        } while (index != 0);
    }
    // No offset corner passed at any distance, so the result is the first vertex, which lies on
    // the outline itself.
    return poly.PointOf(0);
}

} // namespace kv
