/*
 * Gives the dispatch table functions that start, stop and query the program's macro. They keep no
 * state of their own: the macro, its state and the resume file name are in the shared recorder,
 * and runs go through the installed host. Starting a file stores it in the recorder and posts the
 * start, while a put of MacroFileExecuting acts at once.
 */
#include "script/ui/macro_members.hpp"

#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "macro/macro_recorder.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/ui/basic_host.hpp"

#include <filesystem>
#include <span>
#include <string>
#include <system_error>

namespace kv {

namespace {

bool MacroRunning() {
    return TheMacroRecorder().State() == MacroRecorderState::Running;
}

ScriptVariant StartMacroFileExecution(const std::string& path) {
    // With an error code the check does not throw: a path that cannot be examined counts as
    // missing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        ReportReadError(path);
        return ScriptVariant(false);
    }
    BasicHost* host = TheBasicHost();
    if (host == nullptr || MacroRunning()) {
        return ScriptVariant(false);
    }
    // Stored before the start is posted, because that start reads the macro from the recorder.
    TheMacroRecorder().SetMacroFile(path);
    host->PostStart();
    return ScriptVariant(true);
}

void SetMacroFileExecuting(bool run) {
    BasicHost* host = TheBasicHost();
    if (host == nullptr) {
        return;
    }
    if (run) {
        host->StartOrStopMacro(TheMacroRecorder(), true);
    } else if (MacroRunning()) {
        host->StartOrStopMacro(TheMacroRecorder(), false);
        SetStatusText("Macro aborted");
    }
}

} // namespace

void BindMacroMembers(DispatchTable& table) {
    table.BindMember("StartMacroFileExecution",
                     [](ScriptObjectFields&, DispatchArguments arguments) {
                         return StartMacroFileExecution(arguments[0].ToText());
                     });
    // The first function answers a get, the second a put, which returns Empty.
    table.BindMember(
        "MacroFileExecuting",
        [](ScriptObjectFields&, DispatchArguments) { return ScriptVariant(MacroRunning()); },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            SetMacroFileExecuting(arguments[0].ToBool());
            return ScriptVariant();
        });
    table.BindMember(
        "NameOfResumeFile",
        [](ScriptObjectFields&, DispatchArguments) {
            return ScriptVariant(TheMacroRecorder().nameOfResumeFile);
        },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            TheMacroRecorder().nameOfResumeFile = arguments[0].ToText();
            return ScriptVariant();
        });
}

} // namespace kv
