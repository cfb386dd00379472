/*
 * Reorders point lists, by nearest neighbour through a point tree or by serpentine strips, and
 * measures the path through them.
 */
#include "geometry/search/point_ordering.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/primitives/line_fit.hpp"
#include "geometry/search/point_tree.hpp"

#include <cmath>

namespace kv {

std::int32_t StripWidth(std::int64_t side, std::size_t count) {
    const double n = static_cast<double>(std::max<std::size_t>(count, 1));
    const std::int32_t width = RoundToInt(0.8 * static_cast<double>(side) / std::sqrt(n));
    // Side 1000 with 100 points gives 0.8 * 1000 / 10 = 80. Width 0 would make each strip in
    // OrderItemsInStrips empty, and its loop would never advance.
    return width == 0 ? 2 : width;
}

std::int32_t StripWidth(std::int32_t width, std::int32_t height, bool alongX, std::size_t count) {
    return StripWidth(alongX ? width : height, count);
}

void OrderPointsNearest(std::vector<lPOINT>& points) {
    QT1P<lPOINT> tree = BuildPointTree(points);
    points = DrainNearestFirst(tree, {tree.treeBox.minx, tree.treeBox.miny});
}

void OrderPointsInStrips(std::vector<lPOINT>& points) {
    const lRECT box = PointListBBox(points);
    // Widening before subtracting avoids 32-bit overflow on far-apart points.
    const bool columns = std::int64_t{box.maxx} - box.minx < std::int64_t{box.maxy} - box.miny;
    OrderItemsInStrips(
        points, [](lPOINT p) { return p; }, columns);
}

double PointListLength(std::span<const lPOINT> points) {
    double length = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        length += points[i - 1].DistanceToD(points[i].x, points[i].y);
    }
    return length;
}

double PointPathLength(std::span<const lPOINT> points, std::vector<lPOINT>& path) {
    // The result leaves out the gap between the path's old end and the first new point. The points
    // must not be a view into path, which may reallocate here.
    path.insert(path.end(), points.begin(), points.end());
    return PointListLength(points);
}

} // namespace kv
