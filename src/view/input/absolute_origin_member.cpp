/*
 * Gives scripts access to the origin move: two numbers are converted to a board point, which goes
 * to the shared function in Automation mode, so the move can be undone but shows no message box.
 */
#include "view/input/absolute_origin_member.hpp"

#include "automation/script_coordinates.hpp"
#include "script/automation/dispatch_table.hpp"
#include "view/input/absolute_origin.hpp"
#include "view/navigation/view_state.hpp"

#include <span>

namespace kv::view {

void BindAbsoluteOriginMember(DispatchTable& table) {
    table.BindMember("SetAbsoluteOrigin", [](ScriptObjectFields&,
                                             std::span<const ScriptVariant> arguments) {
        if (const auto point = UserXYToPoint(arguments[0].ToDouble(), arguments[1].ToDouble())) {
            SetAbsoluteOrigin(TheView(), *point, OriginMode::Automation);
        }
        // The script gets the same empty value whether the origin moved or not.
        return ScriptVariant();
    });
}

} // namespace kv::view
