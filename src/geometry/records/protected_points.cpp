#include "geometry/records/protected_points.hpp"

#include "geometry/primitives/point_ops.hpp"
#include "geometry/records/vertex_index.hpp"

#include <algorithm>

namespace kv {

thread_local std::vector<lPOINT> ProtectedPoints;

void ClearProtectedPoints() {
    ProtectedPoints.clear();
}

void BuildProtectedPoints(const lPOLY& poly) {
    ClearProtectedPoints();
    if (poly.words == nullptr || poly.used == 0) {
        return;
    }
    VERTEX_INDEX index;
    index.DuplicatePositions(poly);
    for (std::int32_t i = 0; i < index.n; ++i) {
        ProtectedPoints.push_back(poly.PointOf(index.idx[static_cast<std::size_t>(i)]));
    }
    std::sort(ProtectedPoints.begin(), ProtectedPoints.end(), PointLess);
    ProtectedPoints.erase(std::unique(ProtectedPoints.begin(), ProtectedPoints.end()),
                          ProtectedPoints.end());
}

bool IsProtectedPoint(lPOINT p) {
    return std::binary_search(ProtectedPoints.begin(), ProtectedPoints.end(), p, PointLess);
}

} // namespace kv
