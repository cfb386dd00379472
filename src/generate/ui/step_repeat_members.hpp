#pragma once

namespace kv {

class DispatchTable;

// The step-and-repeat members of the automation object: `StepAndRepeatSelected`,
// `StepAndRepeatChange`, `StepAndRepeatUngroup`, `StepAndRepeatOneUp`,
// `SelectStepAndRepeat`, `GetStepAndRepeatIDs`. Counts
// or steps out of range are error 136 and the method's failure value.
void BindStepRepeatMembers(DispatchTable& table);

} // namespace kv
