#pragma once

#include "layers/table/select_by_intersection.hpp"

namespace kv {
class Job;
}

namespace kv::view {

// The job's selection limits as a run that lifts them reads and writes them:
// the board's all-layers mode and the current state's only-current flags and
// criterion, set as they are, nothing recorded.
class JobSelectionLimits : public SelectionLimitAccess {
public:
    explicit JobSelectionLimits(Job& job) : job_(job) {}
    SELECTION_LIMITS Read() override;
    void Write(const SELECTION_LIMITS& limits) override;

private:
    Job& job_;
};

} // namespace kv::view
