/*
 * Connects the DRC and short circuit menu commands to their sheets, file dialogs and engines. The
 * run commands show the DRC sheet first and start the engine only when it returns true. The errors
 * file commands share one file dialog, whose open flag separates loading from saving. Commands
 * work on the job that is current when they are called, not on the one at registration.
 */
#include "checks/ui/drc_commands.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "board/job.hpp"
#include "checks/drc/copper_drc_run.hpp"
#include "checks/drc/drc_browser.hpp"
#include "checks/drc/drc_errors_file.hpp"
#include "checks/drc/short_circuits_file.hpp"
#include "checks/drc/vector_drc.hpp"
#include "checks/ui/drc_sheet.hpp"
#include "foundation/files/file_dialog_filter.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "platform/wait_cursor.hpp"
#include "view/navigate/navigator_state.hpp"

#include <QDir>
#include <filesystem>
#include <string>
#include <vector>

namespace kv {

namespace {

constexpr const char* kDrcErrorsFileTitle = "DRC Errors File";

// The chosen files, none when cancelled.
std::vector<std::string> ChooseDrcErrorsFiles(bool open, QWidget* parent) {
    // The suggested name is the job's path with a suffix, so a job path of "jobs/board" gives
    // "jobs/board_DRC_ERRS.txt".
    CustomFileDialogSetup setup;
    setup.open = open;
    setup.title = kDrcErrorsFileTitle;
    setup.defaultExtension = "txt";
    setup.filter = BuildFileDialogFilter(kAllFilesFirst, {{"Text Files", "txt"}});
    setup.fileName = ShellService().JobPathName() + "_DRC_ERRS.txt";
    setup.severalFiles = open;
    // Saving leaves the current folder where it is.
    std::string folder = QDir::currentPath().toStdString();
    // The dialog gets a pointer to this local string, which has to stay alive until the dialog has
    // closed.
    if (!open) {
        setup.folder = &folder;
    }
    CCustomFileDialog dialog(setup, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.Paths();
}

void SaveErrors(QWidget* parent) {
    const std::vector<std::string> paths = ChooseDrcErrorsFiles(false, parent);
    const WaitCursorScope wait;
    // A cancelled dialog gives an empty list, so nothing is written. The first file that fails to
    // save ends the loop.
    for (const std::string& path : paths) {
        if (!SaveDRCErrorsFile(CurrentJob(), path)) {
            return;
        }
    }
}

void LoadErrors(QWidget* parent, bool append) {
    const std::vector<std::string> paths = ChooseDrcErrorsFiles(true, parent);
    if (paths.empty()) {
        return;
    }
    Job& job = CurrentJob();
    // A failed load returns before the status message and leaves the error browser alone.
    if (!LoadDRCErrorsFile(job, paths.front(), append)) {
        return;
    }
    StatusMessage("DRC errors %s", append ? "added" : "loaded");
    ShowDRCErrorsIfAny(job);
}

void ShowShortCircuits(QWidget* parent) {
    CustomFileDialogSetup setup;
    setup.title = "Open";
    setup.defaultExtension = "sct";
    setup.filter = BuildFileDialogFilter(kNoAllFiles, {{"Short Circuit Files", "sct"}});
    // Replaces an extension or adds one: both "jobs/board" and "jobs/board.x" suggest
    // "jobs/board.sct".
    setup.fileName =
        std::filesystem::path(ShellService().JobPathName()).replace_extension("sct").string();
    CCustomFileDialog dialog(setup, parent);
    if (dialog.exec() != QDialog::Accepted || dialog.Paths().empty()) {
        return;
    }
    if (!LoadShortCircuitsFile(dialog.Paths().front(), false)) {
        InfoBox("No short circuits found");
    }
}

// The histogram is a mode of the vector engine, so the flag selects both the pages of the sheet
// and the run mode.
void RunVector(QWidget* parent, bool histogram) {
    if (ShowDRCSheet(DrcEngineKind::kVector, histogram, parent)) {
        RunVectorDRC(CurrentJob(), histogram ? DrcRunMode::kHistogram : DrcRunMode::kVector);
    }
}

// The raster flag has to reach the sheet as well as the run, since the sheet's pages depend on the
// engine.
void RunCopperCheck(QWidget* parent, bool raster) {
    if (ShowDRCSheet(raster ? DrcEngineKind::kRaster : DrcEngineKind::kContour, false, parent)) {
        RunDRC(CurrentJob(), raster);
    }
}

// Serves as the second hook of Display Errors and Save Errors, the two commands that need existing
// records. It looks at the current job on each call.
bool HasViolations() {
    return !CurrentJob().violations.records.empty();
}

} // namespace

// The hooks keep the parent pointer, so the parent widget has to outlive the command table's use
// of them.
void AddDrcCommands(CommandTable& commands, QWidget* parent) {
    commands.SetHooks(kCmdDrcRunContour, {[parent] { RunCopperCheck(parent, false); }, {}, {}});
    commands.SetHooks(kCmdDrcRunRaster, {[parent] { RunCopperCheck(parent, true); }, {}, {}});
    commands.SetHooks(kCmdDrcRunVector, {[parent] { RunVector(parent, false); }, {}, {}});
    commands.SetHooks(kCmdDrcHistogram, {[parent] { RunVector(parent, true); }, {}, {}});
    commands.SetHooks(kCmdDrcDisplayErrors,
                      {[] {
                           view::ShowMarkersNavigator(view::TheNavigator(), true,
                                                      view::kNavigatorDrcErrors, nullptr, nullptr);
                       },
                       HasViolations,
                       {}});
    commands.SetHooks(kCmdDrcSaveErrors, {[parent] { SaveErrors(parent); }, HasViolations, {}});
    commands.SetHooks(kCmdDrcLoadErrors, {[parent] { LoadErrors(parent, false); }, {}, {}});
    commands.SetHooks(kCmdDrcAddErrors, {[parent] { LoadErrors(parent, true); }, {}, {}});
    commands.SetHooks(kCmdShowShortCircuits, {[parent] { ShowShortCircuits(parent); }, {}, {}});
}

} // namespace kv
