#pragma once

namespace kv {

// Registers kv_io's own whole-file importers: zip archives and Gerber job
// files. The program's start-up and boarddump call it; idempotent.
void InstallFileImporters();

} // namespace kv
