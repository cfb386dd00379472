#pragma once

#include "checks/drc/drc_parameters.hpp"

#include <functional>
#include <string>

namespace kv {

struct DRC_VIOLATION_ARRAY;

// The engines behind the hand-off. Each reads the run's files from the
// folder and leaves its result in the "ini" file there; the DRC also fills
// the list, in its own unit with layer numbers. Ours are installed by
// default; tests put others in their place.
struct VECTOR_ENGINES {
    std::function<void(const DRC_PARAMETERS& parameters, const std::string& reportName,
                       const std::string& folder, DRC_VIOLATION_ARRAY& violations)>
        drc;
    std::function<void(const DRC_PARAMETERS& parameters, const std::string& reportName,
                       const std::string& folder)>
        histogram;
};

VECTOR_ENGINES& VectorEngines();
// Puts our own engines back.
void ResetVectorEngines();

} // namespace kv
