#pragma once

namespace kv {

class DispatchTable;

// Binds the members the Macro menu serves through the program's BASIC host:
// StartMacroFileExecution (error 25 and False for a missing file, False
// while a macro runs; else the file is kept and starts once the call has
// returned), MacroFileExecuting (state 4; a put of True starts the kept
// macro, of False stops a running one with "Macro aborted") and
// NameOfResumeFile.
void BindMacroMembers(DispatchTable& table);

} // namespace kv
