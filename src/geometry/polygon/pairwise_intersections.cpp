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

constinit thread_local OPERATION_WORDS operationWords;

// The records whose boxes meet the frame, by their index in the list.
class OVERLAP_CANDIDATES : public ELEMENT_PICKER_FRAME<pkPOLY_D*> {
public:
    OVERLAP_CANDIDATES(const lRECT& box,
                       const std::unordered_map<const pkPOLY_D*, std::size_t>& indexOf)
        : ELEMENT_PICKER_FRAME(box), indexOf_(indexOf) {}
    bool operator()(pkPOLY_D*& item) override {
        found.push_back(indexOf_.at(item));
        return false;
    }
    std::vector<std::size_t> found;

private:
    const std::unordered_map<const pkPOLY_D*, std::size_t>& indexOf_;
};

void PrependGroupList(GroupListPtr& head, GroupListPtr part) {
    if (!part) {
        return;
    }
    lPOLYGROUP* tail = part.get();
    while (tail->next != nullptr) {
        tail = tail->next;
    }
    tail->next = head.release();
    head = std::move(part);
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

void PairwiseOverlaps(GroupListPtr& list) {
    RemoveDegenerateGroups(list);
    if (CountPolyGroups(list.get()) < 2) {
        return;
    }
    std::vector<std::unique_ptr<GROUP_EDGE_TREES>> records;
    for (const lPOLYGROUP* g = list.get(); g != nullptr; g = g->next) {
        auto record = std::make_unique<GROUP_EDGE_TREES>(*g);
        if (record->OutlinePoly() != nullptr) {
            records.push_back(std::move(record));
        }
    }
    std::unordered_map<const pkPOLY_D*, std::size_t> indexOf;
    lRECT box = kEmptyRect;
    for (std::size_t i = 0; i < records.size(); ++i) {
        indexOf.emplace(records[i].get(), i);
        box.Include(records[i]->OutlinePoly()->box);
    }
    // The tree only borrows the records.
    pkPOLY_D_QT tree;
    tree.Reset(box, static_cast<std::int64_t>(records.size()));
    for (const auto& record : records) {
        tree.InsertBoxed(record.get(), record->OutlinePoly()->box);
    }
    GroupListPtr out;
    for (std::size_t i = 0; i < records.size(); ++i) {
        OVERLAP_CANDIDATES candidates(records[i]->OutlinePoly()->box, indexOf);
        tree.VisitUntil(tree.root.get(), candidates);
        // Place in the list, not the walk or the addresses, fixes the order.
        std::sort(candidates.found.begin(), candidates.found.end());
        for (const std::size_t j : candidates.found) {
            if (j > i) {
                PrependGroupList(out, BooleanIntersectGroups(*records[i], *records[j]));
            }
        }
    }
    list = std::move(out);
}

} // namespace kv
