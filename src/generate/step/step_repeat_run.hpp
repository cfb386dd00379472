#pragma once

#include "board/edit/step_repeat_blocks.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/numbers/int_ranges.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <optional>

namespace kv {

struct SR_NODE;

// How the dialog's step is measured: the displacement itself, the gap between
// the images' boxes (apertures included), or the gap between boxes of the
// element centres.
enum class StepMode : int { Corresponding = 0, Edges = 1, Centres = 2 };

// What CreateStepAndRepeat answers besides a new group id.
inline constexpr std::int32_t kStepRepeatNothing = 0;
inline constexpr std::int32_t kStepRepeatDeclined = -1;
inline constexpr std::int32_t kStepRepeatOutOfRange = -2;

// The selection's box the step mode measures from.
lRECT SelectionBoxForStep(StepMode mode);
// The displacement a step gives: in the gap modes each axis grows by
// the box's size in the direction of its sign (0 counts as positive).
SR_PARAMS DisplacementForStep(const SR_PARAMS& params, StepMode mode, const lRECT& box);

// Steps the selection: its elements of each switched-on layer become one block
// per sub-layer, unselected, all of a new group id, expanded at once into
// plain copies with makeCopies. One undo step. The id; kStepRepeatNothing
// when nothing was selected, kStepRepeatDeclined when the user refused a zero
// displacement, kStepRepeatOutOfRange (nothing changed) when the images would
// be too many or leave the coordinate range.
std::int32_t CreateStepAndRepeat(const SR_PARAMS& params, StepMode mode, bool makeCopies);

// The selection's step-and-repeat: every selected element a block, all of one
// id; the first block, or null. The union of their extents is added to a box
// when one is given.
const SR_NODE* GetSelectedStepAndRepeat(lRECT* box, bool withApertures);

// which < 0: the selected blocks; which > 0: the unselected blocks of that id;
// 0: none. They get the new counts, steps and id. False when none was found
// or the new parameters are out of range.
bool ChangeStepAndRepeat(const SR_PARAMS& params, std::int32_t newId, std::int32_t which);
// Blocks into plain copies: id < 0 the selected blocks' id, 0 every block.
bool UngroupStepAndRepeat(std::int32_t id);
// Blocks into their first image alone; the same ids as ungrouping. A selected
// block's parameters go to the head of the recent list.
void RemoveStepAndRepeat(std::int32_t id);

// The ids of the top-level blocks of the layer, selected or not, ascending,
// each once.
SET_OF_INTS StepRepeatIdsOnLayer(int layer);

// What SelectStepAndRepeatBlocks selected: the first block's parameters, the
// layers that hold blocks of its id, and the union of their extents.
struct SELECTED_STEP_REPEAT {
    SR_PARAMS params;
    SET_OF_SMALL_INTS layers;
    lRECT box = kEmptyRect;
};
// Selects the blocks of the id on the switched-on layers (id < 0: the id of
// the first block found there); nothing when there is none.
std::optional<SELECTED_STEP_REPEAT> SelectStepAndRepeatBlocks(std::int32_t id);

// The undo of a creation (kind 2) and of a change (kind 3).
void InstallStepRepeatUndo();

} // namespace kv
