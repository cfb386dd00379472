#pragma once

namespace kv {

class DispatchTable;

// Binds the automation members the editing library serves: IntersectLayers
// and RestoreParametersFromFile.
void BindEditMembers(DispatchTable& table);

} // namespace kv
