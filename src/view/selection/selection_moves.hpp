#pragma once

#include "board/store/board_storage.hpp"
#include "geometry/primitives/element_ref.hpp"

#include <cstdint>
#include <functional>

namespace kv::view {

// A pass's two filters; both are required.
using REGION_FILTER = std::function<bool(const REGION*)>;
using ELEMENT_FILTER = std::function<bool(const DBP&)>;

// The REGION of the kind and D-code at the same layer and sub-layer number in
// the destination bank, made when missing; a composite block always gets a
// new one.
REGION* OpenDestinationRegion(const REGION& source, std::uint32_t bank);
// Unlinks the record that follows *link from its REGION and files it at the
// head of the destination's chain, growing the destination's box.
void RelinkRecord(ELEMENT_RECORD** link, const REGION& source, REGION& destination);
// Frees the REGIONs of the sub-layer whose chains are empty; true when the
// sub-layer is left without any.
bool FreeEmptyRegions(SUBLAYER& sublayer);

// The move passes: every element the filters accept leaves its REGION for the
// destination bank's REGION at the same place. Emptied REGIONs and
// sub-layers are freed and the banks' highest layers recounted once, after
// the walk.
void MoveMatchingInSublayer(SUBLAYER& sublayer, std::uint32_t destination,
                            const REGION_FILTER& regionFilter, const ELEMENT_FILTER& elementFilter);
void MoveMatchingInLayer(LAYER_ENTRY& entry, std::uint32_t destination,
                         const REGION_FILTER& regionFilter, const ELEMENT_FILTER& elementFilter);
// Layers 1 up to the source bank's highest used one.
void MoveMatchingElements(std::uint32_t source, std::uint32_t destination,
                          const REGION_FILTER& regionFilter, const ELEMENT_FILTER& elementFilter);

// Merges bank 2 into 1 (select, drawn over the picture first) or 3 into 0;
// the number merged. The view is redrawn when anything merged; a deselection
// that merged nothing leaves the view-changed flag alone.
int CommitPendingSelection(bool select);

// Mode 0 replaces the selection, > 0 adds, < 0 removes. Moves every accepted
// element into the pending bank, commits and reports the change; the number
// of elements whose selection changed.
int SelectMatchingElements(int mode, const REGION_FILTER& regionFilter,
                           const ELEMENT_FILTER& elementFilter);

} // namespace kv::view
