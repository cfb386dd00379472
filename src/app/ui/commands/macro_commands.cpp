/*
 * Connects the macro commands to one shared recorder, whose state decides which of them are
 * enabled. Recording, pausing and unloading act on the recorder directly, while starting, stopping
 * and resuming go through the BASIC host and do nothing when there is none. Loading a file gives
 * the recorder a macro to keep, which the Run command can then start.
 */
#include "app/ui/commands/macro_commands.hpp"

#include "app/document/macro_files.hpp"
#include "app/document/recent_files.hpp"
#include "app/menus/command_ids.hpp"
#include "app/shell/app_messages.hpp"
#include "app/shell/companion_programs.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/dialogs/macro_load_dialog.hpp"
#include "foundation/reporting/messages.hpp"
#include "macro/macro_recorder.hpp"
#include "script/basic/script_server.hpp"
#include "script/ui/basic_host.hpp"

#include <cstddef>
#include <string>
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

// Without a host there is no editor to be visible, so that counts as hidden and leaves recording
// and loading available.
bool EditorHidden() {
    const BasicHost* host = TheBasicHost();
    return host == nullptr || !host->IsEditorVisible();
}

// Recording ends first; the editor then shows the kept macro.
void ShowEditor() {
    // The toggle would start a recording if none were in progress, hence the test; a paused
    // recording is ended too.
    if (RecordingOrPaused()) {
        TheMacroRecorder().ToggleRecording(kMacroObjectName, kMacroProgId);
    }
    if (BasicHost* host = TheBasicHost()) {
        host->ShowEditor(TheMacroRecorder());
    }
}

// The index is checked against the list again at run time, so an entry that has gone is ignored.
void RunRecentMacro(std::size_t index) {
    if (index >= RecentMacros().Entries().size()) {
        return;
    }
    // Kept as a copy, so changes to the recent list during loading cannot affect the path in use.
    const std::string path = RecentMacros().Entries()[index];
    if (LoadMacroFile(path)) {
        StartOrStop(true);
    }
}

void Resume() {
    if (BasicHost* host = TheBasicHost()) {
        host->ResumeMacro(TheMacroRecorder());
    }
}

void AddLoadCommands(CommandTable& commands, QWidget* parent) {
    // Loading keeps a new macro, which would take a running one's state.
    const auto mayLoad = [] { return NotRunning() && EditorHidden(); };
    commands.SetHooks(kCmdMacroLoad, {[parent] { LoadMacroDialog(parent); }, mayLoad, {}});
    commands.SetHooks(kCmdMacroLoadAndRun, {[parent] {
                                                // Goes on through the Run command, which is enabled
                                                // only for a kept macro, instead of starting the
                                                // macro from here. A cancelled or failed load posts
                                                // nothing.
                                                if (LoadMacroDialog(parent)) {
                                                    PostCommandToMainFrame(kCmdMacroRun);
                                                }
                                            },
                                            mayLoad,
                                            {}});
    // The command ids run in step with the list: index 2 belongs to kCmdRecentMacroFirst + 2 and
    // is enabled once the list holds at least three macros. The index is captured by value, as the
    // loop variable changes.
    for (std::size_t i = 0; i < RecentFileList::kSize; ++i) {
        commands.SetHooks(
            kCmdRecentMacroFirst + static_cast<int>(i),
            {[i] { RunRecentMacro(i); }, [i] { return i < RecentMacros().Entries().size(); }, {}});
    }
}

} // namespace

void AddMacroCommands(CommandTable& commands, QWidget* parent) {
    // One command both starts and ends a recording. It stays checked during a pause, because the
    // recording is still open then, and it is disabled while a macro runs or the editor is
    // visible.
    commands.SetHooks(kCmdMacroRecord,
                      {[] { TheMacroRecorder().ToggleRecording(kMacroObjectName, kMacroProgId); },
                       [] { return NotRunning() && EditorHidden(); }, RecordingOrPaused});
    commands.SetHooks(kCmdMacroEditor, {ShowEditor, {}, {}});
    // Enabled in both the recording and the paused state, so the same command can lift the pause;
    // the check shows only the paused one.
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
    // An empty resume file name means there is nothing to pick up, so the command needs a name as
    // well as a recorder that is not running.
    commands.SetHooks(
        kCmdMacroResume,
        {Resume, [] { return NotRunning() && !TheMacroRecorder().nameOfResumeFile.empty(); }, {}});
    // Limited to the kept state, so the reset cannot hit a macro that is running or being
    // recorded.
    commands.SetHooks(kCmdMacroUnload, {[] {
                                            ClearStatusText();
                                            TheMacroRecorder().Reset();
                                        },
                                        [] { return InState(MacroRecorderState::Kept); },
                                        {}});
    // The process id tells the script side which running program has finished; the command is
    // enabled while a script server is live.
    commands.SetHooks(kCmdMacroDone,
                      {[] { FireOnDone(static_cast<int>(getpid())); }, AnyScriptServerLive, {}});
    commands.SetHooks(kCmdMacroLibrary,
                      {[] { LaunchCompanionProgramAlone(kScriptLibraryProgram); }, {}, {}});
    AddLoadCommands(commands, parent);
}

} // namespace kv
