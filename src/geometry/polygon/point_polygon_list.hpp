#pragma once

#include "geometry/polygon/point_polygon.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kv {

// A point polygon of a rebuilt list: the D-code number its boundary was
// drawn with (0 for none), whether it is an outline (1) or a hole (0), and
// what lies inside it: an outline's holes, a hole's islands.
struct NESTED_POINT_POLYGON {
    POINT_POLYGON points;
    std::int32_t id = 0;
    std::uint8_t outline = 1;
    std::vector<std::unique_ptr<NESTED_POINT_POLYGON>> holes;
};

using NestedPointPolygonPtr = std::unique_ptr<NESTED_POINT_POLYGON>;
// Top-level polygons, newest last; clearing it frees them all.
using POINT_POLYGON_LIST = std::vector<NestedPointPolygonPtr>;

using NestedPointPolygonFn = std::function<void(NESTED_POINT_POLYGON&)>;

// Every polygon at every depth, each after the polygons inside it.
void ForEachPolygonAfterHoles(POINT_POLYGON_LIST& list, const NestedPointPolygonFn& fn);
// Each top-level polygon and, recursively, the islands inside its holes.
void ForEachPolygonWithIslands(POINT_POLYGON_LIST& list, const NestedPointPolygonFn& fn);

// The points of one contour while a reader or a trace collects them.
class VERTEX_LIST {
public:
    // With reset the points so far are dropped; the number kept.
    std::int32_t Open(bool reset);
    void Append(lPOINT p) { points_.push_back(p); }
    std::int32_t Count() const { return static_cast<std::int32_t>(points_.size()); }
    const std::vector<lPOINT>& Points() const { return points_; }
    // Drops the points from index on (a trace cut back).
    void TruncateTo(std::int32_t index);
    // With 3 points or more that prepare, an outline of the id added to the
    // list; false otherwise. The points are dropped in every case.
    bool StoreAsPolygon(POINT_POLYGON_LIST& list, std::int32_t id);
    // The same into the given polygon, not prepared.
    bool ToPolygon(POINT_POLYGON& polygon);
    // A reader's end of contour: stored with id 0 and a fresh list opened.
    void EndContour(POINT_POLYGON_LIST& list);

private:
    std::vector<lPOINT> points_;
};

} // namespace kv
