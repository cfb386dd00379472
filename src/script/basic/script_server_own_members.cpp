/*
 * Fills a dispatch table with pairs of getter and setter lambdas. The two number members reach
 * values held outside the object through plain functions and ignore the object they are given,
 * while the rest read and write fields of the object the call is made on. Setters answer with an
 * empty value.
 */
#include "script/basic/script_server_own_members.hpp"

#include "foundation/reporting/reporting_state.hpp"

#include <cstdint>
#include <span>

namespace kv {

namespace {

// The put's value comes last, after any index.
const ScriptVariant& PutValue(DispatchArguments arguments) {
    // The list must not be empty: back() has no defined result without an element.
    return arguments.back();
}

// The lambdas capture the function pointers by value, so they stay valid after this call returns.
void BindClearingNumber(DispatchTable& table, std::string_view name, int (*get)(),
                        void (*set)(int)) {
    table.BindMember(
        name,
        [get](ScriptObjectFields&, DispatchArguments) {
            return ScriptVariant(std::int32_t{get()});
        },
        [set](ScriptObjectFields&, DispatchArguments arguments) {
            // A put of 5 succeeds without touching the number; a put of 0 reaches set.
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
        [](ScriptObjectFields& object, DispatchArguments) {
            return ScriptVariant(object.lastItemCount);
        },
        [](ScriptObjectFields& object, DispatchArguments arguments) {
            // The conversion runs before the assignment, so one that throws leaves the old count
            // in place.
            object.lastItemCount = PutValue(arguments).ToLong();
            return ScriptVariant();
        });
    table.BindMember(
        "CSVSeparator",
        [](ScriptObjectFields& object, DispatchArguments) {
            return ScriptVariant(object.csvSeparator);
        },
        [](ScriptObjectFields& object, DispatchArguments arguments) {
            object.csvSeparator = PutValue(arguments).ToText();
            return ScriptVariant();
        });
    table.BindMember(
        "PolaritySeparateAfterImport",
        [](ScriptObjectFields& object, DispatchArguments) {
            return ScriptVariant(object.polaritySeparateAfterImport);
        },
        [](ScriptObjectFields& object, DispatchArguments arguments) {
            object.polaritySeparateAfterImport = PutValue(arguments).ToBool();
            return ScriptVariant();
        });
}

} // namespace kv
