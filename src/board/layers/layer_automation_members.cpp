/*
 * Connects script member names to the board's layer functions. Small adapters wrap plain function
 * pointers as dispatch handlers, converting the script arguments on the way in and the count,
 * where one is returned, on the way out. Members that need more than that, the layer name and the
 * negative conversion, have their own lambdas.
 */
#include "board/layers/layer_automation_members.hpp"

#include "board/layers/paint_scratch.hpp"
#include "board/layers/polarity_optimiser.hpp"
#include "board/layers/separate_combine.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "script/automation/dispatch_table.hpp"

#include <cstdint>
#include <span>
#include <string>

namespace kv {

namespace {

DispatchHandler CountOf(int (*member)()) {
    // The function pointer is captured by value, so the handler stays valid in the table after
    // this adapter returns.
    return [member](ScriptObjectFields&, DispatchArguments) {
        return ScriptVariant(std::int32_t{member()});
    };
}

DispatchHandler CountOfLayer(int (*member)(int)) {
    return [member](ScriptObjectFields&, DispatchArguments arguments) {
        return ScriptVariant(std::int32_t{member(arguments[0].ToLong())});
    };
}

// The members without a result drop the count.
DispatchHandler Run(int (*member)()) {
    return [member](ScriptObjectFields&, DispatchArguments) {
        member();
        // An empty variant tells the script that there is no result.
        return ScriptVariant();
    };
}

} // namespace

void BindLayerAutomationMembers(DispatchTable& table) {
    table.BindMember(
        "LayerName",
        [](ScriptObjectFields&, DispatchArguments arguments) {
            const int layer = arguments[0].ToLong();
            // A number that is not a valid layer reads as an empty name instead of reaching the
            // descriptor table.
            return ScriptVariant(IsValidLayerNumber(layer) ? GetLayerNameRaw(layer)
                                                           : std::string());
        },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            const int layer = arguments[0].ToLong();
            if (IsValidLayerNumber(layer)) {
                // The layer number is argument 0, so the assigned name arrives as argument 1. An
                // invalid layer is ignored without an error.
                SetLayerName(WritableLayerDesc(layer), arguments[1].ToText().c_str());
            }
            return ScriptVariant();
        });
    table.BindMember("GetLayerPolarityChanges", CountOfLayer(&GetLayerPolarityChanges));
    table.BindMember("PolaritySeparateLayer", CountOfLayer(&PolaritySeparateLayer));
    table.BindMember("PolarityCombineAtLayer", CountOfLayer(&PolarityCombineAtLayer));
    table.BindMember("PolaritySeparateAll", Run(&PolaritySeparateAll));
    table.BindMember("PolarityCombineAll", Run(&PolarityCombineAll));
    table.BindMember("OptimizePaintScratch", CountOf(&AutomationOptimizePaintScratch));
    table.BindMember("ConvertNegativeToPositive",
                     [](ScriptObjectFields&, DispatchArguments arguments) {
                         AutomationConvertNegativeToPositive(arguments[0].ToText().c_str());
                         return ScriptVariant();
                     });
}

} // namespace kv
