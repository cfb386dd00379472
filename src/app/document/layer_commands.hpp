#pragma once

#include "foundation/containers/small_int_set.hpp"

#include <functional>
#include <string>

namespace kv {

class DispatchTable;
enum class LayerMoveOperation : int;

// The layer commands' memory for the run of the program only: nothing of it
// is saved.
struct LAYER_COMMAND_MEMORY {
    // Where swap, transfer and replicate send the current layer.
    int destinationLayer = 0;
    // The layer-set chooser's last text per mode (layers, board layers); an
    // empty text stands for "All".
    std::string chooserTexts[2];
    bool chooserBoardLayers = false;
};
LAYER_COMMAND_MEMORY& LayerCommandMemory();

// The chooser's remembered set of the mode, ready to be shown.
SET_OF_SMALL_INTS RememberedChooserSet(bool boardLayers);
// Keeps what the chooser answered and gives the layers it stands for: in
// board-layer mode every layer carrying one of the chosen numbers.
SET_OF_SMALL_INTS RememberChooserAnswer(const SET_OF_SMALL_INTS& chosen, bool boardLayers);

// Each layer of the set shown when hidden and hidden when shown; the number
// changed.
int ToggleLayersVisibility(const SET_OF_SMALL_INTS& layers);
// Every layer of the set switched on or off, those without a board-layer
// number too; when any changed, the job is marked modified and the count
// shown ("One layer turned ON"). The number changed.
int SwitchLayerGroup(const SET_OF_SMALL_INTS& layers, bool on);
// Statement SelectLayers, then the layers' elements become the selection
// with the count shown; -1 for an empty set.
int SelectLayersOfSet(const SET_OF_SMALL_INTS& layers);
// The source moved, copied or swapped onto the destination as one undo step,
// which the transfer engine brackets and records; true when it did anything.
bool RunLayerTransfer(LayerMoveOperation operation, int source, int destination);

// The layer engines of subsystems not built yet; empty until they install
// them, and their commands are offered only then.
struct LAYER_COMMAND_ENGINES {
    // The layer clipped by the other layer's outline.
    std::function<void(int layerToClip, int clippingLayer)> clipLayerByLayer;
};
LAYER_COMMAND_ENGINES& LayerCommandEngines();

// LayerMove, LayerCopy, LayerSwap, MakeOnlyVisibleLayers, SelectLayers,
// CombineLayersByBoardNumber and SetLayerColorsFromLayerType.
void BindLayerCommandMembers(DispatchTable& table);

} // namespace kv
