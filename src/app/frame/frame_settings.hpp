#pragma once

#include <array>
#include <cstdint>

namespace kv {

// Where a Go To dialog's point is measured from.
enum class OriginKind : std::uint8_t { Absolute = 0, RelativeOrigin = 1, Cursor = 2 };

// The frame and Go To commands' choices kept for the run: the origin kind for
// absolute (0) and relative (1) coordinates, the Surround dialog's margins
// (database units) and its scratch flag.
struct FRAME_COMMAND_SETTINGS {
    std::array<OriginKind, 2> originKinds{OriginKind::Absolute, OriginKind::Cursor};
    std::int32_t marginX = 0;
    std::int32_t marginY = 0;
    bool considerScratch = false;

    OriginKind& OriginKindFor(bool relative) { return originKinds[relative ? 1 : 0]; }
};

FRAME_COMMAND_SETTINGS& FrameCommandSettings();

} // namespace kv
