/*
 * Passes each gap violation on to the run as a feature size finding, with both points and the
 * detail.
 */
#include "checks/rules/dfm_wv_collector.hpp"

#include "checks/run/dfm_categories.hpp"
#include "checks/run/dfm_run.hpp"

namespace kv {

void DFM_WV_COLLECTOR::OnViolation(const GAP_VIOLATION& violation, std::uint8_t /*marker*/,
                                   const lPOLYGROUP* detail) {
    run_.AddViolation(kDfmFeatureSize, violation.p, violation.q, detail, {});
}

} // namespace kv
