#pragma once

#include "checks/drc/drc_parameters.hpp"

#include <string>

namespace kv {

struct DRC_VIOLATION_ARRAY;

// Our vector DRC over the "zorb7drc" hand-off files in the folder: the gaps
// between each checked layer's copper areas (trace to trace, trace to pad,
// pad to pad, each against its own limit) and the annular rings of the drill
// layers' hits. Lengths in the parameters and the violations are in the
// engine's unit, the database value over the resolution factor; a
// violation's layer field is a layer number. Rules it does not measure make
// the result name them instead of "Success".
void CheckVectorDesignRules(const DRC_PARAMETERS& parameters, const std::string& reportName,
                            const std::string& folder, DRC_VIOLATION_ARRAY& violations);

// The gaps of each checked layer below the maximum air gap (the
// trace-to-trace word) counted by width into "<report>.dst".
void BuildGapHistogram(const DRC_PARAMETERS& parameters, const std::string& reportName,
                       const std::string& folder);

} // namespace kv
