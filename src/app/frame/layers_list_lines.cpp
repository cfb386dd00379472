/*
 * Derives the texts, the status character and the swatch of a list line from the layer table and
 * the layer's data. LayerLineState packs swatch and status into one number, so a single comparison
 * notices a change in either; the name and type are not part of it.
 */
#include "app/frame/layers_list_lines.hpp"

#include "board/layers/paint_scratch.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/text/format.hpp"

#include <cmath>

namespace kv {

namespace {

constexpr std::size_t kHintLimit = 79;
constexpr double kSwatchWidthPerHeight = 1.65;
constexpr int kSignalLayerType = 0;

} // namespace

char LayerStatusCharacter(int layer) {
    if (!LayerHasData(layer)) {
        return ' ';
    }
    // Tested before polarity, so '?' wins when both marks would apply.
    if (StartsWithScratch(layer)) {
        return '?';
    }
    return PolaritySwitchCount(layer) > 0 ? '+' : ' ';
}

LayerSwatch LayerSwatchOf(int layer) {
    const bool shown = (LayerDesc(layer).cfg.state & kLayerVisible) != 0;
    // Data adds 1 and visibility adds 2, which must match the values of LayerSwatch: hidden with
    // data gives 1, kCrossHatch.
    return static_cast<LayerSwatch>((LayerHasData(layer) ? 1 : 0) + (shown ? 2 : 0));
}

std::uint16_t LayerLineState(int layer) {
    const auto swatch = static_cast<unsigned>(LayerSwatchOf(layer));
    // Going through unsigned char keeps a negative char from spreading into the swatch byte.
    // kSolid with '+' gives 0x032B.
    const auto status = static_cast<unsigned char>(LayerStatusCharacter(layer));
    return static_cast<std::uint16_t>((swatch << 8) | status);
}

std::string LayerNumberText(int layer, bool marked, char status) {
    // Layers 1 to 255 all give five characters; a marked layer 7 with '+' reads ">  7+".
    return FormatString("%c%3d%c", marked ? '>' : ' ', layer, status);
}

std::string LayerNameText(int layer, bool showTypes) {
    const LYDESC& desc = LayerDesc(layer);
    if (desc.name.empty()) {
        return {};
    }
    std::string text(GetFileNamePart(desc.name));
    const int type = desc.cfg.type;
    if (showTypes && type != kSignalLayerType && type != kUnknownLayerType) {
        text += ' ';
        text += LayerTypeAbbreviation(type);
    }
    return text;
}

std::string LayerHintText(int layer) {
    std::string text = FormatString("%s (%s)", GetLayerName(layer),
                                    LayerTypeAbbreviation(LayerDesc(layer).cfg.type));
    if (text.size() > kHintLimit) {
        // The cut is at the end, so a long name costs the type code first.
        text.resize(kHintLimit);
    }
    return text;
}

int LayerSwatchWidth(int lineHeight) {
    // A line height of 16 gives 26.4, so 26.
    return static_cast<int>(std::lround(kSwatchWidthPerHeight * lineHeight));
}

} // namespace kv
