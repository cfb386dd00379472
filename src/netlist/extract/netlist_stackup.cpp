/*
 * Decides whether the shown layers form a stack-up a netlist run can use, and finds the drill
 * layer for it. The tests filter copies of one set of shown layers by type, so the set itself
 * stays as it was. A failed test, or a No to the question about an empty drill layer, yields the
 * default result: ok false, drill layer 0. A quick check ends after the drill layer count.
 */
#include "netlist/extract/netlist_stackup.hpp"

#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/region_visitors.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "netlist/extract/netlist_layer_types.hpp"

#include <algorithm>
#include <array>

namespace kv {

namespace {

constexpr int kErrSeveralDrillLayers = 184;
constexpr int kErrSplitLayers = 185;

bool IsNetlistDrillType(int type) {
    return type == 1 || type == 2 || type == 135;
}

// GS1-GS5 and PS1-PS5: split planes, which only the vector extraction reads.
bool IsSplitType(int type) {
    return (type >= 18 && type <= 22) || (type >= 28 && type <= 32);
}

int BoardLayerOf(int layer) {
    return LayerDesc(layer).cfg.bnum;
}

// The visitor overwrites found at each region, so it is the stop at the first flash or routing
// path that keeps the answer true. For the same reason the result is tested before the next bank
// is walked.
bool HasShownHoles(int layer) {
    bool found = false;
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        VisitLayerEntryRegions(BankLayerEntry(bank, layer), true, true, false,
                               [&found](REGION* region) {
                                   found = region->kind == kFlash || region->kind == kRoutingPath;
                                   return !found;
                               });
        if (found) {
            return true;
        }
    }
    return false;
}

// Each board layer has one type: the one its lowest shown layer gives it.
bool OneTypePerBoardLayer(const SET_OF_SMALL_INTS& shown) {
    // Indexed by board layer number, so numbers must lie in 0 to 255. -1 marks a free entry,
    // because 0 is itself a type (Signal).
    std::array<int, 256> typeOf{};
    typeOf.fill(-1);
    for (int layer = 0; shown.Next(layer);) {
        int& claimed = typeOf[static_cast<std::size_t>(BoardLayerOf(layer))];
        if (claimed < 0) {
            claimed = LayerTypeOf(layer);
        } else if (claimed != LayerTypeOf(layer)) {
            // With layers 3 and 7 both on board layer 2, type 5 on layer 3 claims the entry; type
            // 6 on layer 7 then fails, and the message names board layer 2 and layer 7.
            ErrorBox("Board layers can have only one type.\nBoard layer number %d has a new type "
                     "at layer %d",
                     BoardLayerOf(layer), layer);
            return false;
        }
    }
    return true;
}

// The lowest conductive board layer is CPU, the highest CPL; a single one
// is CPU.
bool OuterCopperTypesInPlace(const SET_OF_SMALL_INTS& shown) {
    SET_OF_SMALL_INTS copper = shown;
    copper.Filter([](int layer) { return IsCopperLayerType(LayerTypeOf(layer)); });
    // Both start outside the range of board layer numbers, so the first copper layer replaces
    // them. Without copper neither loop runs and the check passes.
    int lowest = 256;
    int highest = -1;
    for (int layer = 0; copper.Next(layer);) {
        lowest = std::min(lowest, BoardLayerOf(layer));
        highest = std::max(highest, BoardLayerOf(layer));
    }
    for (int layer = 0; copper.Next(layer);) {
        // Lowest is tested before highest, so a lone board layer is not asked to be CPL too. With
        // copper on 1, 2 and 4, only 1 and 4 are tested.
        if (BoardLayerOf(layer) == lowest) {
            if (LayerTypeOf(layer) != kUpperCopperType) {
                ErrorBox("Lowest number conductive board layer number (%d) must be of type CPU.\n"
                         "Please reorder the stackup or change board layer numbers",
                         lowest);
                return false;
            }
        } else if (BoardLayerOf(layer) == highest && LayerTypeOf(layer) != kLowerCopperType) {
            ErrorBox("Highest number conductive board layer number (%d) must be of type CPL.\n"
                     "Please reorder the stackup or change board layer numbers",
                     highest);
            return false;
        }
    }
    return true;
}

} // namespace

NETLIST_STACKUP CheckSingleDrillLayer(const SET_OF_SMALL_INTS& shown) {
    SET_OF_SMALL_INTS drills = shown;
    drills.Filter([](int layer) { return IsNetlistDrillType(LayerTypeOf(layer)); });
    if (drills.HasSeveral()) {
        ReportError(kErrSeveralDrillLayers, drills.ToText());
        return {};
    }
    // A job without a drill layer passes, with 0 in place of a layer number.
    return {true, drills.HasAny() ? drills.First() : 0};
}

NETLIST_STACKUP CheckShownDrillLayer() {
    return CheckSingleDrillLayer(ShownLayersWithData());
}

NETLIST_STACKUP CheckNetlistStackup(bool quick) {
    const SET_OF_SMALL_INTS shown = ShownLayersWithData();
    const NETLIST_STACKUP found = CheckSingleDrillLayer(shown);
    if (!found.ok || quick) {
        return found;
    }
    // Drill layer 0 skips the question, since there is nothing to look for holes in.
    if (found.drillLayer != 0 && !HasShownHoles(found.drillLayer) &&
        !AskContinue(kAskNoDefault, true, "The drill layer (L%d) contains no holes",
                     found.drillLayer)) {
        return {};
    }
    // Comes before the outer copper test, which can then rely on the layers of one board layer
    // sharing a type.
    if (!OneTypePerBoardLayer(shown)) {
        return {};
    }
    SET_OF_SMALL_INTS split = shown;
    split.Filter([](int layer) { return IsSplitType(LayerTypeOf(layer)); });
    if (split.HasAny()) {
        ReportError(kErrSplitLayers, split.ToText());
        return {};
    }
    if (!OuterCopperTypesInPlace(shown)) {
        return {};
    }
    return found;
}

} // namespace kv
