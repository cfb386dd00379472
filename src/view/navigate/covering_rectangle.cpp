/*
 * Finds a rectangle that lies along a row of outline groups and formats it as text.
 * OrientedCoveringRectangle fits a segment through the groups' centroids, turns a copy of the
 * outlines until that segment is level, takes the plain bounding box and turns its centre back.
 * SmallestCoveringRectangleText feeds it one layer's selected elements and works out the corners
 * from centre, size and angle. An all-zero rectangle stands for no result and becomes an empty
 * text.
 */
#include "view/navigate/covering_rectangle.hpp"

#include "board/outlines/layer_outline_lists.hpp"
#include "board/store/board_database.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/text/format.hpp"
#include "geometry/measures/distances.hpp"
#include "geometry/primitives/line_fit.hpp"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace kv::view {

namespace {

// A centroid farther from the fitted segment than this share of its length
// means the groups do not lie along one line.
constexpr double kCollinearShare = 0.08;

// Groups without polygons are skipped, so they don't count towards the two centroids the fit
// needs.
std::vector<lPOINT> GroupCentroids(const lPOLYGROUP* groups) {
    std::vector<lPOINT> centroids;
    for (const lPOLYGROUP* group = groups; group != nullptr; group = group->next) {
        if (group->polys != nullptr) {
            centroids.push_back(group->polys->Centroid());
        }
    }
    return centroids;
}

// The limit grows with the segment: one 1000 units long lets a centroid lie up to 80 units away. A
// segment of no length accepts only points that coincide with it.
bool AllNearSegment(const std::vector<lPOINT>& points, const END_PTS& segment) {
    const double length = std::hypot(static_cast<double>(segment.end.x) - segment.start.x,
                                     static_cast<double>(segment.end.y) - segment.start.y);
    for (const lPOINT p : points) {
        if (SegmentDistanceToPoint(segment, p.x, p.y) > kCollinearShare * length) {
            return false;
        }
    }
    return true;
}

} // namespace

ORIENTED_RECTANGLE OrientedCoveringRectangle(const lPOLYGROUP* groups) {
    const std::vector<lPOINT> centroids = GroupCentroids(groups);
    if (centroids.size() < 2) {
        return {};
    }
    const END_PTS segment = FitSegmentToPoints(centroids);
    if (!AllNearSegment(centroids, segment)) {
        return {};
    }
    // A segment from (0, 0) to (100, 100) gives pi / 4, so the copy is turned by -45 degrees.
    const double angle = std::atan2(static_cast<double>(segment.end.y) - segment.start.y,
                                    static_cast<double>(segment.end.x) - segment.start.x);
    // Turned on a copy: rounding to whole units would move the caller's
    // vertices if they were turned there and back.
    GroupListPtr turned = CopyPolyGroupList(groups);
    RotatePolyGroupList(turned.get(), -angle * 180.0 / std::numbers::pi, true);
    const lRECT box = PolyGroupListBBox(turned.get());
    const double cx = (static_cast<double>(box.minx) + box.maxx) / 2;
    const double cy = (static_cast<double>(box.miny) + box.maxy) / 2;
    ORIENTED_RECTANGLE result;
    // Turns the box centre back by the positive angle about the origin: at 90 degrees a centre of
    // (10, 0) becomes (0, 10). Width and height stay as measured in the turned position.
    result.centre = {RoundToInt(cx * std::cos(angle) - cy * std::sin(angle)),
                     RoundToInt(cx * std::sin(angle) + cy * std::cos(angle))};
    result.width = box.maxx - box.minx;
    result.height = box.maxy - box.miny;
    result.angle = angle;
    return result;
}

std::string SmallestCoveringRectangleText(std::int32_t layer) {
    // Checked first because the layer number indexes the bank's entries below.
    if (layer < 1 || layer > 255) {
        return {};
    }
    const GroupListPtr outlines =
        LayerOutlinesToList(Board().banks[kSelectedBank].entries[static_cast<std::size_t>(layer)]);
    const ORIENTED_RECTANGLE box = OrientedCoveringRectangle(outlines.get());
    // This also drops a real rectangle that has no extent in one direction.
    if (box.width == 0 || box.height == 0) {
        return {};
    }
    const double c = std::cos(box.angle);
    const double s = std::sin(box.angle);
    std::string text;
    // The signs go round the rectangle corner by corner. For 100 by 40 about (0, 0) at angle 0 the
    // corners are (-50, -20), (50, -20), (50, 20) and (-50, 20).
    for (const auto& [u, v] :
         {std::pair{-1, -1}, std::pair{1, -1}, std::pair{1, 1}, std::pair{-1, 1}}) {
        // Halved as a double, so an odd width of 101 gives 50.5 rather than 50.
        const double x = u * box.width / 2.0;
        const double y = v * box.height / 2.0;
        text += (text.empty() ? "" : ", ") + FormatLengthDouble(box.centre.x + x * c - y * s) +
                ", " + FormatLengthDouble(box.centre.y + x * s + y * c);
    }
    return text + "\n" + FormatLengthDouble(box.centre.x) + ", " +
           FormatLengthDouble(box.centre.y) + ", " + FormatLengthDouble(box.width) + ", " +
           FormatLengthDouble(box.height) + ", " +
           FormatString("%.2f", box.angle * 180.0 / std::numbers::pi);
}

} // namespace kv::view
