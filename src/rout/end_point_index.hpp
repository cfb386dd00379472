#pragma once

#include "board/store/board_storage.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"
#include "geometry/search/point_tree.hpp"
#include "geometry/search/quadtree.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace kv {

// One indexed point: a flash, one end of a straight draw (each end the other's
// partner) or the box midpoint of a polygon, with the element it stands for.
struct END_POINT {
    lPOINT point{0, 0};
    DBP element{};
    std::optional<std::uint32_t> partner;
    // The draw's end rather than its start.
    bool end = false;
};

// The element end points of one REGION (or of one snapping run) in a point
// quadtree, searched by the run's metric; of two points at the same distance
// the one more nearly above or below the search point wins.
class END_POINT_INDEX {
public:
    END_POINT_INDEX(const lRECT& frame, PointMetric metric, std::int64_t expectedCount);

    PointMetric Metric() const { return metric_; }
    // Numbers in the order of insertion.
    const END_POINT& Node(std::uint32_t number) const { return nodes_[number]; }
    std::uint32_t Count() const { return static_cast<std::uint32_t>(nodes_.size()); }
    bool IsEmpty() const { return !TreeHoldsItems(tree_); }

    std::uint32_t Add(const END_POINT& node);
    void AddRegionEndPoints(REGION& region);
    void Remove(std::uint32_t number);
    std::optional<std::uint32_t> FindNearest(lPOINT p);
    // The point rounded half away from zero, moved onto the nearest indexed
    // point; false when the index is empty.
    bool FindNearestIndexedPoint(double& x, double& y);

private:
    QT1P<std::uint32_t> tree_;
    std::vector<END_POINT> nodes_;
    std::vector<BBNODE<std::uint32_t>*> filed_;
    PointMetric metric_;
};

// The end points of the REGION's elements in chain order: a straight its start
// then its end (partners by their place in the list), a polygon its box
// midpoint, other kinds their position.
std::vector<END_POINT> RegionEndPoints(REGION& region);

} // namespace kv
