/*
 * Takes a recording from its first statement to a kept program. ToggleRecording empties the
 * recorder and starts it, RecordMacroStatement appends what WriteMacroStatements builds, and the
 * next ToggleRecording wraps the text in Sub Main and keeps it. State changes go through SetState,
 * which calls the notification, except in the suspend and restore pair, which sets the state
 * silently.
 */
#include "macro/macro_recorder.hpp"

#include "board/job.hpp"
#include "foundation/text/keywords.hpp"
#include "generate/tool_layers.hpp"
#include "job/settings/cam_settings.hpp"
#include "macro/macro_statement_writer.hpp"
#include "view/navigation/view_state.hpp"

namespace kv {

void CMacroRecorder::SetState(MacroRecorderState state) {
    state_ = state;
    if (runNotification != nullptr) {
        runNotification(state == MacroRecorderState::Running ? 1 : 0);
    }
}

MacroRecorderState CMacroRecorder::SuspendRecording() {
    const MacroRecorderState found = state_;
    if (found == MacroRecorderState::Recording) {
        // A paused, kept or running recorder is left alone, since IsRecording is already false for
        // it.
        state_ = MacroRecorderState::Idle;
    }
    return found;
}

void CMacroRecorder::Reset() {
    text.clear();
    macroName.clear();
    SetState(MacroRecorderState::Idle);
}

// object must be the same in both calls: the first call's goes into each statement, the second
// call's into the Dim line.
void CMacroRecorder::ToggleRecording(std::string_view object, std::string_view progId) {
    if (state_ != MacroRecorderState::Recording && state_ != MacroRecorderState::Paused) {
        Reset();
        objectName = object;
        SetState(MacroRecorderState::Recording);
        return;
    }
    std::string program = "Option Explicit\r\nSub Main\r\n\tDim ";
    program += object;
    program += " As New ";
    program += progId;
    program += "\r\n";
    // The statements bring their own tabs and line ends, so they fit here as they stand.
    program += text;
    program += "End Sub\r\n";
    text = std::move(program);
    macroName = kRecordedMacroName;
    SetState(MacroRecorderState::Kept);
}

void CMacroRecorder::TogglePause() {
    if (state_ == MacroRecorderState::Recording) {
        SetState(MacroRecorderState::Paused);
    } else if (state_ == MacroRecorderState::Paused) {
        SetState(MacroRecorderState::Recording);
    }
}

// path must not view macroName, which Reset empties before the path is copied.
void CMacroRecorder::SetMacroFile(std::string_view path) {
    Reset();
    macroName = path;
    SetState(MacroRecorderState::Kept);
}

void CMacroRecorder::QueueMacroFile() {
    if (!pendingScriptPath.empty()) {
        SetMacroFile(std::string(pendingScriptPath));
    }
}

CMacroRecorder& TheMacroRecorder() {
    static CMacroRecorder recorder;
    return recorder;
}

void RecordMacroStatement(MacroStatementCode code, std::span<const MacroArgument> arguments) {
    CMacroRecorder& recorder = TheMacroRecorder();
    if (!recorder.IsRecording()) {
        return;
    }
    const MacroSources sources{CurrentJob(), CamSettings(), view::TheView(),
                               static_cast<int>(ToolsDestinationLayer())};
    recorder.text += WriteMacroStatements(code, arguments, recorder.objectName, sources);
}

bool IsRecordedMacroName(const char* name) {
    if (name == nullptr) {
        return false;
    }
    return EqualNoCase(name, kRecordedMacroName);
}

} // namespace kv
