/*
 * Keeps two layer numbers for the whole run, starting at 0 and handed out by reference so that
 * callers read and assign them in place, and answers layer questions from the state bits of the
 * layer descriptors.
 */
#include "generate/tool_layers.hpp"

#include "board/layers/layer_sets.hpp"
#include "board/tables/layer_descriptors.hpp"

namespace kv {

namespace {

constexpr int kPadTypeLow = 1;
constexpr int kPadTypeHigh = 2;
constexpr int kMaskTypeLow = 9;
constexpr int kMaskTypeHigh = 10;

bool IsSwitchedOn(int layer) {
    return (LayerDesc(layer).cfg.state & kLayerVisible) != 0;
}

} // namespace

std::uint32_t& ToolsDestinationLayer() {
    static std::uint32_t layer = 0;
    return layer;
}

std::uint32_t& PadmasterLayer() {
    static std::uint32_t layer = 0;
    return layer;
}

bool OffersSame(ToolLayersMode mode) {
    switch (mode) {
    case ToolLayersMode::Destination:
    case ToolLayersMode::FillLayer:
    case ToolLayersMode::NewShapes:
    case ToolLayersMode::SingleDestination:
        return true;
    default:
        return false;
    }
}

bool ChoosesPadmaster(ToolLayersMode mode) {
    return mode == ToolLayersMode::Padmaster || mode == ToolLayersMode::SilkscreenPadmaster;
}

// A search result of 0 means no such layer, so each later choice is tried when the one before gave
// 0. If layer 5 is found but switched off and layer 2 is the lowest one switched on, the answer is
// 2.
int ProposedPadmasterLayer(int currentLayer) {
    int layer = FindLayerOfTypeRange(kPadTypeLow, kPadTypeHigh);
    if (layer == 0) {
        layer = FindLayerOfTypeRange(kMaskTypeLow, kMaskTypeHigh);
    }
    if (layer == 0) {
        layer = currentLayer;
    }
    // The range test comes first, so a current layer outside 1 to 255 never reaches the descriptor
    // lookup.
    if (layer >= 1 && layer <= 255 && IsSwitchedOn(layer)) {
        return layer;
    }
    const int top = HighestUsedLayer();
    for (int candidate = 1; candidate <= top; ++candidate) {
        if (IsSwitchedOn(candidate)) {
            return candidate;
        }
    }
    // With nothing switched on up to the top layer, the first choice comes back although it is off
    // or out of range.
    return layer;
}

bool IsLayerNegativeOrScratch(int layer) {
    return (LayerDesc(layer).cfg.state & (kLayerNegative | kLayerScratch)) != 0;
}

bool IsLayerShownOnCurrentBoardLayer(int layer) {
    return IsLayerOnCurrentBoardLayer(layer) && IsLayerShown(layer);
}

} // namespace kv
