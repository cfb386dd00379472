/*
 * Keeps the step-and-repeat parameters last used and a short list of recent ones for the life of
 * the program, and checks parameters against the image and coordinate limits. The recent entries
 * are plain texts, written by PushRecentStepAndRepeat and taken apart again by
 * ParseRecentStepAndRepeat, so the two must agree on the format.
 */
#include "generate/step/step_repeat_memory.hpp"

#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/text/format.hpp"

#include <algorithm>
#include <cstdio>

namespace kv {

namespace {

// The other copies reach this far from the first along one axis.
std::int64_t Reach(std::int32_t count, std::int32_t step) {
    // Widened before multiplying, so large counts cannot overflow. Count 3 with step -500 gives
    // -1000.
    return (std::int64_t{count} - 1) * step;
}

bool SideWithinRange(std::int64_t low, std::int64_t high, std::int64_t reach) {
    // A negative reach can only push the low side out, a positive one only the high side.
    return low + std::min<std::int64_t>(reach, 0) >= -kMaxCoordinate &&
           high + std::max<std::int64_t>(reach, 0) <= kMaxCoordinate;
}

} // namespace

STEP_REPEAT_MEMORY& StepRepeatMemory() {
    static STEP_REPEAT_MEMORY memory;
    return memory;
}

SR_PARAMS& GetStepAndRepeatParams() {
    std::optional<SR_PARAMS>& last = StepRepeatMemory().last;
    if (!last) {
        const std::int32_t inch = 10000 * ResolutionFactor();
        last = SR_PARAMS{2, 2, inch, inch, 0};
    }
    return *last;
}

void PushRecentStepAndRepeat(const SR_PARAMS& params) {
    std::deque<std::string>& recent = StepRepeatMemory().recent;
    const std::string text = DescribeSteps(params);
    // An equal text is removed first, so a repeat moves to the front. The list thus grows by at
    // most one, and a single pop restores its limit.
    std::erase(recent, text);
    recent.push_front(text);
    if (recent.size() > kRecentStepRepeatCount) {
        recent.pop_back();
    }
}

std::optional<SR_PARAMS> ParseRecentStepAndRepeat(const std::string& text) {
    const std::size_t comma = text.find(", ");
    int kx = 0;
    int ky = 0;
    // "3 X 2, 0.5" splits at the first comma and blank into the counts 3 and 2 and the step text
    // "0.5".
    if (comma == std::string::npos ||
        std::sscanf(text.substr(0, comma).c_str(), "%d X %d", &kx, &ky) != 2) {
        return std::nullopt;
    }
    const SR_PARAMS params =
        ParseSRParams(FormatString("%d\t%d\t%s", kx, ky, text.substr(comma + 2)));
    // A negative count from the parser marks a step text that could not be read.
    if (params.nx < 0) {
        return std::nullopt;
    }
    return params;
}

bool StepRepeatWithinLimits(const SR_PARAMS& params, const lRECT& box) {
    if (params.nx < 1 || params.ny < 1 ||
        std::int64_t{params.nx} * params.ny > kMaxStepRepeatImages) {
        return false;
    }
    const std::int64_t reachX = Reach(params.nx, params.stepX);
    const std::int64_t reachY = Reach(params.ny, params.stepY);
    if (box.IsInverted()) {
        return SideWithinRange(0, 0, reachX) && SideWithinRange(0, 0, reachY);
    }
    return SideWithinRange(box.minx, box.maxx, reachX) &&
           SideWithinRange(box.miny, box.maxy, reachY);
}

} // namespace kv
