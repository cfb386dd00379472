/*
 * Binds the script's NetCompare call, converting the tolerance from script units and passing the
 * layers and options on as text for the current job.
 */
#include "netlist/compare/net_compare_members.hpp"

#include "automation/script_arguments.hpp"
#include "board/job.hpp"
#include "netlist/compare/net_compare_command.hpp"
#include "script/automation/dispatch_table.hpp"

#include <cstdint>
#include <optional>
#include <span>

namespace kv {

void BindNetCompareMembers(DispatchTable& table) {
    table.BindMember("NetCompare", [](ScriptObjectFields&,
                                      std::span<const ScriptVariant> arguments) {
        const std::optional<std::int32_t> tolerance = ConvertScriptLength(arguments[2].ToDouble());
        // A tolerance that cannot be converted returns -1, as a failed compare does, before either
        // text is parsed.
        if (!tolerance) {
            return ScriptVariant(std::int32_t{-1});
        }
        return ScriptVariant(NetCompareFromScript(CurrentJob(), arguments[0].ToText(),
                                                  arguments[1].ToText(), *tolerance));
    });
}

} // namespace kv
