#pragma once

namespace kv {

// Registers the readers of kv_io with the import run: the Gerber reader for
// Gerber files, the NC reader and the ODB++ package text reader. The
// program's start-up and boarddump call it; idempotent.
void InstallImportReaders();

} // namespace kv
