#include "app/document/report_members.hpp"

#include "app/document/board_layer_files.hpp"
#include "app/document/environment_export.hpp"
#include "board/reports/job_report.hpp"
#include "foundation/files/report_file.hpp"
#include "script/automation/dispatch_table.hpp"

#include <span>

namespace kv {

void BindReportMembers(DispatchTable& table) {
    using Arguments = std::span<const ScriptVariant>;
    table.BindMember(
        "ReportFileName",
        [](ScriptObjectFields&, Arguments) { return ScriptVariant(ReportFileName()); },
        [](ScriptObjectFields&, Arguments arguments) {
            SetReportFileName(arguments.back().ToText());
            return ScriptVariant();
        });
    table.BindMember("GenerateReportFile", [](ScriptObjectFields&, Arguments) {
        GenerateReportFile();
        return ScriptVariant();
    });
    table.BindMember("ExportBrisvelEnv", [](ScriptObjectFields&, Arguments arguments) {
        ExportEnvironmentFile(arguments[0].ToText(), arguments[1].ToLong());
        return ScriptVariant();
    });
    table.BindMember("SaveByLayer", [](ScriptObjectFields&, Arguments arguments) {
        BoardLayerBaseName() = BaseNameOf(arguments[0].ToText());
        return ScriptVariant(SaveByBoardLayer(BoardLayerBaseName()));
    });
    table.BindMember("SaveBoardLayer", [](ScriptObjectFields&, Arguments arguments) {
        return ScriptVariant(SaveBoardLayer(arguments[0].ToLong(), arguments[1].ToText()));
    });
}

} // namespace kv
