#pragma once

namespace kv {

// Registers the job file's importers with the opening by content: a job file
// opened is loaded (LoadJobFile, interactive), one met in a folder is merged
// into the layer (ImportJobFile). The program's start-up and boarddump call
// it beside the other importers.
void InstallJobFileImporters();

} // namespace kv
