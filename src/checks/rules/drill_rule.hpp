#pragma once

namespace kv {

class DFM_RUN;

// The drill rule: holes against the copper of the layers they pass through
// (annular ring, clearance of plated and non-plated holes), and within each
// drill layer (drill size, double hits, hole spacing).

// Records the DFM_Drill statement and widens the outline margin to twice the
// larger annular ring when the ring is checked.
void PrepareDrillCheck(DFM_RUN& run);
// The checks within one drill layer, from the runner's drill pass; the
// layer becomes the run's current layer.
void CheckDrillLayer(DFM_RUN& run, int drillLayer);
// The run's drill hole sets against the current copper layer's outlines;
// each finding has the drill layer as its second layer.
void CheckDrillAgainstCopper(DFM_RUN& run);
// Switches every other rule off and runs the drill rule over the run's layers.
void RunDrillViolations(DFM_RUN& run);

// Registers the rule with All Violations and the runner's drill pass.
void RegisterDrillRule();

} // namespace kv
