/*
 * Exposes the report and per-layer saving functions to scripts by binding named handlers in a
 * dispatch table. The handlers convert their script arguments to text or numbers, call the
 * matching function and wrap its result, or return an empty variant where there is nothing to give
 * back.
 */
#include "app/document/report_members.hpp"

#include "app/document/board_layer_files.hpp"
#include "app/document/environment_export.hpp"
#include "board/reports/job_report.hpp"
#include "foundation/files/report_file.hpp"
#include "script/automation/dispatch_table.hpp"

#include <span>

namespace kv {

void BindReportMembers(DispatchTable& table) {
    table.BindMember(
        "ReportFileName",
        [](ScriptObjectFields&, DispatchArguments) { return ScriptVariant(ReportFileName()); },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            // The setter takes the new value from the last argument of the call.
            SetReportFileName(arguments.back().ToText());
            return ScriptVariant();
        });
    table.BindMember("GenerateReportFile", [](ScriptObjectFields&, DispatchArguments) {
        GenerateReportFile();
        return ScriptVariant();
    });
    table.BindMember("ExportBrisvelEnv", [](ScriptObjectFields&, DispatchArguments arguments) {
        ExportEnvironmentFile(arguments[0].ToText(), arguments[1].ToLong());
        return ScriptVariant();
    });
    table.BindMember("SaveByLayer", [](ScriptObjectFields&, DispatchArguments arguments) {
        // The base name is stored in shared state before the save is called with it, so it stays
        // set afterwards, whatever the save returns.
        BoardLayerBaseName() = BaseNameOf(arguments[0].ToText());
        return ScriptVariant(SaveByBoardLayer(BoardLayerBaseName()));
    });
    table.BindMember("SaveBoardLayer", [](ScriptObjectFields&, DispatchArguments arguments) {
        return ScriptVariant(SaveBoardLayer(arguments[0].ToLong(), arguments[1].ToText()));
    });
}

} // namespace kv
