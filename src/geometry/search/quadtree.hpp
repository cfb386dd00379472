#pragma once

#include "geometry/primitives/rect.hpp"
#include "geometry/search/edge.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace kv {

// The non-template part of every quadtree: depth, the box of all items, and
// the frame that shrinks quadrant by quadrant during a descent.
struct QTMAIN {
    std::int32_t depth = 7;
    lRECT treeBox = kEmptyRect;
    lRECT frame = kEmptyRect;
    lPOINT centre{0, 0};

    // 7 for no items, else min(round(log(n / 2) / log 4) + 1, 7).
    static std::int32_t DepthForCount(std::int64_t n);
    std::int32_t SetDepthForCount(std::int64_t n);
    void SetFrame(const lRECT& box);
    void DescendToQuadrant(int q);
    int DescendToPoint(lPOINT p);
    int QuadrantOfPoint(std::int32_t x, std::int32_t y) const;
    // 31 when the point lies on a centre line, else 1 << quadrant.
    int QuadrantMaskOfPoint(std::int32_t x, std::int32_t y) const;
    // The quadrant holding both corners, -1 when they differ.
    int QuadrantOfRect(const lRECT& box) const;
    lRECT QuadrantFrame(int q) const;
};

// The frame of quadrant q of a box about the given centre.
lRECT QuadrantFrameAbout(const lRECT& box, lPOINT centre, int q);
int QuadrantAboutRectCentre(std::int32_t x, std::int32_t y, const lRECT& box);
int QuadrantOfRectInRect(const lRECT& box, const lRECT& outer);
// The quadrant q part of a box, cut at its midpoint.
lRECT QuadrantOfBox(const lRECT& box, int q);

// An item of a box quadtree with its box.
template <typename T>
struct BBNODE {
    T item;
    lRECT box;
};

// The place of a point of the frame along a Hilbert curve through a 65536 by
// 65536 grid over the frame; points near each other mostly get keys near each
// other.
std::uint32_t HilbertKey(lPOINT p, const lRECT& frame);

// An item of a bucket's index and its place in the list.
template <typename T>
struct QT_ENTRY {
    BBNODE<T>* item;
    std::uint64_t order;
};

// The items that stop at one node, with their united box.
template <typename T>
struct QT_BUCKET {
    // Entries in a run of the index share one run box.
    static constexpr std::size_t kRun = 8;

    std::list<BBNODE<T>> items;
    lRECT box = kEmptyRect;
    // A pointer to each item (in index) and its box (in boxes, after the run
    // boxes), so that a box query scans contiguous boxes and touches only the
    // items it keeps. The first `packed` entries are sorted along a Hilbert
    // curve and cut into runs, so a query skips most of a large bucket by the
    // run boxes (the items that straddle a quadrant's centre lines all stay
    // in the upper buckets); later entries follow in list order. A removed
    // item leaves its entry without item or box until the next packing.
    std::vector<lRECT> boxes;
    std::vector<QT_ENTRY<T>> index;
    std::size_t runs = 0;
    std::size_t packed = 0;
    std::size_t removed = 0;
    std::uint64_t nextOrder = 0;

    void Add(T item, const lRECT& itemBox, bool pack = true) {
        items.push_back({std::move(item), itemBox});
        boxes.push_back(itemBox);
        index.push_back({&items.back(), nextOrder++});
        box.Include(itemBox);
        // Packing when the tail reaches an eighth of the packed part keeps the
        // tail short and the cost of all packings within a constant factor
        // of one sort.
        if (pack && index.size() - packed >= std::max(kRun, packed / 8)) {
            Pack();
        }
    }
    typename std::list<BBNODE<T>>::iterator Erase(typename std::list<BBNODE<T>>::iterator it) {
        const BBNODE<T>* gone = &*it;
        const auto at = std::find_if(index.begin(), index.end(),
                                     [gone](const QT_ENTRY<T>& e) { return e.item == gone; });
        at->item = nullptr;
        boxes[runs + static_cast<std::size_t>(at - index.begin())] = kEmptyRect;
        if (++removed > index.size() / 2) {
            Pack();
        }
        return items.erase(it);
    }
    void Pack() {
        struct Keyed {
            std::uint32_t key;
            lRECT box;
            QT_ENTRY<T> entry;
        };
        std::vector<Keyed> keyed;
        keyed.reserve(index.size() - removed);
        for (std::size_t i = 0; i < index.size(); ++i) {
            if (index[i].item != nullptr) {
                const lRECT& b = boxes[runs + i];
                keyed.push_back({HilbertKey(b.Centre(), box), b, index[i]});
            }
        }
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
        runs = (keyed.size() + kRun - 1) / kRun;
        boxes.assign(runs + keyed.size(), kEmptyRect);
        index.resize(keyed.size());
        for (std::size_t i = 0; i < keyed.size(); ++i) {
            boxes[runs + i] = keyed[i].box;
            index[i] = keyed[i].entry;
            boxes[i / kRun].Include(keyed[i].box);
        }
        packed = keyed.size();
        removed = 0;
    }
};

template <typename T>
struct QT1P_NODE;

// A node's four children in one block, with the contents of each side by
// side, so that a box query skips a child without reading it and reaches the
// children it keeps without another hop.
template <typename T>
struct QT1P_CHILDREN {
    std::array<QT1P_NODE<T>, 4> nodes;
    std::array<bool, 4> present{};
    std::array<lRECT, 4> contents{kEmptyRect, kEmptyRect, kEmptyRect, kEmptyRect};
};

template <typename T>
struct QT1P_NODE {
    std::unique_ptr<QT1P_CHILDREN<T>> children;
    std::unique_ptr<QT_BUCKET<T>> bucket;
    lRECT frame;
    // The united box of every item filed at or below the node; removals
    // leave it as it was, so it may be larger than needed, never smaller.
    lRECT contents = kEmptyRect;

    QT1P_NODE* Child(int q) const {
        const auto at = static_cast<std::size_t>(q);
        return children && children->present[at] ? &children->nodes[at] : nullptr;
    }
    bool IsEmpty() const {
        if (bucket && !bucket->items.empty()) {
            return false;
        }
        if (children) {
            for (const bool present : children->present) {
                if (present) {
                    return false;
                }
            }
        }
        return true;
    }
    // The node's items from the last to the first, then the children 3 to 0.
    void CollectItems(std::list<BBNODE<T>*>& out) {
        if (bucket) {
            for (auto it = bucket->items.rbegin(); it != bucket->items.rend(); ++it) {
                out.push_back(&*it);
            }
        }
        for (int q = 3; q >= 0; --q) {
            if (QT1P_NODE* child = Child(q)) {
                child->CollectItems(out);
            }
        }
    }
};

// A box quadtree: each item stops at the deepest node whose quadrant holds
// its whole box. Children and buckets are made only when an item needs them.
template <typename T>
struct QT1P : QTMAIN {
    std::unique_ptr<QT1P_NODE<T>> root;
    std::int32_t extra1 = 0;
    std::int32_t extra2 = 0;
    // Buckets are not packed as items arrive: a tree filled at once and then
    // queried packs them once (PackBuckets), and one only searched for the
    // nearest item never reads the packing. Packing changes no result.
    bool deferPacking = false;

    void Clear() { root.reset(); }
    bool IsEmpty() const { return root == nullptr; }

    BBNODE<T>& InsertBoxed(T item, const lRECT& box) {
        SetFrame(treeBox);
        if (!root) {
            root = std::make_unique<QT1P_NODE<T>>();
            root->frame = frame;
        }
        QT1P_NODE<T>* at = root.get();
        for (std::int32_t level = 0;; ++level) {
            at->contents.Include(box);
            if (level + 1 >= depth || (frame.minx == frame.maxx && frame.miny == frame.maxy)) {
                break;
            }
            const int q = QuadrantOfRect(box);
            if (q < 0) {
                break;
            }
            if (!at->children) {
                at->children = std::make_unique<QT1P_CHILDREN<T>>();
            }
            QT1P_CHILDREN<T>& children = *at->children;
            const auto slot = static_cast<std::size_t>(q);
            children.contents[slot].Include(box);
            DescendToQuadrant(q);
            if (!children.present[slot]) {
                children.present[slot] = true;
                children.nodes[slot].frame = frame;
            }
            at = &children.nodes[slot];
        }
        QT1P_NODE<T>& node = *at;
        if (!node.bucket) {
            node.bucket = std::make_unique<QT_BUCKET<T>>();
        }
        node.bucket->Add(std::move(item), box, !deferPacking);
        return node.bucket->items.back();
    }

    // Every item, collected first, in the order of QT1P_NODE::CollectItems.
    void ForEachItem(const std::function<void(BBNODE<T>&, QT1P&, std::intptr_t)>& callback,
                     std::intptr_t user) {
        std::list<BBNODE<T>*> items;
        if (root) {
            root->CollectItems(items);
        }
        for (BBNODE<T>* item : items) {
            callback(*item, *this, user);
        }
    }

    // An empty tree over the box, its depth for n items.
    void Reset(const lRECT& box, std::int64_t n) {
        Clear();
        treeBox = box;
        frame = kEmptyRect;
        SetDepthForCount(n);
        extra1 = 0;
        extra2 = 0;
        deferPacking = false;
    }
};

// Packs every bucket below the node that has a tail of at least a run, once
// a tree with deferred packing is filled.
template <typename T>
void PackBuckets(QT1P_NODE<T>& node) {
    if (node.bucket && node.bucket->index.size() - node.bucket->packed >= QT_BUCKET<T>::kRun) {
        node.bucket->Pack();
    }
    for (int q = 0; q < 4; ++q) {
        if (QT1P_NODE<T>* child = node.Child(q)) {
            PackBuckets(*child);
        }
    }
}

// Drops an empty child of the node; the child array goes when all four are gone.
template <typename T>
void PruneEmptyChild(QT1P_NODE<T>& node, int q) {
    QT1P_CHILDREN<T>& children = *node.children;
    const auto slot = static_cast<std::size_t>(q);
    if (children.present[slot] && children.nodes[slot].IsEmpty()) {
        children.nodes[slot] = QT1P_NODE<T>{};
        children.present[slot] = false;
        children.contents[slot] = kEmptyRect;
    }
    for (const bool present : children.present) {
        if (present) {
            return;
        }
    }
    node.children.reset();
}

// Offers every item whose box meets the frame (the current item set first)
// and unlinks those picked; emptied buckets and children are pruned.
template <typename T, typename Pick>
void PickAndRemoveItems(QT1P_NODE<T>* node, const lRECT& frame, Pick& pick, BBNODE<T>*& current) {
    if (node == nullptr || node->frame.IsDisjoint(frame)) {
        return;
    }
    if (node->bucket) {
        auto& items = node->bucket->items;
        for (auto it = items.begin(); it != items.end();) {
            current = &*it;
            if (!it->box.IsDisjoint(frame) && pick(it->item)) {
                it = node->bucket->Erase(it);
            } else {
                ++it;
            }
        }
        if (items.empty()) {
            node->bucket.reset();
        }
    }
    for (int q = 3; q >= 0 && node->children; --q) {
        if (QT1P_NODE<T>* child = node->Child(q)) {
            PickAndRemoveItems(child, frame, pick, current);
            PruneEmptyChild(*node, q);
        }
    }
}

// A copy of the edge filed with its box.
inline void EdgeQuadtreeInsert(QT1P<lPOLY_EDGE>& tree, const lPOLY_EDGE& edge) {
    tree.InsertBoxed(edge, edge.BBox());
}

// Takes one item equal to the edge out of the tree; false when there is none.
inline bool EdgeQuadtreeRemove(QT1P<lPOLY_EDGE>& tree, const lPOLY_EDGE& edge) {
    bool removed = false;
    auto pick = [&](const lPOLY_EDGE& item) {
        if (removed || !(item == edge)) {
            return false;
        }
        removed = true;
        return true;
    };
    BBNODE<lPOLY_EDGE>* current = nullptr;
    PickAndRemoveItems(tree.root.get(), edge.BBox(), pick, current);
    return removed;
}

// The bucket's items whose box meets the box, in list order; true at the
// first item for which fn returns true.
template <typename T, typename Fn>
bool VisitBucketInBox(QT_BUCKET<T>& bucket, const lRECT& box, Fn& fn) {
    // The packed part is not in list order: its matches are sorted back by
    // their place in the list, held on the stack unless there are many.
    std::array<const QT_ENTRY<T>*, 32> nearby;
    std::vector<const QT_ENTRY<T>*> many;
    std::size_t found = 0;
    const lRECT* const itemBoxes = bucket.boxes.data() + bucket.runs;
    for (std::size_t run = 0; run < bucket.runs; ++run) {
        if (bucket.boxes[run].IsDisjoint(box)) {
            continue;
        }
        const std::size_t end = std::min(bucket.packed, (run + 1) * QT_BUCKET<T>::kRun);
        for (std::size_t i = run * QT_BUCKET<T>::kRun; i < end; ++i) {
            const QT_ENTRY<T>& entry = bucket.index[i];
            if (itemBoxes[i].IsDisjoint(box) || entry.item == nullptr) {
                continue;
            }
            if (found == nearby.size()) {
                many.assign(nearby.begin(), nearby.end());
            }
            if (found < nearby.size()) {
                nearby[found] = &entry;
            } else {
                many.push_back(&entry);
            }
            ++found;
        }
    }
    const std::span<const QT_ENTRY<T>*> matches =
        many.empty() ? std::span<const QT_ENTRY<T>*>(nearby.data(), found)
                     : std::span<const QT_ENTRY<T>*>(many);
    std::sort(matches.begin(), matches.end(),
              [](const QT_ENTRY<T>* a, const QT_ENTRY<T>* b) { return a->order < b->order; });
    for (const QT_ENTRY<T>* entry : matches) {
        if (fn(*entry->item)) {
            return true;
        }
    }
    for (std::size_t i = bucket.packed; i < bucket.index.size(); ++i) {
        if (!itemBoxes[i].IsDisjoint(box) && bucket.index[i].item != nullptr &&
            fn(*bucket.index[i].item)) {
            return true;
        }
    }
    return false;
}

template <typename T, typename Fn>
bool VisitSubtreeInBox(QT1P_NODE<T>& node, const lRECT& box, Fn& fn) {
    if (node.children) {
        QT1P_CHILDREN<T>& children = *node.children;
        for (std::size_t q = 4; q-- > 0;) {
            if (!children.contents[q].IsDisjoint(box) && children.present[q] &&
                VisitSubtreeInBox(children.nodes[q], box, fn)) {
                return true;
            }
        }
    }
    return node.bucket && !node.bucket->box.IsDisjoint(box) &&
           VisitBucketInBox(*node.bucket, box, fn);
}

// Every item whose box meets the box, the children (3 to 0) before the
// node's own items; true at the first item for which fn returns true. Subtrees
// whose items all lie outside the box are skipped whole.
template <typename T, typename Fn>
bool VisitItemsInBox(QT1P_NODE<T>* node, const lRECT& box, Fn&& fn) {
    return node != nullptr && !node->contents.IsDisjoint(box) && VisitSubtreeInBox(*node, box, fn);
}

// A counted list of edges with their elements.
struct EdgeList {
    std::list<EDGE> edges;

    void AddTail(const EDGE& edge) { edges.push_back(edge); }
    std::size_t Count() const { return edges.size(); }
};

// Resets the tree to the box and fills it, its buckets packed once at the
// end; a failed fill leaves it empty.
template <typename T, typename Fill>
void BuildOrClear(QT1P<T>& tree, const lRECT& box, std::int64_t n, Fill fill) {
    tree.Reset(box, n);
    tree.deferPacking = true;
    try {
        fill();
    } catch (...) {
        tree.Clear();
        throw;
    }
    tree.deferPacking = false;
    if (tree.root) {
        PackBuckets(*tree.root);
    }
}

void FromEdgeList(QT1P<EDGE>& tree, const EdgeList& list);
// Each point filed as itself, the frame the points' box.
void FromPointList(QT1P<lPOINT>& tree, std::span<const lPOINT> points);

// The board database's element tree keeps its descent state here, per thread.
extern constinit thread_local lRECT QT_SEARCH_BOX;
extern constinit thread_local lRECT QT_FRAME;
extern constinit thread_local lPOINT QT_CENTRE;
extern constinit thread_local lRECT QT_ROOT_FRAME;

namespace GlobalQT {
void SetFrame(const lRECT& box);
void DescendToQuadrant(int q);
// The mask has one of the bits 1, 2, 4 and 8 set.
int DescendToMaskQuadrant(int mask);
// The quadrants QT_SEARCH_BOX reaches about QT_CENTRE; bit 4 set when more than one.
int SearchMask();
} // namespace GlobalQT

} // namespace kv
