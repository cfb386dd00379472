#include "checks/drc/handoff_board.hpp"

#include "checks/drc/vector_handoff.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "job/file/environment_file.hpp"
#include "job/file/job_commands.hpp"

namespace kv {

namespace {

// Lengths given in mils or display units (tolerances among them) follow
// the resolution; the database stays as metric as it is, which the display
// code's kind decides unless they differ.
void FitUnitsToResolution(bool metric) {
    const int code = DisplayUnits();
    SetDisplayUnits((code >= kUnitsCm) == metric ? code : metric ? kUnitsMm : kUnitsInch);
}

} // namespace

HANDOFF_BOARD::HANDOFF_BOARD(const std::string& folder, std::string_view base)
    : savedResolution_(ResolutionFactor()), savedMetric_(MetricDatabase()),
      savedSettings_(CamSettings()) {
    SetResolutionFactor(1);
    ENV_READ_OPTIONS options;
    options.displayName = HandOffPath(folder, base, "env");
    read_ = ReadEnvironmentFile(options.displayName, options) &&
            LoadJobFile(job_, HandOffPath(folder, base, "bn"), false);
    // The job reader starts from its own resolution.
    SetResolutionFactor(1);
    FitUnitsToResolution(MetricDatabase());
}

HANDOFF_BOARD::~HANDOFF_BOARD() {
    SetResolutionFactor(savedResolution_);
    CamSettings() = savedSettings_;
    FitUnitsToResolution(savedMetric_);
}

} // namespace kv
