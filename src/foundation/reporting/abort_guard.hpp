#pragma once

#include "foundation/reporting/error_codes.hpp"

#include <functional>

namespace kv {

// Deep engine code stops a failed operation by throwing one of these to the
// guard that the operation's starter set. Neither derives from std::exception,
// so no ordinary handler swallows them on the way.
struct ErrorGuardAbort {
    int code;
};
// The same for the guard of the per-layer loop and the job writer.
struct LoopGuardAbort {
    int code;
};

// A nonzero code ends the operation at the error guard; 0 returns 0.
[[noreturn]] void AbortWithCode(int code);
inline int AbortOnError(int code) {
    if (code != 0) {
        AbortWithCode(code);
    }
    return 0;
}
[[noreturn]] void AbortOperation();
// When the user asked to stop: "Aborted", then AbortOperation. Else false.
bool AbortIfCancelled();

// True once for each abort request, abort key press or Cancel of the current
// progress dialog.
bool PollUserAbort();
// PollUserAbort that throws USER_CANCEL_EXCEPTION instead of answering true.
void CheckUserAbort();
// When the user asked to stop: "Aborted" and true.
bool UserAborted();
// When the user asked to stop: "Aborted", then USER_CANCEL_EXCEPTION. Else false.
bool ThrowIfUserAborted();
void RequestUserAbort();
void ClearUserAbort();

// Runs the function under an error guard: the working text, cleared error
// state and counters first; an abort's code is reported once; the working text
// is cleared in every case.
void RunWithLongJumpGuard(const std::function<void(int)>& function, bool clearLayer, int argument);
// The preamble of a layer operation without a guard.
void BeginLayerOperation();
// Number of error guards live on the stack.
int LiveErrorGuards();

void SetLayerLoopOption(int flag);
bool LayerLoopOption();

} // namespace kv
