#include "app/ui/commands/macro_commands.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "macro/macro_recorder.hpp"

namespace kv {

namespace {

bool RecordingOrPaused() {
    const MacroRecorderState state = TheMacroRecorder().State();
    return state == MacroRecorderState::Recording || state == MacroRecorderState::Paused;
}

bool NotRunning() {
    return TheMacroRecorder().State() != MacroRecorderState::Running;
}

} // namespace

void AddMacroCommands(CommandTable& commands) {
    commands.SetHooks(kCmdMacroRecord,
                      {[] { TheMacroRecorder().ToggleRecording(kMacroObjectName, kMacroProgId); },
                       NotRunning, RecordingOrPaused});
    commands.SetHooks(kCmdMacroPause,
                      {[] { TheMacroRecorder().TogglePause(); }, RecordingOrPaused,
                       [] { return TheMacroRecorder().State() == MacroRecorderState::Paused; }});
}

} // namespace kv
