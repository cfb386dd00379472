#pragma once

namespace kv {

class DispatchTable;

// Every element of the layer selected as a new selection (mode 0), added to
// it (1) or removed from it (-1), recorded as SelectLayer, the change said
// on the status bar.
void SelectLayerByMode(int layer, int mode);

// Automation: SelectLayer ("Add", "New" or "Remove", layer) and the LayerType
// property (the type code; set from a code, a name or a number); layers
// outside 1..255 do nothing.
void BindLayersListMembers(DispatchTable& table);

} // namespace kv
