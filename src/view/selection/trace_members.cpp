/*
 * Gives scripts chain selection, contiguous selection and trace breaking by binding member names
 * to small handlers. The handlers read their arguments by position and look up the current job
 * when they are called, not when they are bound.
 */
#include "view/selection/trace_members.hpp"

#include "board/job.hpp"
#include "script/automation/dispatch_table.hpp"
#include "view/selection/selection_automation.hpp"

#include <string>

namespace kv::view {

namespace {

// A script's mode number: above 0 adds, below 0 removes, 0 replaces.
int ModeOf(double mode) {
    // Keeps only the sign, so 0.5 becomes 1 and -3 becomes -1.
    return mode > 0 ? 1 : (mode < 0 ? -1 : 0);
}

} // namespace

void BindTraceMembers(DispatchTable& table) {
    // Shared by both chain members and captured by value, so the bound handlers do not depend on
    // this function's locals. SelectChain drops the result that SelectChainEx returns.
    const auto chain = [](DispatchArguments arguments) {
        return ChainSelect(CurrentJob(), ModeOf(arguments[0].ToDouble()),
                           arguments[1].ToLong() != 0);
    };
    table.BindMember("SelectChain", [chain](ScriptObjectFields&, DispatchArguments arguments) {
        chain(arguments);
        return ScriptVariant();
    });
    table.BindMember("SelectChainEx", [chain](ScriptObjectFields&, DispatchArguments arguments) {
        return ScriptVariant(chain(arguments));
    });
    table.BindMember("SelectTouching", [](ScriptObjectFields&, DispatchArguments) {
        SelectContiguous(CurrentJob(), 0);
        return ScriptVariant();
    });
    table.BindMember("BreakTraces", [](ScriptObjectFields&, DispatchArguments arguments) {
        BreakTraces(CurrentJob(), arguments[0].ToDouble(), arguments[1].ToDouble(),
                    arguments[2].ToDouble(), arguments[3].ToDouble());
        return ScriptVariant();
    });
}

} // namespace kv::view
