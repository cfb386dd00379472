#pragma once

namespace kv {

class DispatchTable;

// Binds the script members of the custom properties (CustomProperties,
// CustomProperty) and of the layer-type colour map (LoadLayerTypeToColorMap,
// SetLayerColorsFromLayerType).
void BindPropertyAndTypeColorMembers(DispatchTable& table);

} // namespace kv
