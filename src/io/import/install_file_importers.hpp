#pragma once

namespace kv {

// Registers kv_io's own whole-file importers: zip archives, Gerber job
// files, environment files and aperture lists. The program's start-up and boarddump call it;
// idempotent.
void InstallFileImporters();

} // namespace kv
