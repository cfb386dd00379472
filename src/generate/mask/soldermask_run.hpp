#pragma once

#include "generate/mask/soldermask_swell.hpp"

#include <cstdint>
#include <vector>

namespace kv {

// The option bits of the soldermask generator, as the settings keep them.
inline constexpr std::uint8_t kMaskClearFirst = 0x01;
inline constexpr std::uint8_t kMaskInsideFrame = 0x02;
inline constexpr std::uint8_t kMaskCreateNewDCodes = 0x04;
inline constexpr std::uint8_t kMaskHeatReliefs = 0x08;
inline constexpr std::uint8_t kMaskTraces = 0x10;
inline constexpr std::uint8_t kMaskCurrentDCodeOnly = 0x20;
inline constexpr std::uint8_t kMaskSaveMilestone = 0x80;

// The layer the soldermask generator writes and the consolidation reads;
// 1..255. Kept for the run, not saved. UI thread only.
std::uint32_t& SoldermaskLayer();

// One run of the generator: every shown pad (and with kMaskTraces every draw
// and arc) of the padmaster layer copied onto the soldermask layer with its
// aperture swollen.
struct SOLDERMASK_RUN {
    std::uint32_t padmasterLayer = 1;
    std::uint32_t soldermaskLayer = 2;
    SOLDERMASK_PARAMS params;
    std::uint8_t options = 0x0C;
    std::int32_t firstNewDCode = 100;
    // The step swollen sizes are rounded to (database units).
    std::int32_t roundingGrid = 1;
    // The D-code number kMaskCurrentDCodeOnly keeps.
    std::int32_t currentDCode = 0;
};

struct SOLDERMASK_RESULT {
    // Elements committed; -1 when the run ended without committing.
    int created = -1;
    int dcodesDefined = 0;
    // The D-codes whose pads were left out because the user went on past
    // them.
    std::vector<std::int32_t> skipped;
};

// Records its statement, then runs as one undo step. An undefined aperture
// ends the run; a shape that cannot be swollen or matched asks whether to go
// on without it. A run that ends early commits nothing and shows no summary;
// otherwise "Pads/traces created = %d\nD Codes changed = %d", followed by the
// skipped D-codes when there are any.
SOLDERMASK_RESULT RunGenerateSoldermask(const SOLDERMASK_RUN& run);

} // namespace kv
