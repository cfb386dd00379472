#pragma once

namespace kv {

class DispatchTable;

// The design-rule methods of the automation object: DRCErrorsFile (mode 0
// saves, 2 adds, any other loads the current job's violations), and the
// layer compare's CompareTwoLayers, CompareTwoLayersEx and
// SaveCompareLayersErrors.
void BindDrcMembers(DispatchTable& table);

} // namespace kv
