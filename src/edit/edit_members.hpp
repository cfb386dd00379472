#pragma once

namespace kv {

class DispatchTable;

// Binds the automation members the editing library serves: IntersectLayers,
// RestoreParametersFromFile, BreakIntersectingTraces and
// SelectIntersectingTraces (the count selected).
void BindEditMembers(DispatchTable& table);

} // namespace kv
