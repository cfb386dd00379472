/*
 * Connects script member names to the functions that do the work. A member bound with two handlers
 * is a property, the first reading and the second writing; one with a single handler is a plain
 * call. The handlers ignore the script object's fields, as the functions behind them work on
 * application state such as the current selection. Writers return an empty variant.
 */
#include "layers/properties/property_script_members.hpp"

#include "layers/colours/type_color_map.hpp"
#include "layers/properties/selection_properties.hpp"
#include "script/automation/dispatch_table.hpp"

#include <span>

namespace kv {

namespace {} // namespace

void BindPropertyAndTypeColorMembers(DispatchTable& table) {
    table.BindMember(
        "CustomProperties",
        [](ScriptObjectFields&, DispatchArguments) {
            return ScriptVariant(AutomationCustomProperties());
        },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            AutomationSetCustomProperties(arguments[0].ToText());
            return ScriptVariant();
        });
    // An indexed property: the first argument is the property name in both handlers, and the
    // writer finds the new value in the second.
    table.BindMember(
        "CustomProperty",
        [](ScriptObjectFields&, DispatchArguments arguments) {
            return ScriptVariant(AutomationCustomProperty(arguments[0].ToText()));
        },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            AutomationSetCustomProperty(arguments[0].ToText(), arguments[1].ToText());
            return ScriptVariant();
        });
    // Unlike the writers, this call passes its function's result back to the script.
    table.BindMember(
        "LoadLayerTypeToColorMap", [](ScriptObjectFields&, DispatchArguments arguments) {
            return ScriptVariant(AutomationLoadLayerTypeToColorMap(arguments[0].ToText()));
        });
    table.BindMember("SetLayerColorsFromLayerType", [](ScriptObjectFields&, DispatchArguments) {
        SetLayerColorsFromLayerType();
        return ScriptVariant();
    });
}

} // namespace kv
