#include "app/shell/application_members.hpp"

#include "app/document/job_change.hpp"
#include "app/shell/undo_memory.hpp"
#include "automation/script_arguments.hpp"
#include "convert/merged_polygons.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/text/keywords.hpp"
#include "script/automation/dispatch_table.hpp"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace kv {

namespace {

using Arguments = std::span<const ScriptVariant>;

// Message levels -1 to 2 in order.
constexpr std::array<std::string_view, 4> kMessagesModes = {"Background", "Batch", "Interactive",
                                                            "Detailed"};

std::string MessagesModeText() {
    const int index = MessageLevel() + 1;
    return index >= 0 && index < static_cast<int>(kMessagesModes.size())
               ? std::string(kMessagesModes[static_cast<std::size_t>(index)])
               : std::string("?");
}

void SetMessagesModeText(const std::string& text) {
    const int index = FindKeywordByPrefix(text, kMessagesModes);
    if (index < 0) {
        ReportError(kErrScriptArguments, text);
        return;
    }
    const bool wasBackground = MessageLevel() < 0;
    SetMessageLevel(index - 1);
    const bool background = MessageLevel() < 0;
    // Drawing stays suspended for as long as a script runs in the background.
    if (background && !wasBackground) {
        SuspendViewDrawing(true);
    } else if (wasBackground && !background) {
        SuspendViewDrawing(false);
        RefreshLayerBars();
    }
    FileService().RecordMacroStatementCode(kMacroMessagesMode, {MessagesModeText()});
}

} // namespace

void BindApplicationMembers(DispatchTable& table) {
    table.BindMember(
        "MessagesMode",
        [](ScriptObjectFields&, Arguments) { return ScriptVariant(MessagesModeText()); },
        [](ScriptObjectFields&, Arguments arguments) {
            SetMessagesModeText(arguments.back().ToText());
            return ScriptVariant();
        });
    table.BindMember(
        "MaxUndo", [](ScriptObjectFields&, Arguments) { return ScriptVariant(GetMaxUndo()); },
        [](ScriptObjectFields&, Arguments arguments) {
            SetMaxUndo(arguments.back().ToDouble());
            return ScriptVariant();
        });
    table.BindMember("ReplaceSelectionWithOutlines", [](ScriptObjectFields&, Arguments arguments) {
        ReplaceSelectionWithOutlines(arguments[0].ToLong());
        return ScriptVariant();
    });
}

} // namespace kv
