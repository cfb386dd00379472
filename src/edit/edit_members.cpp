#include "edit/edit_members.hpp"

#include "edit/intersect_layers.hpp"
#include "script/automation/dispatch_table.hpp"

#include <span>

namespace kv {

void BindEditMembers(DispatchTable& table) {
    table.BindMember("IntersectLayers",
                     [](ScriptObjectFields&, std::span<const ScriptVariant> arguments) {
                         return ScriptVariant(AutomationIntersectLayers(arguments[0].ToLong(),
                                                                        arguments[1].ToLong()));
                     });
}

} // namespace kv
