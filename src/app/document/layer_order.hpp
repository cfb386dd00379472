#pragma once

#include <functional>

namespace kv {

struct REGION;
struct SET_OF_SMALL_INTS;

// The board layer ForEachLayerInBoardOrder is visiting: 0 before the first,
// 0x7FFFFFFF after the last.
int CurrentBoardLayer();
// For work on one board layer outside the visit.
void SetCurrentBoardLayer(int boardLayer);
// The lowest visible layer that stands for the current board layer (kept as
// it was while a fixed destination layer is set).
int BoardLayerFirstLayer();

inline constexpr int kPastLastBoardLayer = 0x7FFFFFFF;

// Visits the board layers of the visible layers with data that the filter
// accepts (null: all), ascending; layers of board layer 0 never. The number
// visited, or -1 when the callback returned false.
int ForEachLayerInBoardOrder(const std::function<bool(int)>& callback, int argument,
                             const std::function<bool(int)>& filter);

// The layers of the set become the only visible ones. Interactive also
// notifies the job change and names the visible layers in the status bar.
void MakeOnlyLayersVisible(const SET_OF_SMALL_INTS& layers, bool interactive);

// Whether any element group of the chain (or of a block inside it) is not
// drawn under the current view filters.
bool AnyRegionHidden(const REGION* chain);

} // namespace kv
