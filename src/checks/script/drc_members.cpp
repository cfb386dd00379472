/*
 * Binds the script methods that handle the violations file and compare two layers, each as a
 * lambda that converts the script's arguments and wraps the result in a ScriptVariant. Both
 * compare methods end in CompareTwo, which checks the layers and fills one request. The current
 * job is looked up when a method runs, not when it is bound, so the bindings outlast a change of
 * job.
 */
#include "checks/script/drc_members.hpp"

#include "automation/script_arguments.hpp"
#include "board/job.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "checks/compare/layer_compare.hpp"
#include "checks/drc/drc_errors_file.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_object_fields.hpp"

#include <optional>

namespace kv {

namespace {

// Both layers valid (error 158 otherwise) and the comparison of the two:
// 0 for the same layer, -1 after an error.
int CompareTwo(int a, int b, std::uint8_t options, std::int32_t stopCount, std::int32_t tolerance) {
    // The test stops at the first invalid number, so with two bad layers the second is not looked
    // at.
    if (!IsValidLayerNumber(a) || !IsValidLayerNumber(b)) {
        return -1;
    }
    if (a == b) {
        return 0;
    }
    COMPARE_REQUEST request;
    request.a.Set(a, true);
    request.b.Set(b, true);
    request.options = options;
    request.stopCount = stopCount;
    request.tolerance = tolerance;
    return CompareLayerSets(CurrentJob(), request);
}

} // namespace

void BindDrcMembers(DispatchTable& table) {
    table.BindMember("DRCErrorsFile", [](ScriptObjectFields&, DispatchArguments arguments) {
        return ScriptVariant(
            DRCErrorsFile(CurrentJob(), arguments[0].ToLong(), arguments[1].ToText()));
    });
    // A negative stop count compares without limit in both methods.
    table.BindMember("CompareTwoLayers", [](ScriptObjectFields&, DispatchArguments arguments) {
        const auto options = static_cast<std::uint8_t>(
            kCompareRasterFallback | (arguments[2].ToBool() ? kCompareInsideFrame : 0));
        return ScriptVariant(
            CompareTwo(arguments[0].ToLong(), arguments[1].ToLong(), options, -1, 0));
    });
    table.BindMember("CompareTwoLayersEx", [](ScriptObjectFields&, DispatchArguments arguments) {
        // The tolerance is converted before the layers are compared, so a length that cannot be
        // converted gives -1 even for two equal layer numbers.
        const std::optional<std::int32_t> tolerance = ConvertScriptLength(arguments[4].ToDouble());
        if (!tolerance) {
            return ScriptVariant(-1);
        }
        // The cast keeps the low eight bits of the script's number: 257 arrives as 1, with the
        // fallback bit added.
        const auto options =
            static_cast<std::uint8_t>(arguments[2].ToLong() | kCompareRasterFallback);
        return ScriptVariant(CompareTwo(arguments[0].ToLong(), arguments[1].ToLong(), options,
                                        arguments[3].ToLong(), *tolerance));
    });
    table.BindMember(
        "SaveCompareLayersErrors", [](ScriptObjectFields&, DispatchArguments arguments) {
            return ScriptVariant(SaveDifferenceMarkers(CurrentJob(), arguments[0].ToText()));
        });
}

} // namespace kv
