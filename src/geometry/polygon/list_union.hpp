#pragma once

#include "geometry/polygon/poly_boolean.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/search/group_trees.hpp"

#include <cstdint>
#include <list>
#include <memory>

namespace kv {

// Merges every pair of groups that share area or a stretch of boundary, until
// no such pair is left; returns the number of groups. Short lists, or any
// list without the partition flag, are swept; longer ones are united in one
// pass over all their edges. On an exception the list is as it was.
std::int32_t UnionPolygonList(GroupListPtr& list, bool usePartition);

// UnionPolygonList with the partition, inside an operation scope that shows
// progress.
void UnionPolygonListWithProgress(GroupListPtr& list);

// Which self-intersection test picks the groups to repair: Strict counts every
// contact of non-neighbouring edges, Tolerant passes contacts at shared
// vertices and tiny edge pairs.
enum class SELF_INTERSECTION_TEST : int { Strict = 0, Tolerant = 1 };

struct NORMALIZE_OPTIONS {
    // Clean the edges of every group kept or made.
    bool clean = false;
    SELF_INTERSECTION_TEST test = SELF_INTERSECTION_TEST::Strict;
    // Repair by edge sense first rather than by splitting at self-contacts.
    bool repair = false;
    std::int32_t distance = 10;
};

// Orients every group and replaces each whose boundary meets itself by its
// repaired pieces; degenerate groups are left alone. The order is reversed.
void NormalizePolyGroupList(GroupListPtr& list, const NORMALIZE_OPTIONS& options);
// Null to keep the group (tidied and oriented, maybe cleaned), else the
// groups that replace it. `plain`, when given, is set where the group kept
// is the very one found meeting itself nowhere (by the options' test).
GroupListPtr NormalizeGroup(lPOLYGROUP& group, const NORMALIZE_OPTIONS& options,
                            bool* plain = nullptr);
// False when no group of the list meets itself; else repairs the list. Unless
// keep, groups are first split at their self-crossings (even-odd reading).
// Pieces emptied on the way are dropped.
bool NormalizeIfSelfIntersecting(GroupListPtr& list, std::int32_t distance, bool keep);

// BooleanUnionGroups (the holes neither operand's edges come near kept out
// of the engine), except for a pair the engine cannot unite: where one
// holds the other that one is the answer, else the union of cleaned copies,
// else of magnified copies; when none unites, NoMerge (both kept), so that
// no single pair fails a list union.
UNION_RESULT UniteOrContain(GROUP_EDGE_TREES& g, GROUP_EDGE_TREES& h);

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
