/*
 * Collects spacing findings in a quadtree, drops the repeats and passes the rest to the receiver.
 * Add refuses an exact repeat through a key set and files the others by their boxes. Finish then
 * compares the findings that lie near each other, removes the longer one of two that measure the
 * same place, and delivers what is left. Merging waits for Finish because a shorter finding of the
 * same place may still be added until then.
 */
#include "checks/engine/violation_collector.hpp"

#include "foundation/reporting/progress.hpp"
#include "geometry/measures/intersections.hpp"
#include "geometry/primitives/lines.hpp"
#include "geometry/search/quadtree_pairs.hpp"

#include <cmath>
#include <unordered_set>

namespace kv {

namespace {

END_PTS GapSegment(const GAP_VIOLATION& v) {
    return {v.p, v.q};
}

// Converts to double before subtracting, so points far apart in the coordinate range cannot
// overflow a 32-bit difference.
double GapLength(const GAP_VIOLATION& v) {
    return std::hypot(static_cast<double>(v.q.x) - v.p.x, static_cast<double>(v.q.y) - v.p.y);
}

// The two polygons of a gap may be met in either order, so A and B match B and A. Two findings
// with null polygons match as well.
bool JoinSamePolygons(const GAP_VIOLATION& a, const GAP_VIOLATION& b) {
    return (a.polygonA == b.polygonA && a.polygonB == b.polygonB) ||
           (a.polygonA == b.polygonB && a.polygonB == b.polygonA);
}

// Whether a pair of stored findings is one place measured twice.
bool SamePlace(const GAP_VIOLATION& a, const GAP_VIOLATION& b, std::uint32_t mergeDistance) {
    const END_PTS sa = GapSegment(a);
    const END_PTS sb = GapSegment(b);
    if (SegmentsIntersect(sa, sb)) {
        // Crossing segments are two measures across one gap; segments that
        // only share an end may be two different gaps from one corner.
        if (SegmentsCollinear(sa, sb) || (a.p != b.p && a.q != b.q)) {
            return true;
        }
    }
    // Segments that share only an end also come here, and with the same polygons they still merge,
    // their distance being 0.
    return JoinSamePolygons(a, b) && SegmentToSegmentDistance(sa, sb) <= mergeDistance;
}

} // namespace

FILTERED_DIM_VIOLATION_COLLECTOR::FILTERED_DIM_VIOLATION_COLLECTOR(
    const lRECT& treeBox, DIM_VIOLATION_COLLECTOR& receiver, std::uint32_t mergeDistance)
    : mergeDistance_(mergeDistance), receiver_(receiver) {
    tree_.Reset(treeBox, 0);
}

void FILTERED_DIM_VIOLATION_COLLECTOR::Add(lPOINT p, lPOINT q, std::uint32_t /*distance*/,
                                           const lPOLY* polygonA, const lPOLY* polygonB) {
    const GAP_VIOLATION violation{p, q, 1, polygonA, polygonB};
    // The points enter the key in order, so (5,0)-(2,0) and (2,0)-(5,0) both give 2,0,5,0. The
    // polygons enter as given, so a finding with the two swapped passes here and is left to the
    // merge.
    const END_PTS ordered = InPointOrder(p, q);
    const KEY key{ordered.start.x,
                  ordered.start.y,
                  ordered.end.x,
                  ordered.end.y,
                  reinterpret_cast<std::uintptr_t>(polygonA),
                  reinterpret_cast<std::uintptr_t>(polygonB),
                  violation.marker};
    if (!keys_.insert(key).second) {
        return;
    }
    lRECT box = kEmptyRect;
    box.IncludePoint(p.x, p.y);
    box.IncludePoint(q.x, q.y);
    tree_.InsertBoxed(violation, box);
}

void FILTERED_DIM_VIOLATION_COLLECTOR::MergeNearRepeats() {
    // Holds addresses of items inside the tree, so nothing may be removed until the pair walk is
    // over.
    std::unordered_set<const GAP_VIOLATION*> marked;
    ForEachPairWithin(
        tree_, mergeDistance_, [&](BBNODE<GAP_VIOLATION>& first, BBNODE<GAP_VIOLATION>& second) {
            const GAP_VIOLATION& a = first.item;
            const GAP_VIOLATION& b = second.item;
            if (marked.contains(&a) || marked.contains(&b) || !SamePlace(a, b, mergeDistance_)) {
                return;
            }
            // Of equal lengths the first of the pair goes.
            marked.insert(GapLength(b) > GapLength(a) ? &b : &a);
        });
    if (marked.empty()) {
        return;
    }
    auto pick = [&](const GAP_VIOLATION& v) { return marked.contains(&v); };
    BBNODE<GAP_VIOLATION>* current = nullptr;
    // Covers the whole coordinate range, so the mark alone decides what is removed.
    lRECT everywhere{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    PickAndRemoveItems(tree_.root.get(), everywhere, pick, current);
    if (tree_.root && tree_.root->IsEmpty()) {
        tree_.Clear();
    }
}

void FILTERED_DIM_VIOLATION_COLLECTOR::Finish() {
    if (finished_) {
        return;
    }
    // Set before the steps that may throw, so a second call after a failed delivery does not
    // deliver the same findings again.
    finished_ = true;
    ProgressWindowText("Processing results");
    MergeNearRepeats();
    tree_.ForEachItem(
        [this](BBNODE<GAP_VIOLATION>& node, QT1P<GAP_VIOLATION>&, std::intptr_t) {
            GAP_VIOLATION& v = node.item;
            const END_PTS ordered = InPointOrder(v.p, v.q);
            v.p = ordered.start;
            v.q = ordered.end;
            receiver_.OnViolation(v, v.marker, nullptr);
        },
        0);
}

} // namespace kv
