#pragma once

#include "foundation/containers/small_int_set.hpp"

#include <cstdint>
#include <optional>

namespace kv {

// The Snap To Padmaster option bits as the settings keep them.
inline constexpr std::uint8_t kSnapInsideFrame = 0x01;
inline constexpr std::uint8_t kSnapCurrentDCode = 0x02;
inline constexpr std::uint8_t kSnapTraces = 0x04;
inline constexpr std::uint8_t kSnapMilestone = 0x08;
inline constexpr std::uint8_t kSnapSelectResult = 0x10;

struct PADMASTER_SNAP {
    // The layer whose shown flashes are the places to snap to.
    int padmaster = 0;
    // The layers snapped; the padmaster is left out even when listed.
    SET_OF_SMALL_INTS layers;
    std::uint8_t options = 0;
    // The largest move on either axis; 0 has no limit.
    std::int32_t tolerance = 0;
    // The D-code index kSnapCurrentDCode keeps to.
    std::optional<std::uint32_t> currentDCode;
};

// Moves every flash (with kSnapTraces every draw and arc end too) of the
// layers onto the nearest shown flash of the padmaster layer, within the
// tolerance, in one undo step taken back whole on a failure; "... snapped".
// Error 52 when the padmaster layer shows no flash. False after an error.
bool SnapToPadmaster(const PADMASTER_SNAP& request);

} // namespace kv
