#pragma once

#include <string>
#include <string_view>

namespace kv {

class DispatchTable;

// Binds the design-rule check and netlist members over the engines
// ModuleEngines() holds: DRC (the violations a run left, -1 after a failure),
// ExtractNetlist and LloydDoyle (extraction in either mode, the raster
// export). A method whose engine is not installed is error 142.
void BindCheckMembers(DispatchTable& table);

// The raster netlist export, its message shown in the status bar; false
// after a failure, and error 142 for the member when no engine exports.
bool ExportRasterNetlist(std::string_view member, bool lloydDoyle, const std::string& options);

} // namespace kv
