#include "script/basic/script_server_own_members.hpp"

#include "foundation/reporting/reporting_state.hpp"

#include <cstdint>
#include <span>

namespace kv {

namespace {

using Arguments = std::span<const ScriptVariant>;

// The put's value comes last, after any index.
const ScriptVariant& PutValue(Arguments arguments) {
    return arguments.back();
}

void BindClearingNumber(DispatchTable& table, std::string_view name, int (*get)(),
                        void (*set)(int)) {
    table.BindMember(
        name, [get](ScriptObjectFields&, Arguments) { return ScriptVariant(std::int32_t{get()}); },
        [set](ScriptObjectFields&, Arguments arguments) {
            if (PutValue(arguments).ToLong() == 0) {
                set(0);
            }
            return ScriptVariant();
        });
}

} // namespace

void BindScriptServerOwnMembers(DispatchTable& table) {
    BindClearingNumber(table, "LastErrorNumber", &LastErrorNumber, &SetLastErrorNumber);
    BindClearingNumber(table, "LastWarningNumber", &LastWarningNumber, &SetLastWarningNumber);
    table.BindMember(
        "LastItemCount",
        [](ScriptObjectFields& object, Arguments) { return ScriptVariant(object.lastItemCount); },
        [](ScriptObjectFields& object, Arguments arguments) {
            object.lastItemCount = PutValue(arguments).ToLong();
            return ScriptVariant();
        });
    table.BindMember(
        "CSVSeparator",
        [](ScriptObjectFields& object, Arguments) { return ScriptVariant(object.csvSeparator); },
        [](ScriptObjectFields& object, Arguments arguments) {
            object.csvSeparator = PutValue(arguments).ToText();
            return ScriptVariant();
        });
    table.BindMember(
        "PolaritySeparateAfterImport",
        [](ScriptObjectFields& object, Arguments) {
            return ScriptVariant(object.polaritySeparateAfterImport);
        },
        [](ScriptObjectFields& object, Arguments arguments) {
            object.polaritySeparateAfterImport = PutValue(arguments).ToBool();
            return ScriptVariant();
        });
}

} // namespace kv
