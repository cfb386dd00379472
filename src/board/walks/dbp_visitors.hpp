#pragma once

#include "board/store/board_storage.hpp"
#include "board/walks/action_loop.hpp"
#include "foundation/containers/small_int_set.hpp"

#include <cstdint>
#include <functional>

namespace kv {

// Walks that hand each element to the callback as a DBP instead of through
// CurrentElement, without the loop's area, D-code and layer filters. Element
// verdicts: ACT_KEEP; ACT_STOP ends the REGION's elements; ACT_CHANGED
// replaces (DBP form: the callback has put the new record into the DBP, which
// is filed into a REGION of the old one's kind and D-code at its layer and
// sub-layer in the insert bank; pair form: the callback filed the replacement
// itself) and the old record is freed; ACT_UNDO_DELETE records undo, then as
// ACT_DELETE, which frees the record; ACT_ERROR throws the program's exception
// "Error"; ACT_ABORT throws the user cancel; higher values go to the next
// record. However a walk ends, the REGION in progress is finished: its box,
// its counters and the change count agree with what it holds, and an emptied
// REGION is deleted.

// DBP form: may change the DBP's record when it answers ACT_CHANGED.
using DbpAction = std::function<ACT_V(DBP&)>;
// Pair form: once per REGION with (REGION, null), where ACT_STOP skips its
// elements, then per element with (null, the element's DBP).
using PairAction = std::function<ACT_V(REGION*, DBP*)>;

// One REGION's records, only when the REGION is shown.
void VisitRegionElementsDbp(REGION* region, DbpAction callback, std::uint32_t insertBank);
// One REGION's records, shown or not.
void VisitRegionElementsPair(REGION* region, PairAction callback);
// Each record, no verdicts.
void ForEachRecordData(REGION* region, const std::function<void(ELEMENT_RECORD&)>& fn);

// Every REGION of kinds 0..5 of the node.
void VisitSublayerDbp(NODE& node, const DbpAction& callback, std::uint32_t insertBank);
// Every REGION of the node, the REGION-level call first.
void VisitSublayerPair(NODE& node, const PairAction& callback);
// Every sub-layer of a shown entry.
void VisitLayerEntryDbp(LAYER_ENTRY& entry, const DbpAction& callback, std::uint32_t insertBank);
// Every sub-layer of the entry.
void VisitLayerEntryPair(LAYER_ENTRY& entry, const PairAction& callback);
// ChangeCount := 0, InsertBank := insertBank; every shown entry 1..highest.
void VisitBankDbp(std::uint32_t bank, const DbpAction& callback, std::uint32_t insertBank);
void VisitLayerSetPair(std::uint32_t bank, const SET_OF_SMALL_INTS& layers,
                       const PairAction& callback);
// ChangeCount := 0; bank 0, then bank 1.
void VisitBanksPair(const SET_OF_SMALL_INTS& layers, const PairAction& callback);

} // namespace kv
