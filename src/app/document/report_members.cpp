#include "app/document/report_members.hpp"

#include "app/document/board_layer_files.hpp"
#include "app/document/environment_export.hpp"
#include "board/reports/job_report.hpp"
#include "foundation/files/report_file.hpp"
#include "script/automation/dispatch_table.hpp"

#include <span>

namespace kv {

void BindReportMembers(DispatchTable& table) {
    using MemberArguments = std::span<const ScriptVariant>;
    table.BindMember(
        "ReportFileName",
        [](ScriptObjectFields&, MemberArguments) { return ScriptVariant(ReportFileName()); },
        [](ScriptObjectFields&, MemberArguments arguments) {
            SetReportFileName(arguments.back().ToText());
            return ScriptVariant();
        });
    table.BindMember("GenerateReportFile", [](ScriptObjectFields&, MemberArguments) {
        GenerateReportFile();
        return ScriptVariant();
    });
    table.BindMember("ExportBrisvelEnv", [](ScriptObjectFields&, MemberArguments arguments) {
        ExportEnvironmentFile(arguments[0].ToText(), arguments[1].ToLong());
        return ScriptVariant();
    });
    table.BindMember("SaveByLayer", [](ScriptObjectFields&, MemberArguments arguments) {
        BoardLayerBaseName() = BaseNameOf(arguments[0].ToText());
        return ScriptVariant(SaveByBoardLayer(BoardLayerBaseName()));
    });
    table.BindMember("SaveBoardLayer", [](ScriptObjectFields&, MemberArguments arguments) {
        return ScriptVariant(SaveBoardLayer(arguments[0].ToLong(), arguments[1].ToText()));
    });
}

} // namespace kv
