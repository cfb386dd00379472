#pragma once

#include "geometry/records/poly_group.hpp"
#include "geometry/search/group_trees.hpp"

#include <cstdint>
#include <list>
#include <memory>

namespace kv {

// Owning records of groups, each with its edge trees.
using GROUP_RECORD_LIST = std::list<std::unique_ptr<GROUP_EDGE_TREES>>;

// Merges every pair of groups that share area or a stretch of boundary, until
// no such pair is left; returns the number of groups. Short lists, or any
// list without the partition flag, are swept; longer ones are partitioned.
// On an exception the list is as it was.
std::int32_t UnionPolygonList(GroupListPtr& list, bool usePartition);

// Records of copies of the list's groups that are not degenerate, in list
// order, trees built.
GROUP_RECORD_LIST MakeGroupRecordList(const lPOLYGROUP* head);
// Merges the overlapping records in place, sweeping along the axis most
// outline boxes are long in.
void SweepUnion(GROUP_RECORD_LIST& records);
// Links every record's group onto the front of the list, so the list's order
// is the records' reversed; the records end empty.
void MoveRecordsToGroupList(GROUP_RECORD_LIST& records, GroupListPtr& list) noexcept;

} // namespace kv
