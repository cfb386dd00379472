/*
 * Keeps numbered end points in a quadtree so that the nearest remaining one can be found while
 * points are taken out. The tree stores only numbers; the points stay in a list under the same
 * numbers, and a parallel list remembers where each is filed in the tree. Removal touches only the
 * tree and that second list, so numbers stay valid throughout.
 */
#include "rout/end_point_index.hpp"

#include "board/walks/board_walks.hpp"
#include "foundation/numbers/numeric.hpp"

namespace kv {

END_POINT_INDEX::END_POINT_INDEX(const lRECT& frame, PointMetric metric, std::int64_t expectedCount)
    : metric_(metric) {
    tree_.Reset(frame, expectedCount);
}

std::uint32_t END_POINT_INDEX::Add(const END_POINT& node) {
    const auto number = static_cast<std::uint32_t>(nodes_.size());
    nodes_.push_back(node);
    const lPOINT p = node.point;
    // A point is filed as a box without extent. The address of its tree node is kept so that
    // removal needs no search.
    filed_.push_back(&tree_.InsertBoxed(number, lRECT{p.x, p.y, p.x, p.y}));
    return number;
}

std::vector<END_POINT> RegionEndPoints(REGION& region) {
    std::vector<END_POINT> points;
    for (ELEMENT_RECORD* record = region.records; record != nullptr; record = record->next) {
        const DBP element{&region, record};
        if (region.kind == kStraight) {
            const END_PTS& segment = static_cast<STRAIGHT_RECORD*>(record)->segment;
            const auto start = static_cast<std::uint32_t>(points.size());
            // The partners are list positions: the third straight starts at position 4, so its
            // start names 5 and its end names 4.
            points.push_back({segment.start, element, start + 1, false});
            points.push_back({segment.end, element, start, true});
        } else if (region.kind == kRegionKind) {
            points.push_back({RecordBox(region.kind, *record).Centre(), element, {}, false});
        } else {
            points.push_back({GetElementAnchor(element), element, {}, false});
        }
    }
    return points;
}

void END_POINT_INDEX::AddRegionEndPoints(REGION& region) {
    // Partner numbers count from the region's own list, so they are shifted by the nodes already
    // held: with 6 nodes present, partner 1 becomes 7.
    const auto base = static_cast<std::uint32_t>(nodes_.size());
    for (END_POINT node : RegionEndPoints(region)) {
        if (node.partner) {
            *node.partner += base;
        }
        Add(node);
    }
}

void END_POINT_INDEX::Remove(std::uint32_t number) {
    // The null left behind makes a second removal of the same number do nothing.
    if (filed_[number] != nullptr) {
        RemoveTreeItem(tree_, *filed_[number]);
        filed_[number] = nullptr;
    }
}

std::optional<std::uint32_t> END_POINT_INDEX::FindNearest(lPOINT p) {
    POINT_SEARCH<std::uint32_t> search{p,  0xFFFFFFFFU, nullptr,
                                       {}, metric_,     NearestTie::kMoreNearlyVertical};
    if (tree_.root) {
        PointTreeNearestSearch(*tree_.root, search);
    }
    if (search.item == nullptr) {
        return std::nullopt;
    }
    return search.item->item;
}

bool END_POINT_INDEX::FindNearestIndexedPoint(double& x, double& y) {
    // On failure x and y keep the values passed in, unrounded.
    const std::optional<std::uint32_t> found = FindNearest({RoundToInt(x), RoundToInt(y)});
    if (!found) {
        return false;
    }
    x = nodes_[*found].point.x;
    y = nodes_[*found].point.y;
    return true;
}

} // namespace kv
