#pragma once

#include <cstdint>

namespace kv {

// The first destination layer of the special modules; 0 is "Same" (each
// result goes to the layer it came from). Kept for the run, not saved. UI
// thread only.
std::uint32_t& ToolsDestinationLayer();
// The layer of the reference pads that the padmaster tools read. Kept for the
// run, not saved. UI thread only.
std::uint32_t& PadmasterLayer();

// The role of the destination choice on the special modules' layer page.
enum class ToolLayersMode : std::uint32_t {
    Destination = 0,
    Padmaster = 1,
    FillLayer = 2,
    NewShapes = 3,
    NoDestination = 5,
    SingleDestination = 6,
    SilkscreenPadmaster = 7,
};

// Whether the destination list starts with "Same" (layer 0).
bool OffersSame(ToolLayersMode mode);
// The padmaster modes list only layers switched on with data.
bool ChoosesPadmaster(ToolLayersMode mode);

// The padmaster layer the page proposes: the first shown layer of type PAD
// or DRI, else MSU or MSL, else the current layer; when that one is
// switched off, the first switched-on layer up to the highest with data.
int ProposedPadmasterLayer(int currentLayer);

bool IsLayerNegativeOrScratch(int layer);
bool IsLayerShownOnCurrentBoardLayer(int layer);

} // namespace kv
