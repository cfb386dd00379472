#pragma once

#include <cstdint>

namespace kv {

class DFM_RUN;

// The tombstone rule: two-pin components on an outer copper layer whose
// pads have unequal copper about them, a pin without a copper pad, and
// silkscreen over the middle of the body.

// A length in millimetres in database units, rounded half away from zero.
std::int32_t MillimetresToDatabase(double millimetres);

// The current layer's two-pin components of its side's component layer
// whose pins both lie in openings of the side's paste layer (else its
// soldermask layer). A pin without copper at it is missing its pad; a side
// without copper round its pad, the other with some, is reported as such.
void FindTombstoneViolations(DFM_RUN& run);
// Switches every other rule off and runs the tombstone rule over the run's
// layers; "No layers to check" in the status bar when it has none.
void RunTombstoneViolations(DFM_RUN& run);

void RegisterTombstoneRule();

} // namespace kv
