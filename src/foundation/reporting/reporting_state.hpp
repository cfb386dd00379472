#pragma once

#include "foundation/reporting/error_codes.hpp"

#include <string>

namespace kv {

// The global reporting state. Everything here belongs to the user-interface
// thread; automation reads and sets it through these accessors.

// -1 "Background", 0 "Batch", 1 "Interactive", 2 "Detailed". Below 1 nothing is
// shown in a box: texts go to the status bar and questions take their default.
signed char MessageLevel();
void SetMessageLevel(int level);
bool MessagesShown();

// The first error code since it was last cleared; -1 after an abort.
int LastErrorNumber();
void SetLastErrorNumber(int code);

// The error code of the last ContinueAfterError question, or 10000 + the
// warning code of the last warning.
int LastWarningNumber();
void SetLastWarningNumber(int code);

// The complete text of the last error shown.
const std::string& LastErrorText();
void SetLastErrorText(std::string text);

// Caption of every message box.
const std::string& ApplicationTitle();
void SetApplicationTitle(std::string title);

// Asserts in debug builds that the caller runs on the UI thread: the thread
// that ran static initialisation, which is the program's main thread.
void AssertUiThread();
bool IsUiThread();

} // namespace kv
