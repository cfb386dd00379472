#include "edit/edit_members.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "edit/cam_parameters_file.hpp"
#include "edit/intersect_layers.hpp"
#include "edit/remembered_options.hpp"
#include "job/settings/cam_settings.hpp"
#include "script/automation/dispatch_table.hpp"

#include <span>

namespace kv {

void BindEditMembers(DispatchTable& table) {
    table.BindMember("IntersectLayers",
                     [](ScriptObjectFields&, std::span<const ScriptVariant> arguments) {
                         return ScriptVariant(AutomationIntersectLayers(arguments[0].ToLong(),
                                                                        arguments[1].ToLong()));
                     });
    table.BindMember("RestoreParametersFromFile", [](ScriptObjectFields&,
                                                     std::span<const ScriptVariant> arguments) {
        return ScriptVariant(RestoreParametersFromFile(arguments[0].ToText(), BoardDCodes(),
                                                       CamSettings(), RememberedOptions()));
    });
}

} // namespace kv
