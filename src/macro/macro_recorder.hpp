#pragma once

#include "foundation/files/macro_statement_codes.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kv {

enum class MacroRecorderState : std::uint32_t {
    Idle = 0,
    Recording = 1,
    Paused = 2,
    // A macro waits to run: the recorded program, or the file of macroName.
    Kept = 3,
    Running = 4,
};

inline constexpr std::string_view kRecordedMacroName = "*Recorded";
inline constexpr std::string_view kMacroObjectName = "CAM";
inline constexpr std::string_view kMacroProgId = "Kelvarine.Tool";

// Called with 1 when a macro run starts and 0 otherwise, on every state
// change; the main frame installs it to show the run in its prompt.
using MacroRunNotification = void (*)(int running);

// The macro recorder: while recording, each command's statement is appended
// to text; Done wraps the statements into a program the BASIC host runs.
class CMacroRecorder {
public:
    // The BASIC variable of the automation object in the statements.
    std::string objectName;
    // The macro the script toolbar keeps while it runs a button's script.
    std::string pendingScriptPath;
    // The statements while recording or paused; the program once kept; empty
    // when the kept macro is a file.
    std::string text;
    // kRecordedMacroName, or the path of the ".bas" file that waits to run.
    std::string macroName;
    // The BASIC host's own working texts.
    std::string runText;
    std::string nameOfResumeFile;
    MacroRunNotification runNotification = nullptr;

    MacroRecorderState State() const { return state_; }
    bool IsRecording() const { return state_ == MacroRecorderState::Recording; }
    void SetState(MacroRecorderState state);

    // Idle; text and macro name emptied.
    void Reset();
    // Record (from any state but recording and paused) or Done.
    void ToggleRecording(std::string_view object, std::string_view progId);
    // Recording and paused swap; other states stay.
    void TogglePause();
    // Keeps a macro file to run.
    void SetMacroFile(std::string_view path);
    // Keeps the pending script path again when there is one.
    void QueueMacroFile();

    // Recording becomes idle without notice; answers the state found, which
    // RestoreRecording puts back.
    MacroRecorderState SuspendRecording();
    void RestoreRecording(MacroRecorderState saved) { state_ = saved; }

private:
    MacroRecorderState state_ = MacroRecorderState::Idle;
};

// The program's one recorder. UI thread only.
CMacroRecorder& TheMacroRecorder();

// Appends the statements of an action code while recording; one state test
// otherwise. Codes outside 0..295 and the empty codes write nothing. A
// statement is built whole before it is appended: when building throws (an
// argument that does not fit the code's row, for one), that statement is
// dropped, the recording kept and the exception passed on.
void RecordMacroStatement(MacroStatementCode code, std::span<const MacroArgument> arguments);

// True for "*Recorded" in any letter case; false for null.
bool IsRecordedMacroName(const char* name);

} // namespace kv
