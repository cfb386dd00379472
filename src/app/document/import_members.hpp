#pragma once

namespace kv {

class DispatchTable;
struct ScriptObjectFields;

// Binds the automation's import methods: ImportEnv, ImportNetlist,
// ImportApertures, ImportDirectory (the names of the files imported, joined
// by ", "), ImportZip, ImportGuess, ImportGuessEx, ImportGDS_TXT and
// ImportGDS_TXTEx. Failures are reported by the imports; the result is then
// false (or empty).
void BindImportMembers(DispatchTable& table);

// Layers holding both polarities are separated when the script asked for it.
void SeparatePolarityAfterImport(const ScriptObjectFields& object);

} // namespace kv
