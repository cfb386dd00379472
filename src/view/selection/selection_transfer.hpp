#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "geometry/primitives/rect.hpp"

#include <optional>
#include <vector>

namespace kv::view {

enum TransferMode : int {
    kTransferCopy = 0,
    kTransferMove = 1,
    kTransferReplicate = 2,
    kTransferToLayers = 3,
    kTransferCentre = 4,
};

// The layers (1 up to the highest used one) that hold selected elements.
SET_OF_SMALL_INTS LayersWithSelectedElements();
// The box of every selected element; kEmptyRect when nothing is selected.
lRECT SelectedElementsBox();

// One source layer of a replication or transfer and where it goes.
struct LAYER_DESTINATION {
    int source = 0;
    int destination = 0;
};
// Destinations from the first layer on, one further for each further source
// layer; a transfer skips a source equal to its destination without
// advancing. The first destination outside 1..255 when there is one.
struct DESTINATION_PLAN {
    std::vector<LAYER_DESTINATION> layers;
    std::optional<int> invalid;
};
DESTINATION_PLAN PlanDestinations(const SET_OF_SMALL_INTS& sources, int first, bool transfer);

// Copies or moves the selection by the move vector (with a nonzero argument
// the mark then moves to the crosshair), replicates or transfers it to layers
// from the argument on, or centres it in the frame; the number of elements
// affected, in one undo step that takes back exactly what changed. Every
// destination is checked before anything changes: one outside 1..255 reports
// error 98 and changes nothing. A move (mode 1) keeps its vector as the
// move-selection displacement.
int TransferSelection(int mode, int argument);
// Replicates the selection to each layer in turn (the copies of one turn are
// the selection the next copies), all in one undo step; the number of
// elements replicated.
int ReplicateSelectionToEach(const SET_OF_SMALL_INTS& layers);

} // namespace kv::view
