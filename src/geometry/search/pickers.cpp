/*
 * Searches quadtrees of group records by box or by distance, and finds where a segment meets a
 * boundary. A quadtree walk offers items whose boxes meet the query to a picker, which makes the
 * exact test and keeps the result in itself. The walk notes the item it stands at in `current`,
 * and the static callbacks reach their record through that field. The nearest-record search prunes
 * by the best distance so far instead of a query box.
 */
#include "geometry/search/pickers.hpp"

#include "geometry/measures/intersections.hpp"
#include "geometry/polygon/edge_tolerance.hpp"
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/primitives/segment_records.hpp"
#include "geometry/search/group_trees.hpp"

#include <algorithm>
#include <array>

namespace kv {

namespace {

double BoxArea(const lRECT& box) {
    // Widened before subtracting, because a 32-bit difference can overflow: from -2000000000 to
    // 2000000000 is 4000000000.
    return (static_cast<double>(box.maxx) - box.minx) * (static_cast<double>(box.maxy) - box.miny);
}

// The state of one walk. `result` stays the no-point marker until a crossing is accepted.
struct CROSSING_SEARCH {
    END_PTS segment;
    lRECT box;
    bool includeEnds;
    lPOINT result = kNoPoint;
};

// True when the search has its answer.
bool CrossingWalk(const EDGE_TREE_NODE* node, CROSSING_SEARCH& search) {
    while (node != nullptr && !node->box.IsDisjoint(search.box)) {
        if (!node->IsLeaf()) {
            // The first child is taken by recursion and the second by the loop, so the stack grows
            // only along first-child links.
            if (CrossingWalk(node->left.get(), search)) {
                return true;
            }
            node = node->right.get();
            continue;
        }
        const END_PTS points =
            IntersectSegmentWithEdge(search.segment, node->edge.GetEdgeUnnormalized());
        lPOINT p = points.start;
        if (p == kNoPoint) {
            // Ends this leaf only; the caller goes on with the sibling subtree.
            return false;
        }
        // An edge can give two points. When ends are excluded and the first point is an end of the
        // segment, the second still gets its chance.
        if (!search.includeEnds && MatchSegmentEnd(search.segment, p) != 0) {
            p = points.end;
            if (p == kNoPoint || MatchSegmentEnd(search.segment, p) != 0) {
                return false;
            }
        }
        search.result = p;
        return true;
    }
    return false;
}

} // namespace

bool SMALLEST_CONTAINING::operator()(pkPOLY_PG* item) {
    if (!item->tree.ContainsPoint(x, y)) {
        return false;
    }
    // Compares box areas, not polygon areas. The strict comparison keeps the first item met among
    // equals.
    if (best == nullptr || BoxArea(item->poly->box) < BoxArea(best->poly->box)) {
        best = item;
    }
    return true;
}

// Gives the first crossing in tree order, which need not be the one nearest the segment's start.
lPOINT FirstCrossingWithSegment(const EDGE_TREE& tree, const END_PTS& segment, bool includeEnds) {
    CROSSING_SEARCH search{segment, lRECT::FromCorners(segment), includeEnds};
    CrossingWalk(tree.Root(), search);
    return search.result;
}

bool CONTAINING_POINT::operator()(pkPOLY_D*& item) {
    if (!item->ContainsPoint(x, y)) {
        return false;
    }
    // The record is handed to the target list before the answer true makes the walk remove its
    // entry from the tree.
    target->AddTail(item);
    return true;
}

bool POLY_CONTAINING_POINT::operator()(pkPOLY_D*& item) {
    if (!item->ContainsPoint(x, y)) {
        return false;
    }
    result = item;
    return true;
}

std::uint32_t CLOSEST_POLY_TO_POINT::operator()(pkPOLY_D*& item) {
    return DistanceToGroupBoundary(*item, point->x, point->y);
}

bool pkPOLY_D_QT::VisitUntil(NODE* node, ELEMENT_PICKER_FRAME<pkPOLY_D*>& picker) {
    if (node == nullptr || node->frame.IsDisjoint(picker.frame)) {
        return false;
    }
    if (node->bucket && !node->bucket->box.IsDisjoint(picker.frame)) {
        for (ITEM& item : node->bucket->items) {
            if (!item.box.IsDisjoint(picker.frame)) {
                // Set before the picker runs and left at the accepted item on success. Because the
                // walk writes to the tree, threads must not share one tree through it.
                current = &item;
                if (picker(item.item)) {
                    return true;
                }
            }
        }
    }
    for (int q = 3; q >= 0; --q) {
        if (VisitUntil(node->Child(q), picker)) {
            return true;
        }
    }
    return false;
}

void pkPOLY_D_QT::PickAndRemove(NODE* node, ELEMENT_PICKER_FRAME<pkPOLY_D*>& picker) {
    PickAndRemoveItems(node, picker.frame, picker, current);
}

// Finds the entry by the quadrants its box falls into, so `box` must lead down the same path as at
// insertion; otherwise the item is not found. The record is not deleted and stays with the caller.
bool pkPOLY_D_QT::Remove(pkPOLY_D* item, const lRECT& box) {
    const std::function<bool(NODE&)> removeFrom = [&](NODE& node) {
        // A negative quadrant means that the box fits no single child, so the entry can only be in
        // this node's own bucket.
        const int q = QuadrantOfRectInRect(box, node.frame);
        if (q >= 0 && node.children) {
            NODE* child = node.Child(q);
            if (child == nullptr || !removeFrom(*child)) {
                return false;
            }
            // Runs as the recursion returns, so emptied nodes vanish from the bottom up. The root
            // stays even when empty.
            PruneEmptyChild(node, q);
            return true;
        }
        if (!node.bucket) {
            return false;
        }
        auto& items = node.bucket->items;
        const auto it = std::find_if(items.begin(), items.end(),
                                     [&](const ITEM& entry) { return entry.item == item; });
        if (it == items.end()) {
            return false;
        }
        node.bucket->Erase(it);
        if (items.empty()) {
            node.bucket.reset();
        }
        return true;
    };
    return root && removeFrom(*root);
}

bool pkPOLY_D_QT::VisitAll(const std::function<bool(pkPOLY_D_QT&)>& fn) {
    // The entries are collected first and visited by pointer, so fn may change an entry's contents
    // but must not remove entries from the tree.
    std::list<ITEM*> items;
    if (root) {
        root->CollectItems(items);
    }
    for (ITEM* item : items) {
        current = item;
        if (fn(*this)) {
            return true;
        }
    }
    return false;
}

bool pkPOLY_D_QT::FreeItemCallback(pkPOLY_D_QT& tree) {
    delete tree.current->item;
    // The entry itself stays in the tree, so its pointer is cleared to keep it from dangling.
    // Returning false lets VisitAll go on.
    tree.current->item = nullptr;
    return false;
}

bool pkPOLY_D_QT::TakeGroupCallback(pkPOLY_D_QT& tree) {
    pkPOLY_D* record = tree.current->item;
    lPOLYGROUP* group = record->group;
    record->Free();
    // Detached so that the record's destructor does not delete the group, which now belongs to the
    // target list. Groups are pushed at the front: visiting A, B, C leaves C, B, A.
    record->group = nullptr;
    if (group != nullptr) {
        group->next = *tree.targetList;
        *tree.targetList = group;
    }
    return false;
}

void pkPOLY_D_QT::MoveContaining(std::int32_t x, std::int32_t y, CListE<pkPOLY_D*>& target) {
    CONTAINING_POINT picker(x, y, target);
    PickAndRemove(root.get(), picker);
    if (root && root->IsEmpty()) {
        root.reset();
    }
}

// Returns the first record in walk order that holds the point, not the smallest, or the picker's
// initial result when none does.
pkPOLY_D* pkPOLY_D_QT::FindContaining(std::int32_t x, std::int32_t y) {
    POLY_CONTAINING_POINT picker(x, y);
    VisitUntil(root.get(), picker);
    return picker.result;
}

namespace {

void ClosestWalk(pkPOLY_D_QT::NODE* node, CLOSEST_POLY_TO_POINT& picker) {
    const lPOINT p = *picker.point;
    // A box is never farther from the point than what it encloses, so a box at or beyond the best
    // distance cannot hold anything nearer.
    if (node == nullptr || node->frame.DistanceToPoint(p.x, p.y) >= picker.bestDistance) {
        return;
    }
    if (node->bucket && node->bucket->box.DistanceToPoint(p.x, p.y) < picker.bestDistance) {
        for (pkPOLY_D_QT::ITEM& item : node->bucket->items) {
            if (item.box.DistanceToPoint(p.x, p.y) < picker.bestDistance) {
                const std::uint32_t d = picker(item.item);
                if (d < picker.bestDistance) {
                    picker.bestDistance = d;
                    picker.best = item.item;
                }
            }
        }
    }
    if (node->children) {
        const lPOINT centre =
            MidPoint({node->frame.minx, node->frame.miny}, {node->frame.maxx, node->frame.maxy});
        // Starting in the point's own quadrant tends to lower the bound early; from 2 the order is
        // 2, 3, 0, 1. A point on a centre line has no single quadrant and starts at 0.
        const int start = p.x == centre.x || p.y == centre.y ? 0 : QuadrantOfVector(p - centre);
        for (int k = 0; k < 4; ++k) {
            ClosestWalk(node->Child((start + k) % 4), picker);
        }
    }
}

} // namespace

pkPOLY_D* pkPOLY_D_QT::Closest(std::int32_t x, std::int32_t y, std::uint32_t& distance) {
    const lPOINT p{x, y};
    CLOSEST_POLY_TO_POINT picker(p);
    ClosestWalk(root.get(), picker);
    distance = picker.bestDistance;
    return picker.best;
}

lPOINT pkPOLY_D::FirstCrossingWithSegment(lPOINT a, lPOINT b) {
    auto* segment = new lPOLY;
    segment->SetVertexWords(std::array<std::int32_t, 4>{a.x, a.y, b.x, b.y}, 2);
    segment->flags |= PF_OPEN;
    // The box must be right before Build, which makes the trees from this polygon.
    segment->RecomputeBBox();
    pkPOLY_D probe;
    probe.group = NewPolyGroup(segment);
    // Build is called directly instead of Ensure, so the orienting step is skipped and the segment
    // keeps its direction from a to b. The probe owns the group and frees it on return.
    probe.Build();
    if (!GroupTreesInteract(this, &probe, PolyEdgesMeet)) {
        return kNoPoint;
    }
    return FoundPoint();
}

lPOINT FirstCrossingOfPolygonWithSegment(const lPOLY& poly, lPOINT a, lPOINT b) {
    // The polygon is copied and its trees are built on each call, so for many segments against one
    // polygon it is cheaper to keep a pkPOLY_D.
    pkPOLY_D record(lPOLYGROUP{poly});
    return record.FirstCrossingWithSegment(a, b);
}

} // namespace kv
