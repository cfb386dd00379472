/*
 * Builds the texts that present a layer to the user: a one-line description, list lines in several
 * modes, and the entries of the layer type choosers. Name, type and state are read from the layer
 * descriptors on each call, so nothing is kept here between calls.
 */
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/macro_args.hpp"

#include <array>

namespace kv {

namespace {

// The order of the type choosers: 152 entries, every type once.
constexpr std::array<std::array<int, 2>, 12> kTypeChoiceRuns{{
    {0, 17},
    {23, 27},
    {36, 40},
    {34, 34},
    {33, 33},
    {135, 143},
    {146, 151},
    {144, 145},
    {41, 134},
    {35, 35},
    {18, 22},
    {28, 32},
}};

std::string TypeCode(int layer) {
    return LayerTypeAbbreviation(LayerDesc(layer).cfg.type);
}

} // namespace

std::string GetAbbreviatedLayerName(const LYDESC& desc, std::size_t maxLen) {
    return AbbreviatePath(desc.name, maxLen);
}

std::string FormatLayerDescription(int layer, std::size_t maxLen) {
    const LYDESC& desc = LayerDesc(layer);
    // The first letter is N for negative or P, the second S for scratch or P, so a negative layer
    // without the scratch bit shows "NP".
    const int negative = (desc.cfg.state & kLayerNegative) != 0 ? 'N' : 'P';
    const int scratch = (desc.cfg.state & kLayerScratch) != 0 ? 'S' : 'P';
    return FormatString("%s (%s) %c%c B%d", GetAbbreviatedLayerName(desc, maxLen), TypeCode(layer),
                        negative, scratch, int{desc.cfg.bnum});
}

void ShowLayerDescription(int layer) {
    StatusMessage("%d) %s", layer, FormatLayerDescription(layer, 25));
}

// Layer 0 gives "Same" with no number. Modes 1 and 3 add the element counts, and then only for a
// layer that has data; a mode outside 0 to 3 leaves the number alone.
std::string FormatLayerListLine(int layer, int mode) {
    if (layer == 0) {
        return "Same";
    }
    std::string line = FormatString("%3d) ", layer);
    if (mode == 0 || mode == 1) {
        line += GetLayerName(layer);
    } else if (mode == 2 || mode == 3) {
        line += FormatTypeAndName(layer);
    }
    if ((mode == 1 || mode == 3) && LayerHasData(layer)) {
        line += FormatString("  (%s)", BoardViewService().LayerElementCountsText(layer));
    }
    return line;
}

void ListLayerTypeChoices(MACRO_ARGS& list) {
    for (const auto& [first, last] : kTypeChoiceRuns) {
        for (int type = first; type <= last; ++type) {
            list.AddText(LayerTypeAbbreviation(type));
        }
    }
}

} // namespace kv
