#pragma once

namespace kv {

// Puts the layer, tool, D-code, property and element records into
// JobTableRecords(); the program's start-up calls it once.
void InstallJobTableRecords();

} // namespace kv
