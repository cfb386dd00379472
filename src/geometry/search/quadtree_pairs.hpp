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

// The walk for the smallest gap between two items: every step stops once
// the boxes lie at least the best gap so far apart, or the best is 0.
template <typename T, typename Fn>
struct NEAREST_PAIR_WALK {
    const std::uint32_t& best;
    Fn& fn;

    bool Apart(const lRECT& a, const lRECT& b) const {
        return best == 0 || GapDistance(a, b) >= best;
    }

    void Lists(QT_BUCKET<T>* a, QT_BUCKET<T>* b) {
        if (a == nullptr || b == nullptr || a->items.empty() || b->items.empty() ||
            Apart(a->box, b->box)) {
            return;
        }
        if (a == b) {
            for (auto x = a->items.rbegin(); x != a->items.rend(); ++x) {
                for (auto y = std::next(x); y != a->items.rend(); ++y) {
                    if (!Apart(x->box, y->box)) {
                        fn(*x, *y);
                    }
                }
            }
            return;
        }
        ForEachNewestFirst(*a, [&](BBNODE<T>& x) {
            if (Apart(x.box, b->box)) {
                return;
            }
            ForEachNewestFirst(*b, [&](BBNODE<T>& y) {
                if (!Apart(x.box, y.box)) {
                    fn(x, y);
                }
            });
        });
    }

    void ListAgainstSubtree(QT_BUCKET<T>* list, QT1P_NODE<T>& node) {
        if (list == nullptr || !node.children || Apart(list->box, node.contents)) {
            return;
        }
        for (int q = 3; q >= 0; --q) {
            if (QT1P_NODE<T>* child = node.Child(q)) {
                Lists(list, child->bucket.get());
                ListAgainstSubtree(list, *child);
            }
        }
    }

    void Nodes(QT1P_NODE<T>& a, QT1P_NODE<T>& b) {
        if (Apart(a.contents, b.contents)) {
            return;
        }
        Lists(a.bucket.get(), b.bucket.get());
        ListAgainstSubtree(a.bucket.get(), b);
        if (&a != &b) {
            ListAgainstSubtree(b.bucket.get(), a);
        }
        if (!a.children || !b.children) {
            return;
        }
        for (int qa = 3; qa >= 0; --qa) {
            for (int qb = 3; qb >= 0; --qb) {
                QT1P_NODE<T>* childA = a.Child(qa);
                QT1P_NODE<T>* childB = b.Child(qb);
                if (childA != nullptr && childB != nullptr) {
                    Nodes(*childA, *childB);
                }
            }
        }
    }
};

// The walk for the item nearest to a probe box.
template <typename T, typename Fn>
struct NEAREST_ITEM_WALK {
    const lRECT& probe;
    const std::uint32_t& best;
    Fn& fn;

    bool Apart(const lRECT& box) const { return best == 0 || GapDistance(box, probe) >= best; }

    void Node(QT1P_NODE<T>& node) {
        if (Apart(node.contents)) {
            return;
        }
        if (node.bucket && !Apart(node.bucket->box)) {
            ForEachNewestFirst(*node.bucket, [&](BBNODE<T>& item) {
                if (!Apart(item.box)) {
                    fn(item);
                }
            });
        }
        if (!node.children) {
            return;
        }
        const int holding = QuadrantOfRectInRect(probe, node.frame);
        const int first = holding < 0 ? 0 : holding;
        for (int k = 0; k < 4; ++k) {
            if (QT1P_NODE<T>* child = node.Child((first + k) % 4)) {
                Node(*child);
            }
        }
    }
};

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

// Calls fn(a, b) for the pairs of items whose boxes lie closer than `best`,
// which fn lowers as it measures; a pair may come twice, as (a, b) and
// (b, a). Order: the root against itself; a pair of nodes compares their
// lists, each list against the other's subtree, then each child pair, the
// first node's child 3 to 0 by the second's 3 to 0. Within a list the newest
// item comes first, and only a gap strictly below the best replaces it, so
// of equal gaps the first visited is kept.
template <typename T, typename Fn>
void ForEachPairCloserThanBest(QT1P<T>& tree, const std::uint32_t& best, Fn&& fn) {
    if (tree.root) {
        quadtree_pairs::NEAREST_PAIR_WALK<T, Fn> walk{best, fn};
        walk.Nodes(*tree.root, *tree.root);
    }
}

// Calls fn(item) for the items whose boxes lie closer to the probe box than
// `best`, which fn lowers as it measures. Order: a node's list (newest item
// first), then its children from the quadrant holding the probe's box round
// to the one before it (from 0 when no quadrant holds it).
template <typename T, typename Fn>
void ForEachItemCloserThanBest(QT1P<T>& tree, const lRECT& probe, const std::uint32_t& best,
                               Fn&& fn) {
    if (tree.root) {
        quadtree_pairs::NEAREST_ITEM_WALK<T, Fn> walk{probe, best, fn};
        walk.Node(*tree.root);
    }
}

} // namespace kv
