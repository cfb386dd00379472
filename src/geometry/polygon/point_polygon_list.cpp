/*
 * Walks nested polygons recursively and turns collected points into listed polygons. ToPolygon
 * hands a contour's points to a new polygon, Prepare thins them, and only a polygon that keeps
 * three or more joins the list. The point buffer is emptied either way.
 */
#include "geometry/polygon/point_polygon_list.hpp"

namespace kv {

namespace {

// Readers hand over contours of a few points to thousands; the list grows by
// this much at a time rather than doubling.
constexpr std::size_t kVertexListGrowth = 1000;

void AfterHoles(NESTED_POINT_POLYGON& polygon, const NestedPointPolygonFn& fn) {
    for (NestedPointPolygonPtr& hole : polygon.holes) {
        AfterHoles(*hole, fn);
    }
    // Runs after the loop, so fn may clear polygon.holes.
    fn(polygon);
}

void WithIslands(NESTED_POINT_POLYGON& polygon, const NestedPointPolygonFn& fn) {
    fn(polygon);
    // Each call goes two levels down, so fn sees depths 0, 2, 4 and never a hole.
    for (NestedPointPolygonPtr& hole : polygon.holes) {
        for (NestedPointPolygonPtr& island : hole->holes) {
            WithIslands(*island, fn);
        }
    }
}

} // namespace

void ForEachPolygonAfterHoles(POINT_POLYGON_LIST& list, const NestedPointPolygonFn& fn) {
    for (NestedPointPolygonPtr& polygon : list) {
        AfterHoles(*polygon, fn);
    }
}

void ForEachPolygonWithIslands(POINT_POLYGON_LIST& list, const NestedPointPolygonFn& fn) {
    for (NestedPointPolygonPtr& polygon : list) {
        WithIslands(*polygon, fn);
    }
}

std::int32_t VERTEX_LIST::Open(bool reset) {
    if (reset) {
        points_.clear();
    }
    // With 1000 points in a capacity of 1000, room grows to at least 2000; with 999 nothing
    // changes.
    if (points_.capacity() == points_.size()) {
        points_.reserve(points_.size() + kVertexListGrowth);
    }
    return Count();
}

void VERTEX_LIST::TruncateTo(std::int32_t index) {
    // A negative index or one at Count() or beyond changes nothing.
    if (index >= 0 && index < Count()) {
        points_.resize(static_cast<std::size_t>(index));
    }
}

bool VERTEX_LIST::ToPolygon(POINT_POLYGON& polygon) {
    const bool enough = points_.size() >= 3;
    if (enough) {
        polygon.SetPoints(points_);
    }
    points_.clear();
    return enough;
}

bool VERTEX_LIST::StoreAsPolygon(POINT_POLYGON_LIST& list, std::int32_t id) {
    auto polygon = std::make_unique<NESTED_POINT_POLYGON>();
    // Four points can still fail, when Prepare drops two.
    if (!ToPolygon(polygon->points) || !polygon->points.Prepare(POINT_PREPARE::Between)) {
        return false;
    }
    polygon->id = id;
    polygon->outline = 1;
    list.push_back(std::move(polygon));
    return true;
}

void VERTEX_LIST::EndContour(POINT_POLYGON_LIST& list) {
    StoreAsPolygon(list, 0);
    Open(true);
}

} // namespace kv
