#pragma once

#include "board/walks/action_loop.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/containers/small_int_set.hpp"

#include <cstdint>
#include <functional>

namespace kv {

struct DBP;
struct REGION;
struct SORTED_DBP_LIST;

// Decides per REGION (CurrentRegion): ACT_KEEP offers its elements to the
// element callback; for a text block ACT_CHANGED dissolves it (its contents
// walked with the same callbacks, what they keep deleted with the block, one
// undo record of the block), ACT_UNDO_DELETE deletes it with an undo record
// and ACT_DELETE without; ACT_ABORT cancels the walk; any other verdict passes
// the REGION over.
using SelectionRegionAction = std::function<ACT_V(REGION&)>;

// Walks the selected bank, layers 1 to its highest used one, offering the
// elements of the REGIONs the REGION callback keeps to the element callback
// (an empty one offers every REGION). Step-and-repeat blocks are not entered.
// Element verdicts as in the per-layer loop, except that ACT_STOP, ACT_ERROR
// and values above ACT_ABORT end only the current REGION's elements and
// ACT_ABORT cancels. Changed elements and new ones go to work bank 3 and stay
// there for the command to commit. Each warning is asked once. False when an
// error was reported or an exception caught; the walk's changes are then
// taken back.
bool ForEachSelectedElement(const SelectionRegionAction& regionAction,
                            const ElementAction& elementAction);

// The same over the layers of the set in the unselected bank (changes to work
// bank 2) and then the selected bank (work bank 3). A failure takes the walk
// back: whatever it had re-filed goes back where it came from.
bool ProcessBothBanksForAction(const SET_OF_SMALL_INTS& layers,
                               const SelectionRegionAction& regionAction,
                               const ElementAction& elementAction);

// A text block's contents freed and uncounted; other kinds are left alone.
void DeleteBlockContents(REGION& region);

// Deletes with undo every selected element the list names (blocks are not
// entered); the number deleted, 0 for an empty list, -1 on failure.
int DeleteListedSelectedElements(SORTED_DBP_LIST& list);
// The same for the elements the test names, for a caller that keeps its own
// index of them; every selected element is offered.
int DeleteSelectedElementsWhere(const std::function<bool(const DBP&)>& listed);

} // namespace kv
