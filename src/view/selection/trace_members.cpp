#include "view/selection/trace_members.hpp"

#include "board/job.hpp"
#include "script/automation/dispatch_table.hpp"
#include "view/selection/selection_automation.hpp"

namespace kv::view {

void BindTraceMembers(DispatchTable& table) {
    table.BindMember("BreakTraces", [](ScriptObjectFields&, DispatchArguments arguments) {
        BreakTraces(CurrentJob(), arguments[0].ToDouble(), arguments[1].ToDouble(),
                    arguments[2].ToDouble(), arguments[3].ToDouble());
        return ScriptVariant();
    });
}

} // namespace kv::view
