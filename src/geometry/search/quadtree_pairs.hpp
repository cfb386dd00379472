#pragma once

#include "geometry/search/edge_distance.hpp"
#include "geometry/search/quadtree.hpp"

#include <cstdint>

namespace kv {

// Two boxes lie within the distance when the gap between them, rounded, is
// at most the distance (touching and overlapping boxes have gap 0).
inline bool BoxesWithin(const lRECT& a, const lRECT& b, std::uint32_t distance) {
    const auto margin = static_cast<std::int32_t>(std::min<std::uint32_t>(distance, 0x3FFFFFFF));
    return !a.IsDisjointMargin(b, margin) && GapDistance(a, b) <= distance;
}

namespace quadtree_pairs {

// A bucket's items from the most recently filed to the first: the order the
// finishing passes of the checks depend on.
template <typename T, typename Fn>
void ForEachNewestFirst(QT_BUCKET<T>& bucket, Fn&& fn) {
    for (auto it = bucket.items.rbegin(); it != bucket.items.rend(); ++it) {
        fn(*it);
    }
}

template <typename T, typename Fn>
void BucketAgainstBucket(QT_BUCKET<T>& a, QT_BUCKET<T>& b, std::uint32_t distance, Fn& fn) {
    if (!BoxesWithin(a.box, b.box, distance)) {
        return;
    }
    ForEachNewestFirst(a, [&](BBNODE<T>& x) {
        if (!BoxesWithin(x.box, b.box, distance)) {
            return;
        }
        ForEachNewestFirst(b, [&](BBNODE<T>& y) {
            if (BoxesWithin(x.box, y.box, distance)) {
                fn(x, y);
            }
        });
    });
}

// The bucket against every bucket of the subtree: the node's own first, then
// its children 3 to 0, depth first.
template <typename T, typename Fn>
void BucketAgainstSubtree(QT_BUCKET<T>& bucket, QT1P_NODE<T>& node, std::uint32_t distance,
                          Fn& fn) {
    if (!BoxesWithin(bucket.box, node.contents, distance)) {
        return;
    }
    if (node.bucket) {
        BucketAgainstBucket(bucket, *node.bucket, distance, fn);
    }
    for (int q = 3; q >= 0; --q) {
        if (QT1P_NODE<T>* child = node.Child(q)) {
            BucketAgainstSubtree(bucket, *child, distance, fn);
        }
    }
}

// Every item of one subtree against every item of another, node by node in
// the first subtree's depth-first order.
template <typename T, typename Fn>
void SubtreeAgainstSubtree(QT1P_NODE<T>& a, QT1P_NODE<T>& b, std::uint32_t distance, Fn& fn) {
    if (!BoxesWithin(a.contents, b.contents, distance)) {
        return;
    }
    if (a.bucket) {
        BucketAgainstSubtree(*a.bucket, b, distance, fn);
    }
    for (int q = 3; q >= 0; --q) {
        if (QT1P_NODE<T>* child = a.Child(q)) {
            SubtreeAgainstSubtree(*child, b, distance, fn);
        }
    }
}

template <typename T, typename Fn>
void PairsOfNode(QT1P_NODE<T>& node, std::uint32_t distance, Fn& fn) {
    if (node.bucket) {
        QT_BUCKET<T>& bucket = *node.bucket;
        for (auto a = bucket.items.rbegin(); a != bucket.items.rend(); ++a) {
            for (auto b = std::next(a); b != bucket.items.rend(); ++b) {
                if (BoxesWithin(a->box, b->box, distance)) {
                    fn(*a, *b);
                }
            }
        }
        for (int q = 3; q >= 0; --q) {
            if (QT1P_NODE<T>* child = node.Child(q)) {
                BucketAgainstSubtree(bucket, *child, distance, fn);
            }
        }
    }
    for (int q = 3; q >= 0; --q) {
        QT1P_NODE<T>* child = node.Child(q);
        if (child == nullptr) {
            continue;
        }
        PairsOfNode(*child, distance, fn);
        for (int lower = q - 1; lower >= 0; --lower) {
            if (QT1P_NODE<T>* other = node.Child(lower)) {
                SubtreeAgainstSubtree(*child, *other, distance, fn);
            }
        }
    }
}

} // namespace quadtree_pairs

// Calls fn(a, b) once for every unordered pair of items whose boxes lie
// within the distance. Order: a node's own pairs (newest item first, each
// with every older one), its items against every node below it, then each
// child 3 to 0 recursively, each followed by its pairs with the lower-numbered
// children. Merging passes keep the first of two equal findings, so this
// order is part of their result.
template <typename T, typename Fn>
void ForEachPairWithin(QT1P<T>& tree, std::uint32_t distance, Fn&& fn) {
    if (tree.root) {
        quadtree_pairs::PairsOfNode(*tree.root, distance, fn);
    }
}

} // namespace kv
