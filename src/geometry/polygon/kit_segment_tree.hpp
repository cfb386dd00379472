#pragma once

// Distance and reach queries over the kit's segments (kit frame), for the
// inscribed circle's search; inside the kit like voronoi_kit_data.hpp.

#include "geometry/polygon/voronoi_kit_data.hpp"

#include <cstdint>
#include <vector>

namespace kv {

struct KIT_BOX {
    double minX, minY, maxX, maxY;
};

// A box hierarchy over a fixed list of segments: every node's box holds its
// segments, leaves hold a few; built once, never changed.
class KIT_SEGMENT_TREE {
public:
    explicit KIT_SEGMENT_TREE(const std::vector<KIT_SEGMENT>& segments);

    // The distance from p to the nearest segment.
    double Distance(DPOINT p) const;
    // Whether p lies inside the closed loops the segments make (a crossing
    // count along the ray to +x; half-open in y so a vertex counts once).
    bool Inside(DPOINT p) const;
    // Sets marks[i] for every segment i within reach of p.
    void MarkWithin(DPOINT p, double reach, std::vector<char>& marks) const;
    // The box of all the segments.
    const KIT_BOX& Box() const { return nodes_.front().box; }

private:
    // In depth-first order: an inner node's left child follows it.
    struct NODE {
        KIT_BOX box;
        std::int32_t first; // a leaf's first place in order_
        std::int32_t count; // a leaf's segments, 0 for an inner node
        std::int32_t right; // an inner node's right child
    };

    std::int32_t Build(std::int32_t first, std::int32_t count);
    // Depth first through the nodes whose box `enter` takes; `leaf` gets
    // each segment of the leaves reached.
    template <typename Enter, typename Leaf>
    void Walk(const Enter& enter, const Leaf& leaf) const;
    double SegmentDistance(std::int32_t segment, DPOINT p) const;

    const std::vector<KIT_SEGMENT>& segments_;
    std::vector<std::int32_t> order_;
    std::vector<double> middleX_; // twice each segment's middle, to split by
    std::vector<double> middleY_;
    std::vector<NODE> nodes_;
};

} // namespace kv
