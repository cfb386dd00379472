/*
 * Maps the steps of nested frames onto one rising percentage. Each frame turns its share of the
 * parent's span into a base and a step width, and a step reports from the innermost frame.
 */
#include "geometry/polygon/union_progress.hpp"

#include "foundation/reporting/progress.hpp"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

constexpr std::int32_t kFirstShown = 1;
constexpr std::int32_t kLastShown = 99;

} // namespace

UNION_PROGRESS::UNION_PROGRESS() = default;

UNION_PROGRESS::FRAME::FRAME(UNION_PROGRESS& progress, double first, double units, double total,
                             std::int32_t steps)
    : progress_(progress), parent_(progress.current_) {
    const double parentSpan = parent_ != nullptr ? parent_->span_ : progress.rootSpan_;
    const double parentBase = parent_ != nullptr ? parent_->base_ : 0.0;
    // Under a root span of 100, first 1 and units 2 of total 4 give base 25 and span 50; with 5
    // steps the first step shows 35.
    const double unit = total > 0 ? parentSpan / total : 0.0;
    base_ = parentBase + first * unit;
    span_ = units * unit;
    step_ = steps > 0 ? span_ / steps : 0.0;
    progress.current_ = this;
}

UNION_PROGRESS::FRAME::~FRAME() {
    progress_.current_ = parent_;
}

void UNION_PROGRESS::Step() {
    // Comes before the frame test, so an abort is noticed even with no frame open.
    CheckProgressAbort();
    if (current_ == nullptr) {
        return;
    }
    ++current_->stepsTaken_;
    const double p = std::round(current_->stepsTaken_ * current_->step_ + current_->base_);
    // Capped before the cast, since a double beyond the int32 range has no defined conversion.
    const auto shown =
        std::clamp(static_cast<std::int32_t>(std::min(p, 1000.0)), kFirstShown, kLastShown);
    if (shown > lastShown_) {
        lastShown_ = shown;
        ProgressText("%d%%", shown);
    }
}

} // namespace kv
