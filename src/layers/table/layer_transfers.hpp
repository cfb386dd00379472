#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "foundation/numbers/int_ranges.hpp"

#include <string>
#include <vector>

namespace kv {

// The values are the LayerMove / LayerCopy / LayerSwap statement's.
enum class LayerMoveOperation : int { Transfer = 0, Replicate = 1, Swap = 2 };

// The undo data kind of a swap: the pair swapped again.
inline constexpr int kLayerSwapUndoKind = 1;

// The two layers' elements of banks 0 and 1, their counters and descriptors
// change places; false for layers outside 1..255.
bool ExchangeLayers(int a, int b);
// ExchangeLayers with each number keeping its colour; error 19 and false
// when the layers cannot be exchanged.
bool SwapLayersKeepColors(int a, int b);

// Transfer of the source onto the first destination, replicate onto every
// destination, or swap with the first; true when it did something. Quiet
// leaves the moved elements in the work banks for the caller's commit and
// undo step; otherwise it is one undo step of its own.
bool MoveCopySwapLayer(LayerMoveOperation operation, int source,
                       const SET_OF_SMALL_INTS& destinations, bool quiet);
// The source's elements copied onto the destination above its own.
void CopyLayerElements(int destination, int source);

// What the Layers dialog's Swap, Replicate and Transfer buttons did with the
// selected layers, ascending, and the range the user typed (unused for a
// swap of two, which asks for none).
struct LayerSelectionMove {
    // The error box's text; empty when the command went on.
    std::string error;
    // The layers that received elements, to select in the dialog.
    SET_OF_SMALL_INTS destinations;
    int committed = 0;
};
LayerSelectionMove MoveSelectedLayers(LayerMoveOperation operation,
                                      const std::vector<int>& selected, IntRange range);
// The range dialog's suggestion: the layer after the last selected one.
int SuggestedDestinationLayer(const std::vector<int>& selected);

// Registers the undo of a swap.
void InstallLayerSwapUndo();

} // namespace kv
