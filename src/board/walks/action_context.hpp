#pragma once

#include "board/edit/walk_rollback.hpp"

#include <cstdint>
#include <functional>

namespace kv {

struct REGION;

// A REGION is walked only when this passes it; empty passes every REGION.
using ActionRegionFilter = std::function<bool(REGION*)>;
// Called with phase 0 before and phase 1 after each layer; empty acts as a
// hook that always answers true.
using LayerHookFn = std::function<bool(int layer, int phase)>;

inline constexpr std::uint32_t kAbsentDCodeFilter = 0xFFFFFFFFU;

// The state of the running per-layer action: one per store, never two walks
// at once.
struct ACTION_CONTEXT {
    REGION* currentRegion = nullptr;
    std::uint32_t pendingChanges = 0;
    ActionRegionFilter regionFilter;
    LayerHookFn layerHook;
    bool running = false;
    // The all-D-codes flag and the D-code index that limits the walk otherwise
    // (10000: the view's own D-code filter decides; kAbsentDCodeFilter: a
    // D-code the table does not hold, so nothing passes).
    bool allDCodes = true;
    std::uint32_t dcodeIndex = 10000;
    int firstActiveLayer = 1;
    int lastActiveLayer = 1;
    // The layer that results of a per-layer-set command go to, and the base
    // number of the new layers.
    int destinationLayer = 0;
    int layerNumberBase = 0;
    WALK_ROLLBACK rollback;
};

} // namespace kv
