/*
 * Passes the file services' macro calls on to the one recorder; its state crosses that interface
 * as an int, so RestoreMacroRecording must be given what SuspendMacroRecording returned.
 */
#include "macro/macro_file_services.hpp"

#include "macro/macro_recorder.hpp"

namespace kv {

void MacroFileServices::RecordMacroStatementCode(MacroStatementCode code,
                                                 std::span<const MacroArgument> arguments) {
    RecordMacroStatement(code, arguments);
}

int MacroFileServices::SuspendMacroRecording() {
    return static_cast<int>(TheMacroRecorder().SuspendRecording());
}

void MacroFileServices::RestoreMacroRecording(int saved) {
    TheMacroRecorder().RestoreRecording(static_cast<MacroRecorderState>(saved));
}

} // namespace kv
