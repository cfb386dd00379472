#include "checks/script/drc_members.hpp"

#include "board/job.hpp"
#include "checks/drc/drc_errors_file.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_object_fields.hpp"

namespace kv {

void BindDrcMembers(DispatchTable& table) {
    table.BindMember("DRCErrorsFile", [](ScriptObjectFields&, DispatchArguments arguments) {
        return ScriptVariant(
            DRCErrorsFile(CurrentJob(), arguments[0].ToLong(), arguments[1].ToText()));
    });
}

} // namespace kv
