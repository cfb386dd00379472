/*
 * Adds a script member that hands its first argument, turned to text, to SaveJobFileAll with the
 * current job and returns the result as a variant.
 */
#include "job/file/job_data_member.hpp"

#include "board/job.hpp"
#include "job/file/job_commands.hpp"
#include "script/automation/dispatch_table.hpp"

#include <span>

namespace kv {

void BindJobDataMember(DispatchTable& table) {
    table.BindMember("SaveJobData",
                     [](ScriptObjectFields&, std::span<const ScriptVariant> arguments) {
                         return ScriptVariant(SaveJobFileAll(CurrentJob(), arguments[0].ToText()));
                     });
}

} // namespace kv
