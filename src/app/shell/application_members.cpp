#include "app/shell/application_members.hpp"

#include "app/frame/messages_mode.hpp"
#include "app/shell/undo_memory.hpp"
#include "automation/script_arguments.hpp"
#include "convert/merged_polygons.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "script/automation/dispatch_table.hpp"

#include <span>
#include <string>

namespace kv {

namespace {

using Arguments = std::span<const ScriptVariant>;

void SetMessagesModeText(const std::string& text) {
    int mode = 0;
    if (!FindMessagesMode(text, mode)) {
        ReportError(kErrScriptArguments, text);
        return;
    }
    SetMessagesMode(mode);
}

} // namespace

void BindApplicationMembers(DispatchTable& table) {
    table.BindMember(
        "MessagesMode",
        [](ScriptObjectFields&, Arguments) {
            return ScriptVariant(MessagesModeName(MessageLevel()));
        },
        [](ScriptObjectFields&, Arguments arguments) {
            SetMessagesModeText(arguments.back().ToText());
            return ScriptVariant();
        });
    table.BindMember(
        "MaxUndo", [](ScriptObjectFields&, Arguments) { return ScriptVariant(GetMaxUndo()); },
        [](ScriptObjectFields&, Arguments arguments) {
            SetMaxUndo(arguments.back().ToDouble());
            return ScriptVariant();
        });
    table.BindMember("ReplaceSelectionWithOutlines", [](ScriptObjectFields&, Arguments arguments) {
        ReplaceSelectionWithOutlines(arguments[0].ToLong());
        return ScriptVariant();
    });
}

} // namespace kv
