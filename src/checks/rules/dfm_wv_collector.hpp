#pragma once

#include "checks/engine/violation_collector.hpp"

namespace kv {

class DFM_RUN;

// The spacing engine's and the gap finder's receiver in a DFM run: each gap
// becomes a finding of category 0 (the name other tools read for spacing
// and width findings alike), with the detail area and no text. A finding
// that uses up the run's budget throws TOO_MANY_ERRORS out of the engine's
// Finish.
class DFM_WV_COLLECTOR final : public DIM_VIOLATION_COLLECTOR {
public:
    explicit DFM_WV_COLLECTOR(DFM_RUN& run) : run_(run) {}

    void OnViolation(const GAP_VIOLATION& violation, std::uint8_t marker,
                     const lPOLYGROUP* detail) override;

private:
    DFM_RUN& run_;
};

} // namespace kv
