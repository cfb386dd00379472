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
    // The smallest pin pitch of each visible component layer, marked and
    // reported by the engine itself.
    std::function<void()> findMinPitch;
    // The visible soldermask layers adjusted to their pads; the engine
    // reports what it made.
    std::function<void()> adjustSoldermask;
};

// UI thread only.
REPORT_ENGINES& ReportEngines();

} // namespace kv
