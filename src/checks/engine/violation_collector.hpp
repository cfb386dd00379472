#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"
#include "geometry/search/quadtree.hpp"

#include <cstdint>
#include <set>
#include <tuple>

namespace kv {

struct lPOLY;
struct lPOLYGROUP;

// One place where copper comes too close: the nearest points of two edges and
// the polygons they belong to (null when a finding spans a whole polygon).
struct GAP_VIOLATION {
    lPOINT p{0, 0};
    lPOINT q{0, 0};
    std::uint8_t marker = 1;
    const lPOLY* polygonA = nullptr;
    const lPOLY* polygonB = nullptr;
};

// A finding's two points as reports give them: the smaller x first, on equal
// x the smaller y first.
inline END_PTS InPointOrder(lPOINT p, lPOINT q) {
    return q.x < p.x || (q.x == p.x && q.y < p.y) ? END_PTS{q, p} : END_PTS{p, q};
}

// The receiver of the findings that survive a collector.
class DIM_VIOLATION_COLLECTOR {
public:
    virtual ~DIM_VIOLATION_COLLECTOR() = default;
    // detail, an area to show with the finding, is null for every finding of
    // the spacing checks.
    virtual void OnViolation(const GAP_VIOLATION& violation, std::uint8_t marker,
                             const lPOLYGROUP* detail) = 0;
};

// Stands between measurements that meet one narrow place many times and the
// receiver. Exact repeats (the same points in either order, the same
// polygons) are refused as they come; Finish merges near-repeats, keeping the
// shortest measured finding of each cluster, and delivers the rest.
//
// Finish is explicit and every user calls it on its normal path: the receiver
// may throw (an exhausted error budget), which must leave as an ordinary
// exception. The destructor only frees, so a collector dropped while another
// exception passes delivers nothing.
class FILTERED_DIM_VIOLATION_COLLECTOR {
public:
    FILTERED_DIM_VIOLATION_COLLECTOR(const lRECT& treeBox, DIM_VIOLATION_COLLECTOR& receiver,
                                     std::uint32_t mergeDistance);
    FILTERED_DIM_VIOLATION_COLLECTOR(const FILTERED_DIM_VIOLATION_COLLECTOR&) = delete;
    FILTERED_DIM_VIOLATION_COLLECTOR& operator=(const FILTERED_DIM_VIOLATION_COLLECTOR&) = delete;

    // The distance is the caller's measure and is not kept.
    void Add(lPOINT p, lPOINT q, std::uint32_t distance, const lPOLY* polygonA,
             const lPOLY* polygonB);
    // Shows "Processing results", merges and delivers; later calls do nothing.
    // The survivors reach the receiver in the tree's order: a node's findings
    // newest first, then its children 3 to 0, depth first; each with p and q
    // in point order (smaller x first, then smaller y).
    void Finish();

private:
    using KEY = std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uintptr_t,
                           std::uintptr_t, std::uint8_t>;

    void MergeNearRepeats();

    QT1P<GAP_VIOLATION> tree_;
    std::set<KEY> keys_;
    std::uint32_t mergeDistance_;
    DIM_VIOLATION_COLLECTOR& receiver_;
    bool finished_ = false;
};

} // namespace kv
