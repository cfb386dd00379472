#pragma once

#include <functional>
#include <string>

namespace kv {

// The engines of later subsystems that the report and check commands call;
// each stays empty, and its command disabled, until that subsystem installs
// it.
struct REPORT_ENGINES {
    // The stencil layer checked against its pad layer with the allowed
    // centre offset in percent; the findings become kind-8 markers.
    std::function<void(double offsetPercent)> checkStencilVsPads;
    // Whether a DFM result is there to be written.
    std::function<bool()> dfmResultPresent;
    // The DFM result as an XML report; false when the file cannot be written.
    std::function<bool(const std::string& path)> writeDfmXmlReport;
};

// UI thread only.
REPORT_ENGINES& ReportEngines();

} // namespace kv
