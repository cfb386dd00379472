#pragma once

namespace kv {

class DFM_RUN;

// Readies every registered rule the run has on, spacing first, then width,
// drill and thermals; a rule that is not registered, or whose preparing left
// it out, is switched off in the run. True when some rule takes part.
bool PrepareAllViolations(DFM_RUN& run);

// The per-layer check of All Violations: each rule on a layer of its kind
// (copper; soldermask; outer copper for tombstones), the findings' traces in
// a marker layer of their own.
void CheckAllRulesInLayer(DFM_RUN& run);

// Prepares the rules and runs them ("Violations"), or tells the user
// "There are no active DFM rules". True when the run's results were shown.
bool RunAllViolations(DFM_RUN& run, bool showReport);

} // namespace kv
