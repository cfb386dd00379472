/*
 * Answers nearest-distance, containment and reach queries over a fixed set of segments without
 * testing each one. The constructor builds a binary tree of boxes in one array, where a node
 * covers a contiguous range of order_, a permutation of segment indices that Build rearranges as
 * it splits. Queries go down from node 0 with an explicit stack and drop a subtree as soon as its
 * box rules it out.
 */
#include "geometry/polygon/kit_segment_tree.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kv {

namespace {

constexpr std::int32_t kLeafSegments = 8;

DPOINT Low(const KIT_SEGMENT& s) {
    return {static_cast<double>(s.low().x()), static_cast<double>(s.low().y())};
}

DPOINT High(const KIT_SEGMENT& s) {
    return {static_cast<double>(s.high().x()), static_cast<double>(s.high().y())};
}

} // namespace

// Only a reference to the segments is kept, so the caller's vector must outlive the tree and stay
// unchanged.
KIT_SEGMENT_TREE::KIT_SEGMENT_TREE(const std::vector<KIT_SEGMENT>& segments)
    : segments_(segments), order_(segments.size()) {
    middleX_.reserve(segments.size());
    middleY_.reserve(segments.size());
    for (std::size_t i = 0; i < order_.size(); ++i) {
        order_[i] = static_cast<std::int32_t>(i);
        // The sum of both ends is left undivided, since only the order of the middles matters.
        middleX_.push_back(Low(segments[i]).x + High(segments[i]).x);
        middleY_.push_back(Low(segments[i]).y + High(segments[i]).y);
    }
    nodes_.reserve(2 * segments.size() / kLeafSegments + 2);
    Build(0, static_cast<std::int32_t>(segments.size()));
}

std::int32_t KIT_SEGMENT_TREE::Build(std::int32_t first, std::int32_t count) {
    const auto index = static_cast<std::int32_t>(nodes_.size());
    NODE node{{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
               std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()},
              first,
              count,
              -1};
    for (std::int32_t k = first; k < first + count; ++k) {
        const KIT_SEGMENT& s =
            segments_[static_cast<std::size_t>(order_[static_cast<std::size_t>(k)])];
        for (const DPOINT p : {Low(s), High(s)}) {
            node.box.minX = std::min(node.box.minX, p.x);
            node.box.minY = std::min(node.box.minY, p.y);
            node.box.maxX = std::max(node.box.maxX, p.x);
            node.box.maxY = std::max(node.box.maxY, p.y);
        }
    }
    // Stored before the children are built, so the left child lands at index + 1 and needs no link
    // of its own.
    nodes_.push_back(node);
    if (count <= kLeafSegments) {
        return index;
    }
    // Split at the median of the segments' middles along the longer side.
    const bool alongX = node.box.maxX - node.box.minX >= node.box.maxY - node.box.minY;
    const std::vector<double>& middles = alongX ? middleX_ : middleY_;
    const std::int32_t half = count / 2;
    // Only this node's range is permuted: smaller middles end up before the half, the others from
    // it on, so each child again owns a contiguous range. Nine segments split into leaves of 4 and
    // 5.
    std::nth_element(order_.begin() + first, order_.begin() + first + half,
                     order_.begin() + first + count, [&](std::int32_t a, std::int32_t b) {
                         return middles[static_cast<std::size_t>(a)] <
                                middles[static_cast<std::size_t>(b)];
                     });
    // A zero count marks an inner node. The node is reached by index here and below because the
    // nested Build calls append to nodes_ and may move its storage.
    nodes_[static_cast<std::size_t>(index)].count = 0;
    Build(first, half);
    const std::int32_t right = Build(first + half, count - half);
    nodes_[static_cast<std::size_t>(index)].right = right;
    return index;
}

double KIT_SEGMENT_TREE::SegmentDistance(std::int32_t segment, DPOINT p) const {
    const KIT_SEGMENT& s = segments_[static_cast<std::size_t>(segment)];
    const DPOINT a = Low(s);
    const DPOINT b = High(s);
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // The foot of the perpendicular as a fraction of the segment, clamped to its ends. For a
    // (0,0), b (10,0) and p (13,4) it is 130 / 100, clamped to 1, so the distance is taken to b
    // and is 5.
    const double t =
        std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    const double ex = a.x + t * dx - p.x;
    const double ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

namespace {

double BoxDistance(const KIT_BOX& box, DPOINT p) {
    // Zero inside the box's range, else the gap to the nearer side. The result is never more than
    // the distance to a segment in the box, which is what lets the queries skip whole nodes.
    const double dx = std::max({box.minX - p.x, 0.0, p.x - box.maxX});
    const double dy = std::max({box.minY - p.y, 0.0, p.y - box.maxY});
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

double KIT_SEGMENT_TREE::Distance(DPOINT p) const {
    double best = std::numeric_limits<double>::infinity();
    // Nearer child first; a node no nearer than the best is skipped.
    std::vector<std::int32_t> stack{0};
    while (!stack.empty()) {
        const NODE& node = nodes_[static_cast<std::size_t>(stack.back())];
        const std::int32_t at = stack.back();
        stack.pop_back();
        // Tested when popped, not when pushed, because best may have shrunk in between. With no
        // segments the root's inverted box is infinitely far, so it is skipped and the result is
        // infinity.
        if (BoxDistance(node.box, p) >= best) {
            continue;
        }
        if (node.count > 0) {
            for (std::int32_t k = node.first; k < node.first + node.count; ++k) {
                best = std::min(best, SegmentDistance(order_[static_cast<std::size_t>(k)], p));
            }
            continue;
        }
        const NODE& left = nodes_[static_cast<std::size_t>(at + 1)];
        const NODE& right = nodes_[static_cast<std::size_t>(node.right)];
        const bool leftNearer = BoxDistance(left.box, p) <= BoxDistance(right.box, p);
        // The farther child goes in first, so the nearer one is popped next and lowers best before
        // the other is tested.
        stack.push_back(leftNearer ? node.right : at + 1);
        stack.push_back(leftNearer ? at + 1 : node.right);
    }
    return best;
}

template <typename Enter, typename Leaf>
void KIT_SEGMENT_TREE::Walk(const Enter& enter, const Leaf& leaf) const {
    std::vector<std::int32_t> stack{0};
    while (!stack.empty()) {
        const std::int32_t at = stack.back();
        const NODE& node = nodes_[static_cast<std::size_t>(at)];
        stack.pop_back();
        if (!enter(node.box)) {
            continue;
        }
        if (node.count == 0) {
            stack.push_back(at + 1);
            stack.push_back(node.right);
            continue;
        }
        // Segments are handed over without a test of their own, so the leaf callback must check
        // each one. The visiting order carries no meaning for callers.
        for (std::int32_t k = node.first; k < node.first + node.count; ++k) {
            leaf(order_[static_cast<std::size_t>(k)]);
        }
    }
}

bool KIT_SEGMENT_TREE::Inside(DPOINT p) const {
    bool inside = false;
    // Boxes wholly to the right of p must be entered, as the ray crosses their segments; hence
    // minX is not tested.
    Walk([&](const KIT_BOX& box) { return box.maxX >= p.x && box.minY <= p.y && box.maxY >= p.y; },
         [&](std::int32_t segment) {
             const KIT_SEGMENT& s = segments_[static_cast<std::size_t>(segment)];
             const DPOINT a = Low(s);
             const DPOINT b = High(s);
             // The first test also keeps horizontal segments from the division by b.y - a.y. With
             // p.y 5, a segment from y 0 to 5 does not count and one from 5 to 10 does, so their
             // shared vertex toggles once.
             if ((a.y > p.y) != (b.y > p.y) &&
                 p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) {
                 inside = !inside;
             }
         });
    return inside;
}

void KIT_SEGMENT_TREE::MarkWithin(DPOINT p, double reach, std::vector<char>& marks) const {
    Walk([&](const KIT_BOX& box) { return BoxDistance(box, p) <= reach; },
         [&](std::int32_t segment) {
             if (SegmentDistance(segment, p) <= reach) {
                 // Marks are only set, so several calls on one vector gather their results. It
                 // needs an entry for each segment beforehand.
                 marks[static_cast<std::size_t>(segment)] = 1;
             }
         });
}

} // namespace kv
