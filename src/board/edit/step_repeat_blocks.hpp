#pragma once

#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {
struct NODE;
struct REGION;
struct SR_NODE;
} // namespace kv

namespace kv {

// A step-and-repeat block's descriptor: nx by ny copies (each at least 1),
// stepX and stepY apart (either may be negative), and the block's group id.
struct SR_PARAMS {
    std::int32_t nx = 1;
    std::int32_t ny = 1;
    std::int32_t stepX = 0;
    std::int32_t stepY = 0;
    std::int32_t id = 0;

    friend bool operator==(const SR_PARAMS&, const SR_PARAMS&) = default;
};

SR_PARAMS ParamsOf(const SR_NODE& block);

// A kind-6 REGION holding the descriptor, linked at the head of the node's
// chain; the caller fills the block's content.
REGION* MakeStepRepeatRegion(NODE& node, const SR_PARAMS& params);
// Widens the content box to cover every copy. The reach (n - 1) * step is
// formed in 64 bits and the box kept within plus or minus 1,000,000,000: the
// counts and steps come from files.
void ExtendBoxBySteps(const SR_PARAMS& params, lRECT& box);

// Which layer entries an expansion reaches: the shown ones, as commands do,
// or all, as the undo of a creation must whatever the user switched off.
enum class ExplodeReach { ShownLayers, AllLayers };

// Replaces the step-and-repeat blocks of that id (any id for 0) in the layer
// entries of the reach by plain copies of their contents, all nx by ny of
// them or, with keepFirstOnly, the first alone; copied nested blocks get
// fresh ids unless keepFirstOnly. Undo records the change unless noUndo.
// True when a block was expanded; running out of memory ends the expansion
// there.
bool ExplodeStepAndRepeat(std::int32_t id, bool keepFirstOnly, bool noUndo,
                          ExplodeReach reach = ExplodeReach::ShownLayers);

// "nx\tny\tstep" with the step as a point in the display units.
std::string FormatSRParams(const SR_PARAMS& params);
// The form FormatSRParams writes; nx -1 when the text has not exactly three
// tab-separated fields.
SR_PARAMS ParseSRParams(std::string_view text);
// "3 X 2, step" and "3 X 2, step ID=7".
std::string DescribeSteps(const SR_PARAMS& params);
std::string DescribeStepAndRepeat(const SR_PARAMS& params);

} // namespace kv
