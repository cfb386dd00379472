#include "layers/properties/property_script_members.hpp"

#include "layers/colours/type_color_map.hpp"
#include "layers/properties/selection_properties.hpp"
#include "script/automation/dispatch_table.hpp"

#include <span>

namespace kv {

namespace {

using Arguments = std::span<const ScriptVariant>;

} // namespace

void BindPropertyAndTypeColorMembers(DispatchTable& table) {
    table.BindMember(
        "CustomProperties",
        [](ScriptObjectFields&, Arguments) { return ScriptVariant(AutomationCustomProperties()); },
        [](ScriptObjectFields&, Arguments arguments) {
            AutomationSetCustomProperties(arguments[0].ToText());
            return ScriptVariant();
        });
    table.BindMember(
        "CustomProperty",
        [](ScriptObjectFields&, Arguments arguments) {
            return ScriptVariant(AutomationCustomProperty(arguments[0].ToText()));
        },
        [](ScriptObjectFields&, Arguments arguments) {
            AutomationSetCustomProperty(arguments[0].ToText(), arguments[1].ToText());
            return ScriptVariant();
        });
    table.BindMember("LoadLayerTypeToColorMap", [](ScriptObjectFields&, Arguments arguments) {
        return ScriptVariant(AutomationLoadLayerTypeToColorMap(arguments[0].ToText()));
    });
    table.BindMember("SetLayerColorsFromLayerType", [](ScriptObjectFields&, Arguments) {
        SetLayerColorsFromLayerType();
        return ScriptVariant();
    });
}

} // namespace kv
