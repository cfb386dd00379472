#pragma once

#include "board/store/board_database.hpp"
#include "view/selection/pick_candidates.hpp"

#include <optional>
#include <string>

namespace kv {
class Job;
}

namespace kv::view {

// The pick step of a selection at a point: mode 0 deselects everything
// first; the selected bank is searched for mode < 0, else the unselected
// one; the chosen element becomes the picked element, cycling past the
// previous pick. Nothing found: a beep and "Could not select anything" (or
// "deselect").
std::optional<PICK_CANDIDATE> PickForSelection(Job& job, int mode, lPOINT point, unsigned walkMode,
                                               bool traceEnds, const PICK_HOOK& hook);
// Picks at the point and moves the picked element, or the whole block it
// lies in, into or out of the selection, telling the picked REGION's kind
// when asked; false when nothing was picked.
bool SelectElementAtPoint(Job& job, int mode, lPOINT point, bool traceEnds,
                          std::uint8_t* pickedKind = nullptr);
// Moves the candidate's element (a text block's REGION, or every REGION of a
// step-and-repeat block's id in every layer) and commits.
void MovePickedElement(Job& job, const PICK_CANDIDATE& candidate, bool select);
// Moves a text block's REGION whole into the sub-layer of the same number
// and layer of the bank.
void MoveBlockToBank(REGION& block, std::uint32_t bank);
// Replaces the selection with the one element the record describes, which
// becomes the picked and the current element.
void SelectElementRecord(Job& job, const ELEMENT_REC& record);
// The step-and-repeat block REGIONs of the id (0: the first of each
// sub-layer) in every layer of the bank into the destination bank.
void MoveBlockElements(std::uint32_t bank, std::int32_t blockId, std::uint32_t destination);
// Picks an element with a net at the point and selects every element of
// that net over the active layers. Refused for text ("Text has no net
// information"), step-and-repeat blocks ("Cannot select inside a step and
// repeat block") and elements without a net ("This element has no net
// information"); the selection is then unchanged.
void SelectNetAtPoint(Job& job, int mode, lPOINT point, bool traceEnds);
// "%d %s %s" (layer, centre x, centre y in the display unit) per selected
// element, joined by "\r\n".
std::string ListSelectedElementCenters();

} // namespace kv::view
