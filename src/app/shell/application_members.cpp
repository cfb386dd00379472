/*
 * Gives scripts access to facts and settings of the running program. Binding only stores small
 * handlers in the table it is given; the work happens later, when a script uses a member, so each
 * handler asks for the current state at that moment. Members bound with one handler take calls or
 * reads; the two bound with a pair use the first handler for reading and the second for assigning.
 * The handlers keep no state and pass values on to the shell, the frame and the reporting code.
 */
#include "app/shell/application_members.hpp"

#include "app/frame/messages_mode.hpp"
#include "app/shell/app_identity.hpp"
#include "app/shell/undo_memory.hpp"
#include "automation/script_arguments.hpp"
#include "convert/merged_polygons.hpp"
#include "foundation/files/program_folders.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "script/automation/dispatch_table.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <unistd.h>

namespace kv {

namespace {

// An unknown keyword is reported together with the text the script gave, and the message level
// stays as it was. The zero in mode is a placeholder that never reaches SetMessagesMode, because a
// failed lookup returns first.
void SetMessagesModeText(const std::string& text) {
    int mode = 0;
    if (!FindMessagesMode(text, mode)) {
        ReportError(kErrScriptArguments, text);
        return;
    }
    SetMessagesMode(mode);
}

// Who runs: the version, the executable, the product and the process.
void BindIdentityMembers(DispatchTable& table) {
    // The version, path and product handlers look their value up when asked, not when bound, and
    // ignore their arguments.
    table.BindMember("Version", [](ScriptObjectFields&, DispatchArguments) {
        return ScriptVariant(GetModuleFileVersion());
    });
    table.BindMember("ExePathName", [](ScriptObjectFields&, DispatchArguments) {
        return ScriptVariant(GetModuleFilePath());
    });
    table.BindMember("GetProductInfo", [](ScriptObjectFields&, DispatchArguments) {
        return ScriptVariant(FormatProductVersion(RunningAppIdentity()));
    });
    table.BindMember("GetProcessID", [](ScriptObjectFields&, DispatchArguments) {
        return ScriptVariant(static_cast<std::int32_t>(getpid()));
    });
    // Minimised keeping the placement, which a later call restores.
    table.BindMember("Minimize", [](ScriptObjectFields&, DispatchArguments arguments) {
        // Any nonzero argument becomes true, so a script may pass 1 or -1 alike.
        SaveOrRestoreMainPlacement(arguments[0].ToLong() != 0, false);
        return ScriptVariant();
    });
}

} // namespace

void BindApplicationMembers(DispatchTable& table) {
    BindIdentityMembers(table);
    // Reading turns the numeric level into its keyword, and assigning turns a keyword into the
    // level, so scripts never see the number.
    table.BindMember(
        "MessagesMode",
        [](ScriptObjectFields&, DispatchArguments) {
            return ScriptVariant(MessagesModeName(MessageLevel()));
        },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            // The assigned value is the last argument, hence back() and not a fixed index.
            SetMessagesModeText(arguments.back().ToText());
            return ScriptVariant();
        });
    table.BindMember(
        "MaxUndo",
        [](ScriptObjectFields&, DispatchArguments) { return ScriptVariant(GetMaxUndo()); },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            // Passed on as a double without rounding or a range check here; any limits are up to
            // SetMaxUndo.
            SetMaxUndo(arguments.back().ToDouble());
            return ScriptVariant();
        });
    table.BindMember("ReplaceSelectionWithOutlines",
                     [](ScriptObjectFields&, DispatchArguments arguments) {
                         ReplaceSelectionWithOutlines(arguments[0].ToLong());
                         return ScriptVariant();
                     });
}

} // namespace kv
