#include "geometry/polygon/list_union.hpp"

#include "geometry/polygon/poly_boolean.hpp"

#include <memory>
#include <utility>
#include <vector>

namespace kv {

namespace {

using UnionRecords = std::vector<std::unique_ptr<GROUP_EDGE_TREES>>;

// Copies, so that the caller's list stays whole until the pass succeeds.
UnionRecords UnionRecordsOf(const lPOLYGROUP* head) {
    UnionRecords records;
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        if (!IsPolyGroupDegenerate(g)) {
            records.push_back(std::make_unique<GROUP_EDGE_TREES>(*g));
        }
    }
    return records;
}

// Unites record i with every later record it meets.
void AbsorbLaterRecords(UnionRecords& records, std::size_t i) {
    for (std::size_t j = i + 1; j < records.size();) {
        if (records[i]->group->polys->box.IsDisjoint(records[j]->group->polys->box)) {
            ++j;
            continue;
        }
        UNION_RESULT result = BooleanUnionGroups(*records[i], *records[j]);
        switch (result.kind) {
        case UNION_KIND::NoMerge:
            ++j;
            continue;
        case UNION_KIND::OperandA:
            break;
        case UNION_KIND::OperandB:
            records[i] = std::move(records[j]);
            break;
        case UNION_KIND::NewGroup:
            records[i] = std::move(result.group);
            break;
        }
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(j));
        // The grown group may now meet records passed over before.
        j = i + 1;
    }
}

} // namespace

std::int32_t UnionPolygonList(GroupListPtr& list, bool /*usePartition*/) {
    UnionRecords records = UnionRecordsOf(list.get());
    for (std::size_t i = 0; i < records.size(); ++i) {
        AbsorbLaterRecords(records, i);
    }
    GroupListPtr united;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        lPOLYGROUP* group = (*it)->group;
        (*it)->Free();
        (*it)->group = nullptr;
        group->next = united.release();
        united.reset(group);
    }
    list = std::move(united);
    return static_cast<std::int32_t>(records.size());
}

} // namespace kv
