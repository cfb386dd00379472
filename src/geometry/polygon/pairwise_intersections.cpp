/*
 * Intersects polygon groups pair by pair, within one list or between two, and replaces the input
 * list with the pieces found. Groups are copied into edge-tree records, the records are put in a
 * quadtree by outline box, and only pairs whose boxes meet reach the boolean step. Pieces from
 * different pairs are chained together without being united, so they may overlap. Two of the entry
 * points run inside an operation scope, which swaps this thread's hook and options and puts them
 * back on exit.
 */
#include "geometry/polygon/pairwise_intersections.hpp"

#include "geometry/polygon/poly_boolean.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/search/group_trees.hpp"
#include "geometry/search/pickers.hpp"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace kv {

namespace {

struct OPERATION_WORDS {
    GeometryOperationHook hook = nullptr;
    std::uint32_t options = 0;
};

// Each thread has its own hook and options, so a scope opened on one thread leaves the others'
// settings alone.
constinit thread_local OPERATION_WORDS operationWords;

// The records whose boxes meet the frame, by their index in the list.
class OVERLAP_CANDIDATES : public ELEMENT_PICKER_FRAME<pkPOLY_D*> {
public:
    OVERLAP_CANDIDATES(const lRECT& box,
                       const std::unordered_map<const pkPOLY_D*, std::size_t>& indexOf)
        : ELEMENT_PICKER_FRAME(box), indexOf_(indexOf) {}
    // Returning false keeps the walk going, so every hit is collected. The lookup throws for a
    // record missing from the map, so tree and map must be built from the same records.
    bool operator()(pkPOLY_D*& item) override {
        found.push_back(indexOf_.at(item));
        return false;
    }
    std::vector<std::size_t> found;

private:
    const std::unordered_map<const pkPOLY_D*, std::size_t>& indexOf_;
};

// Splices the whole of part before head, so later results come first. Finding the tail costs a
// walk over part only, however long head has grown.
void PrependGroupList(GroupListPtr& head, GroupListPtr part) {
    if (!part) {
        return;
    }
    lPOLYGROUP* tail = part.get();
    while (tail->next != nullptr) {
        tail = tail->next;
    }
    // The old list must be hung on the tail before head is overwritten; release gives up ownership
    // so that the assignment below does not free it.
    tail->next = head.release();
    head = std::move(part);
}

using GROUP_RECORDS = std::vector<std::unique_ptr<GROUP_EDGE_TREES>>;

// Records of copies of the groups that have an outline, in list order.
GROUP_RECORDS RecordsOf(const lPOLYGROUP* head) {
    GROUP_RECORDS records;
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        auto record = std::make_unique<GROUP_EDGE_TREES>(*g);
        if (record->OutlinePoly() != nullptr) {
            records.push_back(std::move(record));
        }
    }
    return records;
}

// The tree only borrows the records.
void FillRecordTree(pkPOLY_D_QT& tree, const GROUP_RECORDS& records) {
    // The frame has to cover all outlines before the reset, so the records are walked twice.
    lRECT box = kEmptyRect;
    for (const auto& record : records) {
        box.Include(record->OutlinePoly()->box);
    }
    tree.Reset(box, static_cast<std::int64_t>(records.size()));
    for (const auto& record : records) {
        tree.InsertBoxed(record.get(), record->OutlinePoly()->box);
    }
}

// The intersections of every pair of records whose boxes meet, each pair
// once, taken by their places in the list.
GroupListPtr IntersectRecordPairs(const GROUP_RECORDS& records) {
    std::unordered_map<const pkPOLY_D*, std::size_t> indexOf;
    for (std::size_t i = 0; i < records.size(); ++i) {
        indexOf.emplace(records[i].get(), i);
    }
    pkPOLY_D_QT tree;
    FillRecordTree(tree, records);
    GroupListPtr out;
    for (std::size_t i = 0; i < records.size(); ++i) {
        OVERLAP_CANDIDATES candidates(records[i]->OutlinePoly()->box, indexOf);
        tree.VisitUntil(tree.root.get(), candidates);
        // Place in the list, not the walk or the addresses, fixes the order.
        std::sort(candidates.found.begin(), candidates.found.end());
        for (const std::size_t j : candidates.found) {
            // A record also finds itself, and each pair turns up from both sides; j > i keeps one
            // of them. Three mutually overlapping records give (0,1), (0,2), (1,2), and prepending
            // leaves the pieces of (1,2) at the front.
            if (j > i) {
                PrependGroupList(out, BooleanIntersectGroups(*records[i], *records[j]));
            }
        }
    }
    return out;
}

} // namespace

GeometryOperationHook CurrentOperationHook() {
    return operationWords.hook;
}

void SetOperationHook(GeometryOperationHook hook) {
    operationWords.hook = hook;
}

std::uint32_t OperationOptions() {
    return operationWords.options;
}

void SetOperationOptions(std::uint32_t options) {
    operationWords.options = options;
}

// With showProgress 0 the scope changes nothing and its destructor restores nothing. A reporter is
// created only when none is current, so a nested scope keeps using the outer one.
OperationScope::OperationScope(ProgressTextFunction callback, std::uint8_t showProgress)
    : showProgress_(showProgress), savedHook_(operationWords.hook),
      savedOptions_(operationWords.options), savedSet_(CurrentGrpQt()) {
    if (showProgress_ == 0) {
        return;
    }
    if (CurrentProgressReporter() == nullptr) {
        reporter_ = std::make_unique<PROGRESS_REPORTER>(callback);
    }
    operationWords.hook = nullptr;
    operationWords.options = 1;
}

OperationScope::~OperationScope() {
    if (showProgress_ == 0) {
        return;
    }
    reporter_.reset();
    operationWords.hook = savedHook_;
    operationWords.options = savedOptions_;
    SetCurrentGrpQt(savedSet_);
}

// Visits the children before the node's own bucket and stops at the first callback that returns
// true. The callback takes no argument: it reads the hit from tree.current, which is set just
// before each call and still points at the accepted item after a stop.
bool FindInQuadTree(pkPOLY_D_QT& tree, pkPOLY_D_QT::NODE* node, const lRECT& box,
                    const std::function<bool()>& callback) {
    if (node == nullptr || node->frame.IsDisjoint(box)) {
        return false;
    }
    for (int q = 0; q < 4; ++q) {
        if (FindInQuadTree(tree, node->Child(q), box, callback)) {
            return true;
        }
    }
    if (!node->bucket) {
        return false;
    }
    for (pkPOLY_D_QT::ITEM& item : node->bucket->items) {
        if (!item.box.IsDisjoint(box)) {
            tree.current = &item;
            if (callback()) {
                return true;
            }
        }
    }
    return false;
}

void PairwiseOverlaps(GroupListPtr& list) {
    RemoveDegenerateGroups(list);
    // A single remaining group is kept as it is, whereas IntersectPairsInList turns a one-group
    // list into an empty one.
    if (CountPolyGroups(list.get()) < 2) {
        return;
    }
    list = IntersectRecordPairs(RecordsOf(list.get()));
}

void IntersectPairsInList(GroupListPtr& list) {
    const OperationScope scope(nullptr, 1);
    list = IntersectRecordPairs(RecordsOf(list.get()));
}

// Drains a from the front; groups that miss b add nothing, and the results end up in reverse order
// of their sources.
void CombineEachGroupWith(GroupListPtr& a, const lPOLYGROUP& b) {
    GroupListPtr out;
    while (GroupListPtr g = PopFrontGroup(a)) {
        PrependGroupList(out, IntersectGroups(*g, b));
    }
    a = std::move(out);
}

void IntersectPolyGroupLists(GroupListPtr& a, const lPOLYGROUP* b) {
    const OperationScope scope(DefaultProgressText, 1);
    const std::vector<std::unique_ptr<GROUP_EDGE_TREES>> records = RecordsOf(a.get());
    pkPOLY_D_QT tree;
    FillRecordTree(tree, records);
    GroupListPtr out;
    for (const lPOLYGROUP* g = b; g != nullptr; g = g->next) {
        // This test comes first because the probe's box is read through g->polys below.
        if (lPOLYGROUP::IsDegenerate(g)) {
            continue;
        }
        GROUP_EDGE_TREES probe(*g);
        FindInQuadTree(tree, tree.root.get(), g->polys->box, [&tree, &probe, &out] {
            PrependGroupList(out, BooleanIntersectGroups(*tree.current->item, probe));
            // False makes the search go on to the remaining records that meet this group.
            return false;
        });
    }
    a = std::move(out);
}

} // namespace kv
