#pragma once

#include <cstdint>

namespace kv {

class DispatchTable;

// Every element of the layer selected as a new selection (mode 0), added to
// it (1) or removed from it (-1), recorded as SelectLayer, the change said
// on the status bar.
void SelectLayerByMode(int layer, int mode);
// The selection cleared, then the layer's elements that the selection
// criterion of the code picks (pads 1, traces 2, polygons 4, routing paths
// 26) selected, the change said on the status bar.
void SelectLayerElementsOfKind(int layer, std::uint8_t criterionCode);

// Automation: SelectLayer ("Add", "New" or "Remove", layer) and the LayerType
// property (the type code; set from a code, a name or a number); layers
// outside 1..255 do nothing.
void BindLayersListMembers(DispatchTable& table);

} // namespace kv
