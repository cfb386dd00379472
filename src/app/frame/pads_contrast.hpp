#pragma once

#include <cstdint>

namespace kv {

class Job;

// The first layer, in layer order, of a shown scratch level that holds
// flashes on a visible layer not flagged scratch as a whole: pads contrast
// would hide it. 0 when there is none.
int PadsContrastBlockingLayer(Job& job);

// Switching pads contrast on: refused with warning 38 while a layer blocks it
// and the paint/scratch override is off. Switching off always goes. The new
// state.
bool TogglePadsContrast(Job& job);

// Where the idle scan of the pads-contrast option stands.
struct PADS_CONTRAST_SCAN {
    std::uint32_t bank = 0;
    int layer = 1;
    // The level's position in its layer's list; the first step goes to 0.
    int level = -1;
    // Set by the step that came back to the unselected bank, or found nothing
    // to scan: a round over every level is over.
    bool roundDone = false;
};

// One idle step while pads contrast is on without the override: the cursor
// moves one level (on to the next layer, and past the bank's highest layer
// to the other bank); a level of the unselected bank that blocks contrast
// switches it off with "Switched off pads contrasts, because of layer %d".
// True when it switched the option off.
bool AdvancePadsContrastScan(Job& job, PADS_CONTRAST_SCAN& scan);

} // namespace kv
