#pragma once

#include <string>

namespace kv {

// The tools-setup form's operation codes.
enum ToolsSetupOp : int {
    kToolsGetText = 0,
    kToolsSetText = 1,
    kToolsTranscodeAscending = 2, // 2..5: the orders of TranscodeAllTools
    kToolsTranscodeLast = 5,
    kToolsTranscodeSelected = 6,
    kToolsReportAppend = 7,
    kToolsReportOverwrite = 8,
    kToolsReportName = 9,
    kToolsMerge = 10,
};

// Answers the tools-setup form on the current job's tool table: a text for
// codes 0 and 9, the count for 2..5, "OK " and the message or "Error: " and
// the reason for the others. Every tool number the form sends is checked
// against 1..255.
std::string ToolsSetupCallback(int op, const std::string& argument);

} // namespace kv
