#pragma once

#include <functional>

namespace kv {

// The board layer ForEachLayerInBoardOrder is visiting: 0 before the first,
// kPastLastBoardLayer after the last.
int CurrentBoardLayer();
// For work on one board layer outside the visit.
void SetCurrentBoardLayer(int boardLayer);
// The current board layer as it was, put back on every way out of the scope.
class CurrentBoardLayerScope {
public:
    CurrentBoardLayerScope() : saved_(CurrentBoardLayer()) {}
    ~CurrentBoardLayerScope() { SetCurrentBoardLayer(saved_); }
    CurrentBoardLayerScope(const CurrentBoardLayerScope&) = delete;
    CurrentBoardLayerScope& operator=(const CurrentBoardLayerScope&) = delete;

private:
    int saved_;
};
// The lowest visible layer that stands for the current board layer (kept as
// it was while a fixed destination layer is set).
int BoardLayerFirstLayer();

inline constexpr int kPastLastBoardLayer = 0x7FFFFFFF;

// The tool-layers page's fixed destination layer, 0 when none; the special
// modules install the query.
std::function<int()>& FixedDestinationLayerQuery();

// Visits the board layers of the visible layers with data that the filter
// accepts (null: all), ascending; layers of board layer 0 never. The number
// visited, or -1 when the callback returned false.
int ForEachLayerInBoardOrder(const std::function<bool(int)>& callback, int argument,
                             const std::function<bool(int)>& filter);

} // namespace kv
