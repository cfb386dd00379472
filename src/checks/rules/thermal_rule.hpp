#pragma once

#include <string>

namespace kv {

class DFM_RUN;

// The thermal rule: starved thermals of copper layers at the plated and via
// hits of the drill layers through them and, on an outer layer, at the
// openings of its side's soldermask layer among the run's layers.

// The copper layers of the run that have a drill or soldermask layer to take
// spots from; 0 for none. A copper layer without one is warned about (the
// user may end the command there, which leaves as std::domain_error) and
// gives -1.
int CheckThermalLayers(DFM_RUN& run);
void FindThermalViolations(DFM_RUN& run);
// Checks only the run's copper layers; its drill and soldermask layers give
// spots. Nothing runs when a layer cannot be checked. The title names the
// width as the user gave it.
void RunThermalViolations(DFM_RUN& run, const std::string& widthText);

void RegisterThermalRule();

} // namespace kv
