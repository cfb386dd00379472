#pragma once

#include "board/store/board_database.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>
#include <span>

namespace kv {
class Job;
}

namespace kv::view {

struct VIEW_PICK_STATE;

// Adds the record to each layer of the set, choosing the sub-layer for the
// insertion polarity when asked; an empty set reports error 53 and adds
// nothing. The count added.
std::int32_t InsertRecordInLayers(Job& job, const VIEW_PICK_STATE& pick, ELEMENT_REC& rec,
                                  const SET_OF_SMALL_INTS& layers, bool chooseSublayer);
// Inserts the record with the insertion D-code into the insertion layers,
// records the statement, commits the new elements unselected in one undo
// step and reports the count. Kind none does nothing.
void InsertElementRecord(Job& job, const VIEW_PICK_STATE& pick, ELEMENT_REC& rec,
                         bool chooseSublayer);
// Each group of the list as a region of the insertion D-code on the
// insertion layers, committed selected in one undo step. The count added.
std::int32_t InsertRegionList(Job& job, const VIEW_PICK_STATE& pick, GroupListPtr groups);
// The path's legs as straight draws the same way, committed together in one
// undo step; a leg of zero length gives nothing. The count added.
std::int32_t InsertTracePath(Job& job, const VIEW_PICK_STATE& pick, std::span<const lPOINT> path);

} // namespace kv::view
