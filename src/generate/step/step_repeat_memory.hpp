#pragma once

#include "board/edit/step_repeat_blocks.hpp"
#include "board/store/board_database.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace kv {

// The most images one step and repeat may make: each image is counted and
// walked as a copy of the block, so a block may stand for no more copies than
// the store allows (docs/step-and-repeat.md).
inline constexpr std::int64_t kMaxStepRepeatImages = kMaxBlockCopies;
inline constexpr std::size_t kRecentStepRepeatCount = 5;

// What the program remembers of step and repeat until it ends: the last
// parameters (2 x 2 at one inch until first set) and the recent parameter
// texts, newest first.
struct STEP_REPEAT_MEMORY {
    std::optional<SR_PARAMS> last;
    std::deque<std::string> recent;
};
STEP_REPEAT_MEMORY& StepRepeatMemory();

SR_PARAMS& GetStepAndRepeatParams();
// Puts "kx X ky, step" at the head of the recent list, once.
void PushRecentStepAndRepeat(const SR_PARAMS& params);
// The counts and step of a recent entry; nothing when the text does not
// read as one.
std::optional<SR_PARAMS> ParseRecentStepAndRepeat(const std::string& text);

// Counts from 1 up to kMaxStepRepeatImages images together, and a reach of
// the copies that keeps the box (or, for an empty box, the reach alone)
// within plus or minus kMaxCoordinate.
bool StepRepeatWithinLimits(const SR_PARAMS& params, const lRECT& box);

} // namespace kv
