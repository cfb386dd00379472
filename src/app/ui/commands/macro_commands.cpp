#include "app/ui/commands/macro_commands.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "foundation/reporting/messages.hpp"
#include "macro/macro_recorder.hpp"
#include "script/basic/script_server.hpp"
#include "script/ui/basic_host.hpp"

#include <unistd.h>

namespace kv {

namespace {

bool RecordingOrPaused() {
    const MacroRecorderState state = TheMacroRecorder().State();
    return state == MacroRecorderState::Recording || state == MacroRecorderState::Paused;
}

bool NotRunning() {
    return TheMacroRecorder().State() != MacroRecorderState::Running;
}

bool InState(MacroRecorderState state) {
    return TheMacroRecorder().State() == state;
}

void StartOrStop(bool start) {
    if (BasicHost* host = TheBasicHost()) {
        host->StartOrStopMacro(TheMacroRecorder(), start);
    }
}

} // namespace

void AddMacroCommands(CommandTable& commands) {
    commands.SetHooks(kCmdMacroRecord,
                      {[] { TheMacroRecorder().ToggleRecording(kMacroObjectName, kMacroProgId); },
                       NotRunning, RecordingOrPaused});
    commands.SetHooks(kCmdMacroPause,
                      {[] { TheMacroRecorder().TogglePause(); }, RecordingOrPaused,
                       [] { return TheMacroRecorder().State() == MacroRecorderState::Paused; }});
    commands.SetHooks(
        kCmdMacroRun,
        {[] { StartOrStop(true); }, [] { return InState(MacroRecorderState::Kept); }, {}});
    commands.SetHooks(kCmdMacroStop, {[] {
                                          StartOrStop(false);
                                          SetStatusText("Macro aborted");
                                      },
                                      [] { return InState(MacroRecorderState::Running); },
                                      {}});
    commands.SetHooks(kCmdMacroUnload, {[] {
                                            ClearStatusText();
                                            TheMacroRecorder().Reset();
                                        },
                                        [] { return InState(MacroRecorderState::Kept); },
                                        {}});
    commands.SetHooks(kCmdMacroDone,
                      {[] { FireOnDone(static_cast<int>(getpid())); }, AnyScriptServerLive, {}});
}

} // namespace kv
