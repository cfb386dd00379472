#pragma once

namespace kv {

class DispatchTable;

// The DFM methods of the automation object: DFM_SpacingViolations,
// DFM_WidthViolations, DFM_Drill, DFM_FindMinimumSpacing and
// DFM_FindMinimumWidth. Each runs over the current job without messages,
// writes the violation file when named and leaves the number of violation
// markers in LastItemCount; a bad argument is error 136 and no run.
void BindDfmMembers(DispatchTable& table);

} // namespace kv
