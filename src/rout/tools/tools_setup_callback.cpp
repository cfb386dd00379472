/*
 * Maps the tools-setup form's operation codes to functions working on the board's tool and D-code
 * tables, and turns their results into the text that goes back to the form. Arguments arrive as
 * one string, which is split and checked here for the selected transcoding and handed on whole for
 * the table text and the report name. Results that carry a message get a success or error prefix;
 * the table text, the report name and the transcoding counts are returned bare.
 */
#include "rout/tools/tools_setup_callback.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/job.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/files/report_file.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/error_tables.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/tokens.hpp"
#include "rout/tools/tool_numbering.hpp"
#include "rout/tools/tool_operations.hpp"
#include "rout/tools/tool_table_text.hpp"

#include <charconv>
#include <set>
#include <vector>

namespace kv {

namespace {

constexpr const char* kOk = "OK ";
constexpr const char* kError = "Error: ";

std::string Refusal(const std::string& reason) {
    return kError + reason;
}

// The whole trimmed field must be a decimal integer that fits 32 bits. For a text such as "12x"
// the answer is false although value has already become 12, so callers must not use it after a
// failure.
bool ParseNumber(const std::string& field, std::int32_t& value) {
    const std::string trimmed = TrimStdString(field);
    const char* end = trimmed.data() + trimmed.size();
    const auto [ptr, ec] = std::from_chars(trimmed.data(), end, value);
    return !trimmed.empty() && ec == std::errc() && ptr == end;
}

// The argument is the first new number followed by the tools to move, separated by bars.
// "10|3|5|7" moves tools 3, 5 and 7 with a start of 10 and a last number of 12.
std::string TranscodeSelected(const std::string& argument) {
    const std::vector<std::string> fields = SplitAtText(argument, "|");
    std::int32_t start = 0;
    if (fields.empty() || !ParseNumber(fields[0], start) || start == 0) {
        return Refusal("Arguments expected");
    }
    // A set drops repeated tools, so "10|3|3" counts one tool and last is 10.
    std::set<std::uint32_t> selected;
    for (std::size_t i = 1; i < fields.size(); ++i) {
        std::int32_t tool = 0;
        if (!ParseNumber(fields[i], tool) || !IsValidToolNumber(tool)) {
            return Refusal(FormatString("%s is not a valid tool number", TrimStdString(fields[i])));
        }
        selected.insert(static_cast<std::uint32_t>(tool));
    }
    // The last number serves only the message about a range in use; the transcoding itself gets
    // the start and the set.
    const int last = start + static_cast<int>(selected.size()) - 1;
    const SELECTED_TRANSCODE result =
        TranscodeSelectedTools(BoardTools(), BoardDCodes(), start, selected);
    switch (result.status) {
    case SelectedTranscode::kPastLastTool:
        return Refusal(FormatString("Not enough empty tool codes after %d", start));
    case SelectedTranscode::kTargetInUse:
        return Refusal(ErrorTableText(kErrorTable, kErrTranscodingRange, start, last, 255));
    case SelectedTranscode::kDone:
        break;
    }
    const std::string message = FormatString("%d tools transcoded", result.renumbered);
    SetStatusText(message);
    return kOk + message;
}

std::string DrillReport(const std::string& name, bool append) {
    // The name is stored before the report is written, because WriteDrillReport takes no name
    // itself. It stays stored when the writing fails.
    ReportFileName() = name;
    if (!WriteDrillReport(append)) {
        return Refusal(name.empty() ? ErrorTableText(kErrorTable, kErrReportNameBlank)
                                    : ErrorTableText(kErrorTable, kErrReportFileWrite, name));
    }
    return kOk;
}

} // namespace

std::string ToolsSetupCallback(int op, const std::string& argument) {
    switch (op) {
    case kToolsGetText:
        return GetToolTableText(BoardTools(), BoardDCodes());
    case kToolsSetText: {
        const TOOL_TEXT_RESULT result = SetToolTableFromText(BoardTools(), BoardDCodes(), argument);
        return (result.ok ? kOk : kError) + result.message;
    }
    case kToolsTranscodeSelected:
        return TranscodeSelected(argument);
    case kToolsReportAppend:
    case kToolsReportOverwrite:
        return DrillReport(argument, op == kToolsReportAppend);
    case kToolsReportName:
        return ReportFileName();
    case kToolsMerge: {
        // The merge happens while the message is being formatted, so this expression must run
        // exactly once.
        const std::string message =
            FormatString("%d tools merged", MergeTools(BoardTools(), BoardDCodes()));
        SetStatusText(message);
        return kOk + message;
    }
    default:
        break;
    }
    // The offset turns the codes 2 to 5 into the orders 0 to 3; code 4, for example, asks for
    // order 2.
    if (op >= kToolsTranscodeAscending && op <= kToolsTranscodeLast) {
        return FormatString("%d", TranscodeAllTools(BoardTools(), BoardDCodes(),
                                                    op - kToolsTranscodeAscending, true));
    }
    return Refusal(FormatString("Unknown op code: %d", op));
}

} // namespace kv
