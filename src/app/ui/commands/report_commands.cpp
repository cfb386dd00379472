/*
 * Binds the report, board layer and stencil check commands to their document routines, asking for
 * a file, name or number first where one is needed. The helpers above the registration function
 * each run one such question and go on to the work only with an answer. Enablers test for
 * elements, an installed engine or existing check markers each time they are asked, so items
 * follow the state of the job.
 */
#include "app/ui/commands/report_commands.hpp"

#include "app/document/board_layer_files.hpp"
#include "app/document/dfm_xml_report.hpp"
#include "app/document/external_files.hpp"
#include "app/document/job_names.hpp"
#include "app/document/job_properties.hpp"
#include "app/document/report_engines.hpp"
#include "app/document/stencil_check.hpp"
#include "app/frame/selection_all.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/dialogs/base_name_dialog.hpp"
#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "app/ui/dialogs/report_name_dialog.hpp"
#include "board/job.hpp"
#include "board/reports/job_report.hpp"
#include "foundation/files/file_dialog_filter.hpp"
#include "foundation/files/report_file.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "foundation/ui/text_dialogs.hpp"
#include "view/navigate/navigator_state.hpp"

#include <QDialog>

namespace kv {

namespace {

void GenerateReportToChosenFile() {
    ChooseReportFile(
        ReportFileName(),
        [](const std::string& path) {
            // The chosen path has to be stored first, because GenerateReportFile is given no path.
            SetReportFileName(path);
            GenerateReportFile();
            return false;
        },
        true, false);
}

void ViewChosenReportFile() {
    ChooseReportFile(
        ReportFileName(),
        [](const std::string& path) {
            // Viewing leaves the stored report name as it was; the chosen path is only opened.
            OpenTextFileExternally(path);
            return false;
        },
        true, true);
}

// The dialog edits a local copy, so the stored name changes only on acceptance.
void SetReportNameInDialog(QWidget* parent) {
    std::string name = ReportFileName();
    CReportNameDlg dialog(&name, parent);
    if (dialog.exec() == QDialog::Accepted) {
        SetReportFileName(name);
    }
}

// AskBaseName only says whether to go on; the name itself is read back through BoardLayerBaseName.
void SaveEachBoardLayer(QWidget* parent) {
    if (AskBaseName("Save By Board Layer",
                    BuildFileDialogFilter(kNoAllFiles, {{"Job Files", "bin"}}), parent)) {
        SaveByBoardLayer(BoardLayerBaseName());
    }
}

// The dialog opens with the job title under an xml extension as the suggested name, and the report
// is saved once for each path it yields.
void SaveDfmXmlReportToChosenFile(QWidget* parent) {
    CFileBrowse dialog({}, "xml", GetJobTitleWithExtension("xml"),
                       BuildFileDialogFilter(kNoAllFiles, {{"Report files", "xml"}}), false, false,
                       parent);
    RunFileDialogForEachPath(dialog, [](const std::string& path) { SaveDfmXmlReport(path); });
}

// The question starts from the stored offset, and cancelling neither changes it nor runs the
// check.
void CheckStencilWithAskedOffset(QWidget* parent) {
    double percent = StencilCheckOffsetPercent();
    CDialogDouble dialog("Allowed Center Offset (Percent)", &percent, IsStencilCheckOffset,
                         "between 0 and 100", parent);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // StencilCheckOffsetPercent returns a reference, so this assignment stores the value: after 25
    // is accepted, the next dialog opens with 25.
    StencilCheckOffsetPercent() = percent;
    RunStencilCheck(percent);
}

} // namespace

void AddReportCommands(CommandTable& commands, QWidget* parent) {
    commands.SetHooks(
        kCmdJobProperties,
        {[] { ShowTextModeless("Job properties", JobPropertiesText(CurrentJob())); }, {}, {}});
    commands.SetHooks(kCmdGenerateReport, {GenerateReportToChosenFile, {}, {}});
    commands.SetHooks(kCmdViewReport, {ViewChosenReportFile, {}, {}});
    commands.SetHooks(kCmdSetReportName, {[parent] { SetReportNameInDialog(parent); }, {}, {}});
    commands.SetHooks(kCmdSaveByBoardLayer,
                      {[parent] { SaveEachBoardLayer(parent); }, AnyLayerHoldsElements, {}});
    commands.SetHooks(
        kCmdSaveDfmXmlReport,
        {[parent] { SaveDfmXmlReportToChosenFile(parent); }, CanSaveDfmXmlReport, {}});
    // Both commands differ only in which member of the engines they call, so the table pairs each
    // id with a pointer to member.
    for (const auto& [id, engine] :
         {std::pair{kCmdFindMinPitch, &REPORT_ENGINES::findMinPitch},
          std::pair{kCmdAdjustSoldermask, &REPORT_ENGINES::adjustSoldermask}}) {
        commands.SetHooks(id, {[engine = engine] { (ReportEngines().*engine)(); },
                               [engine = engine] {
                                   // The engine is looked up on each call, so one installed after
                                   // this set-up still enables its item. The handler calls the
                                   // engine without testing it, so this check has to stay with it.
                                   return bool(ReportEngines().*engine) && AnyLayerHoldsElements();
                               },
                               {}});
    }
    commands.SetHooks(kCmdStencilCheck,
                      {[parent] { CheckStencilWithAskedOffset(parent); },
                       [] { return CanRunStencilCheck() && AnyLayerHoldsElements(); },
                       {}});
    // Showing the results does not run the check again; it opens the navigator on the markers
    // already there, under the same condition as storing them below.
    commands.SetHooks(kCmdStencilCheckResults,
                      {[] {
                           view::ShowMarkersNavigator(view::TheNavigator(), true,
                                                      view::kNavigatorStencilCheck, nullptr,
                                                      nullptr);
                       },
                       HasStencilCheckMarkers,
                       {}});
    commands.SetHooks(kCmdStoreCheckMarkers,
                      {[] { StoreCheckMarkers(CurrentJob()); }, HasStencilCheckMarkers, {}});
}

} // namespace kv
