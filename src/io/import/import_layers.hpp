#pragma once

#include "io/import/import_list.hpp"

#include <array>
#include <cstdint>

namespace kv {

// Which layer an import reads into. The functions work on the run's current
// entry (CurrentImportEntry), when there is one.

// The current layer becomes the import layer, shown. A layer holding data
// already asks warning 16 (No aborts the import with QXT_EXCEPTION) and gives
// false; an empty one is named after the file when the entry has no target
// layer, joins the filled layers and gives true.
bool PrepareImportLayer();
// Moves on to the next layer when the import layer holds data (false past
// 255), then prepares it.
bool AdvanceImportLayerIfUsed();
// The entry remembers the layer it reads into and that layer's description,
// put back when the entry leaves the layer empty.
void RememberLayerDescription(IMPORT_FILE& entry, int layer);
// Board-layer number and type between the entry and the import layer.
void ApplyEntryLayerDescription(IMPORT_FILE& entry);
// Error 158 and false outside 1-255; else the layer is current and the
// import layer.
bool SetImportLayer(int layer);

// Where the sink's next REGION goes: the import layer, or the next one when a
// new layer was asked for and the import layer holds data; at most 255.
int CurrentImportTargetLayer();
// The next REGION starts on a new layer; a pending LN name is dropped.
void RequestNewImportLayer();

// True when the layer has a drill type; else it gets type 2 and false.
bool SetDrillLayerTypeIfNot(int layer);
// Whether layers 1 up to the highest used one hold elements in the unselected
// or the selected bank, at least two of them.
bool HasTwoLayersWithData();

// Entry i is the target layer of a file's layer i.
using IMPORT_LAYER_MAP = std::array<std::uint8_t, 256>;
void InitLayerMap(IMPORT_LAYER_MAP& map);
// Adds n to every entry, capped at 255.
void OffsetLayerMap(IMPORT_LAYER_MAP& map, int n);

} // namespace kv
