/*
 * Gives scripts access to the layer table by binding each member name to a handler in the dispatch
 * table. A handler converts its script arguments, checks the layer number and calls the setter or
 * operation that does the work. For the indexed properties argument 0 is the layer and the last
 * argument is the value to put. A layer that fails its check changes nothing, and the puts return
 * an empty variant whether or not they did anything.
 */
#include "layers/table/layer_table_members.hpp"

#include "board/layers/layer_sets.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/services.hpp"
#include "layers/table/layer_deletion.hpp"
#include "layers/table/layer_runs.hpp"
#include "layers/table/layer_setters.hpp"
#include "layers/table/layer_visibility_ops.hpp"
#include "script/automation/dispatch_table.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

namespace kv {

namespace {

// The index is not checked here, so a call must bring at least the arguments its handler reads.
int IntArgument(DispatchArguments arguments, std::size_t index) {
    return static_cast<int>(arguments[index].ToLong());
}

// A put of one flag bit: error 158 for a bad layer.
DispatchHandler FlagPut(std::uint8_t bit) {
    // The bit is captured by value because the handler outlives this call.
    return [bit](ScriptObjectFields&, DispatchArguments arguments) {
        const int layer = IntArgument(arguments, 0);
        if (IsValidLayerNumber(layer)) {
            // Any non-zero value switches the bit on; the final true marks the change as coming
            // from automation.
            SetLayersFlag(SingleLayerSet(layer), arguments.back().ToLong() != 0, bit, true);
        }
        return ScriptVariant();
    };
}

// A get of one flag bit: 1 or 0, and 0 for a bad layer (error 158).
DispatchHandler FlagGet(std::uint8_t bit) {
    return [bit](ScriptObjectFields&, DispatchArguments arguments) {
        const int layer = IntArgument(arguments, 0);
        // The validity test comes first so that LayerDesc is not asked for a layer outside the
        // table.
        return ScriptVariant(
            std::int32_t{IsValidLayerNumber(layer) && (LayerDesc(layer).cfg.state & bit) != 0});
    };
}

// The colour index as the signed byte it is stored as; 0 for a bad layer.
ScriptVariant ColorGet(ScriptObjectFields&, DispatchArguments arguments) {
    const int layer = IntArgument(arguments, 0);
    // A stored byte of 200 reads as -56.
    return ScriptVariant(std::int32_t{
        IsValidLayerNumber(layer) ? static_cast<std::int8_t>(LayerDesc(layer).color) : 0});
}

// A bad layer answers -1, because 0 is itself a board number that the put accepts.
ScriptVariant BoardNumberGet(ScriptObjectFields&, DispatchArguments arguments) {
    const int layer = IntArgument(arguments, 0);
    return ScriptVariant(std::int32_t{IsValidLayerNumber(layer) ? LayerDesc(layer).cfg.bnum : -1});
}

ScriptVariant BoardNumberPut(ScriptObjectFields&, DispatchArguments arguments) {
    const int layer = IntArgument(arguments, 0);
    const int number = static_cast<int>(arguments.back().ToLong());
    // Board number 0 is let through beside the valid layer numbers. The view is redrawn only when
    // the setter reports a change.
    if (IsValidLayerNumber(layer) && (number == 0 || IsValidLayerNumber(number)) &&
        SetLayerBoardNumber(layer, number, true)) {
        ViewService().RedrawView();
    }
    return ScriptVariant();
}

ScriptVariant ColorPut(ScriptObjectFields&, DispatchArguments arguments) {
    const int layer = IntArgument(arguments, 0);
    // The layer range is tested directly here; the index goes on unchecked, since the setter
    // brings it into range.
    if (layer >= 1 && layer <= 255 &&
        SetLayerColorRecorded(layer, static_cast<int>(arguments.back().ToLong()), true)) {
        ViewService().RedrawView();
    }
    return ScriptVariant();
}

} // namespace

void BindLayerTableMembers(DispatchTable& table) {
    table.BindMember("LayerBoardNum", &BoardNumberGet, &BoardNumberPut);
    table.BindMember("LayerVisible", FlagGet(kLayerVisible), FlagPut(kLayerVisible));
    table.BindMember("LayerNegative", FlagGet(kLayerNegative), FlagPut(kLayerNegative));
    table.BindMember("LayerScratch", FlagGet(kLayerScratch), FlagPut(kLayerScratch));
    table.BindMember("LayerFill", FlagGet(kLayerFill), FlagPut(kLayerFill));
    table.BindMember("LayerColor", &ColorGet, &ColorPut);
    table.BindMember("AllLayersVis", [](ScriptObjectFields&, DispatchArguments arguments) {
        AutomationAllLayersVis(arguments[0].ToText());
        return ScriptVariant();
    });
    table.BindMember("LayerDelete", [](ScriptObjectFields&, DispatchArguments arguments) {
        AutomationLayerDelete(IntArgument(arguments, 0), arguments[1].ToText(),
                              arguments[2].ToLong() != 0);
        return ScriptVariant();
    });
    table.BindMember("TransferLoadedLayersRange",
                     [](ScriptObjectFields&, DispatchArguments arguments) {
                         const int layer = IntArgument(arguments, 0);
                         // Only the first layer is checked here; the script gets false when it is
                         // outside 1..255, otherwise MoveLayerBlock's own answer.
                         return ScriptVariant(layer >= 1 && layer <= 255 &&
                                              MoveLayerBlock(layer, IntArgument(arguments, 1)));
                     });
    table.BindMember("RenumberBoardLayers", [](ScriptObjectFields&, DispatchArguments) {
        RenumberBoardLayers();
        return ScriptVariant();
    });
}

} // namespace kv
