#pragma once

#include "board/layers/layer_sets.hpp"
#include "view/input/tool_state.hpp"
#include "view/navigation/view_state.hpp"

#include <optional>

namespace kv {
class Job;
} // namespace kv

namespace kv::view {

inline constexpr int kHighestLayer = 255;

// The layers the layer-set move tool (33182) moves; held while it is the
// current tool.
std::optional<SET_OF_SMALL_INTS>& MoveLayerSet();
// Keeps the set, makes 33182 the current tool's command (also when it
// started as 33331, one layer) and says "Moving %s" with the layers' names.
void SetMoveLayerSet(const SET_OF_SMALL_INTS& layers);
// The layers a pick may offer: switched on and holding data.
SET_OF_SMALL_INTS MovableLayers();
// Records the statement with the set and the vector, then moves the layers;
// a vector taking the data or the view past the coordinate range is refused
// with a beep.
bool MoveChosenLayersBy(const VIEW_STATE& view, lPOINT vector, const SET_OF_SMALL_INTS& layers);
// The tool's clicks: the mark, then the move by the mark's vector; without a
// set, "There are no layers to move" and the tool ends.
void LayerSetMoveClick(Job& job, VIEW_STATE& view, TOOL_STATE& state);

} // namespace kv::view
