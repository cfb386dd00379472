#include "netlist/ui/netlist_commands.hpp"

#include "app/menus/command_ids.hpp"
#include "app/shell/app_messages.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/frame/main_frame.hpp"
#include "board/job.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/files/report_file.hpp"
#include "job/file/job_side_state.hpp"
#include "netlist/compare/compare_errors.hpp"
#include "netlist/compare/net_compare_command.hpp"
#include "netlist/ui/net_compare_browser.hpp"
#include "netlist/ui/net_compare_dialog.hpp"
#include "view/ui/view_window.hpp"

#include <string>

namespace kv {

namespace {

void AddNetCompareCommands(CommandTable& commands, QWidget* parent) {
    if (auto* frame = dynamic_cast<CMainFrame*>(parent)) {
        InstallNetCompareBrowser(frame->View(), PostCommandToMainFrame);
    }
    commands.SetHooks(kCmdCompareNetlists,
                      {[parent] { CompareNetlistsCommand(CurrentJob(), parent); },
                       [] { return JobSideState().referenceJobLayer > 1; },
                       {}});
    commands.SetHooks(kCmdDisplayNetCompareErrors,
                      {[] {
                           if (NetCompareBrowser().open) {
                               NetCompareBrowser().open();
                           }
                       },
                       [] { return CurrentNetCompareErrors(CurrentJob()) != nullptr; },
                       {}});
}

} // namespace

void CompareNetlistsCommand(Job& job, QWidget* parent) {
    const std::string reportName = ReportFileName();
    CNetCompareDlg dialog(parent);
    const int result = dialog.exec();
    if (result == QDialog::Rejected) {
        return;
    }
    const bool mapNut = result == CNetCompareDlg::kMapNutResult;
    if (mapNut) {
        // The file chooser may have taken another name meanwhile.
        ReportFileName() = reportName;
    }
    FileService().RecordMacroStatementCode(kMacroReferenceStartLayer, {});
    RunNetCompare(job, mapNut ? NetCompareMode::kMapNUT : NetCompareMode::kCompare,
                  dialog.BoardLayers());
}

void InstallNetlistCommands() {
    AddCommandExtension(AddNetCompareCommands);
}

} // namespace kv
