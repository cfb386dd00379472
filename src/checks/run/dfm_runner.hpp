#pragma once

#include "checks/run/dfm_run.hpp"

#include <functional>
#include <string>

namespace kv {

// One DFM check: what to call for each layer and how its results are shown.
struct DFM_CHECK {
    // "Violations", "Spacing Violations", ...
    std::string title;
    // The heading of the report's value column.
    std::string itemName;
    std::function<void(DFM_RUN&)> checkLayer;
    bool showReport = false;
};

// Runs the check over the run's layers that hold data, in ascending order,
// and shows the results. The error budget ends the run early with its
// findings ("Exceeded error limit"); any other failure is reported and leaves
// no markers. True when the markers navigator opened or messages are off.
bool RunDFMChecks(DFM_RUN& run, const DFM_CHECK& check);

} // namespace kv
