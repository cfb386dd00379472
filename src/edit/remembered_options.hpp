#pragma once

#include "edit/swell_amount.hpp"
#include "edit/text/text_insertion.hpp"
#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kv {

// Options that their commands keep for the program's run, outside the
// settings record; only the CAM-parameters file carries them to a later run.
struct REMEMBERED_OPTIONS {
    // Convert Drawn Pads / Global: 0 standalone, 1 guided.
    std::int8_t drawToFlashMethod = 0;
    // Its guide layer; below 1 until one is chosen.
    int drawToFlashGuideLayer = 0;
    // Convert Drawn Pads / Single Shape takes the first unused D-code at or
    // after its start number rather than that number itself.
    bool useFirstUnused = true;
    // Its library runs: the first layer old shapes go to in mode Transfer,
    // the first layer for new shapes ("All": the old shape's own) and
    // whether a milestone copy of the job is saved first.
    int drawnPadsTransferLayer = 1;
    std::string drawnPadsNewLayerText = "All";
    bool drawnPadsSaveMilestone = false;
    SWELL_AMOUNT swellAmount;
    // The default of "Move Layers", found by the last layer alignment.
    lPOINT moveLayersDisplacement{0, 0};
    // The vector of the last selection move (database units); none until
    // the selection has been moved once.
    std::optional<lPOINT> moveSelectionDisplacement;
    TEXT_TOOL_STATE text;
    // The Scale command's factors and fixed point (0 the selection's centre,
    // 1 the cursor, 2 the origin).
    double scaleX = 1.0;
    double scaleY = 1.0;
    std::uint8_t scaleLocation = 0;
};

// The program's one set. UI thread only.
REMEMBERED_OPTIONS& RememberedOptions();

} // namespace kv
