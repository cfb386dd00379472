#pragma once

namespace kv {

class DispatchTable;

// Binds the automation's import methods: ImportEnv, ImportNetlist,
// ImportApertures, ImportDirectory (the names of the files imported, joined
// by ", "), ImportZip, ImportGuess, ImportGuessEx, ImportGDS_TXT and
// ImportGDS_TXTEx. Failures are reported by the imports; the result is then
// false (or empty).
void BindImportMembers(DispatchTable& table);

} // namespace kv
