#pragma once

namespace kv {

class DFM_RUN;

// The soldermask rule: each soldermask layer's openings against each other
// and against the pads and copper of the copper layer of its side.

// The current layer's findings: those about the mask alone carry the run's
// second layer as it stands, those about copper the matched copper layer.
void FindSoldermaskViolations(DFM_RUN& run);
// Switches every other rule off and runs the soldermask rule over the run's
// layers.
void RunSoldermaskViolations(DFM_RUN& run, bool showReport);

void RegisterSoldermaskRule();

} // namespace kv
