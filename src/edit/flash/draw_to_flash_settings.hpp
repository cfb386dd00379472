#pragma once

#include "edit/flash/draw_to_flash.hpp"
#include "foundation/numbers/unit_values.hpp"

#include <cstdint>

namespace kv {

class CAM_SETTINGS;
struct REMEMBERED_OPTIONS;

// What Convert Drawn Pads ▸ Global keeps between runs: lengths in the units
// they were given in, the method and guide layer for the program's run.
struct DRAWN_PAD_SETTINGS {
    // 0 standalone, 1 guided by the guide layer.
    std::int8_t method = 0;
    int guideLayer = 0;
    DIM_UNITS margin;
    DIM_UNITS minSize;
    DIM_UNITS maxSize;
    DIM_UNITS tolerance;
    DIM_UNITS resolution;
    std::int32_t dcodeStart = 201;
    std::uint8_t options = 0;
};

DRAWN_PAD_SETTINGS ReadDrawnPadSettings(const CAM_SETTINGS& settings,
                                        const REMEMBERED_OPTIONS& remembered);
void StoreDrawnPadSettings(const DRAWN_PAD_SETTINGS& values, CAM_SETTINGS& settings,
                           REMEMBERED_OPTIONS& remembered);

// The run the saved values describe, in database units; guided only when
// asked and the saved method is guided.
DRAWN_PAD_OPTIONS DrawnPadRunOptions(const DRAWN_PAD_SETTINGS& values, bool guidedWhenSaved);

} // namespace kv
