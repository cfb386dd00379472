/*
 * Builds the shared member table on the first call, which C++ does once even with concurrent
 * callers, and gives it a callback that passes errors to ReportError.
 */
#include "script/automation/script_server_table.hpp"

#include "foundation/reporting/errors.hpp"
#include "script/automation/script_server_members.hpp"

#include <string>

namespace kv {

DispatchTable& ScriptServerTable() {
    static DispatchTable table(ScriptServerMembers(), [](int number, const std::string& text) {
        ReportError(number, text);
    });
    return table;
}

} // namespace kv
