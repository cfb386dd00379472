#pragma once

#include <cstdint>

namespace kv {

// One consolidation of a soldermask layer: every flash, draw and arc becomes
// a box (its extent grown by half its aperture), touching boxes merge into
// their common box, and each blob becomes one flashed pad on the destination.
struct AUTOBLOB_OPTIONS {
    std::uint32_t soldermaskLayer = 1;
    // 0: the blobs are only counted.
    std::uint32_t destinationLayer = 0;
    bool clearDestination = false;
    bool insideFrameOnly = false;
    // The largest size difference at which an existing D-code is taken
    // (database units).
    std::int32_t tolerance = 0;
    // Blobs whose larger side exceeds it are neither written nor counted; 0
    // no limit.
    std::int32_t largestShape = 0;
    // New D-codes are numbered upward from it.
    std::int32_t newDCodeStart = 500;
};

// Records its statements and runs as one undo step; shows "%d found". The
// number of blobs, or -1 when the run failed and committed nothing.
int AutoblobRun(const AUTOBLOB_OPTIONS& options);

} // namespace kv
