/*
 * Connects the netlist functions to the application's menu commands, to the connectivity tool and
 * to the engines that scripts call. InstallNetlistCommands registers three functions as command
 * extensions, each of which sets the run and availability hooks of its commands in the table it is
 * given, and installs the tool and the script engines directly. The hooks fetch CurrentJob() when
 * they run or receive the job as an argument, so none holds on to a job. Contour and raster
 * extraction go through the same wrappers from menu and script, so a program error is reported
 * alike and counts as a failed run.
 */
#include "netlist/ui/netlist_commands.hpp"

#include "app/document/job_change.hpp"
#include "app/document/module_engines.hpp"
#include "app/document/netlist_reset.hpp"
#include "app/menus/command_ids.hpp"
#include "app/shell/app_messages.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/frame/main_frame.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/files/report_file.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/ui/text_dialogs.hpp"
#include "job/file/job_side_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/cursor_options.hpp"
#include "netlist/compare/compare_errors.hpp"
#include "netlist/compare/net_compare_command.hpp"
#include "netlist/connectivity/connectivity_tool.hpp"
#include "netlist/extract/contour_extraction.hpp"
#include "netlist/extract/contour_options.hpp"
#include "netlist/extract/vector_netlist.hpp"
#include "netlist/holepath/hole_path_command.hpp"
#include "netlist/polygons/polygons_file.hpp"
#include "netlist/raster/raster_extraction.hpp"
#include "netlist/ui/contour_options_dialog.hpp"
#include "netlist/ui/net_compare_browser.hpp"
#include "netlist/ui/net_compare_dialog.hpp"
#include "netlist/ui/raster_options_dialog.hpp"
#include "view/input/installed_tools.hpp"
#include "view/input/tool_control.hpp"
#include "view/ui/view_window.hpp"

#include <optional>
#include <string>

namespace kv {

namespace {

// The error browser needs the main frame's view, so it is installed only when parent is a
// CMainFrame. The cast also gives null for a null parent, and the two commands are hooked up
// either way.
void AddNetCompareCommands(CommandTable& commands, QWidget* parent) {
    if (auto* frame = dynamic_cast<CMainFrame*>(parent)) {
        InstallNetCompareBrowser(frame->View(), PostCommandToMainFrame);
    }
    // Enabled from a REF start of 2 upwards: 0 means that no start is set, and a start at 1 leaves
    // no board layer below it.
    commands.SetHooks(kCmdCompareNetlists,
                      {[parent] { CompareNetlistsCommand(CurrentJob(), parent); },
                       [] { return JobSideState().referenceJobLayer > 1; },
                       {}});
    commands.SetHooks(kCmdDisplayNetCompareErrors,
                      {[] {
                           // The open function is set by installing the browser, which does not
                           // happen under a parent other than the main frame. The test keeps an
                           // empty function from being called.
                           if (NetCompareBrowser().open) {
                               NetCompareBrowser().open();
                           }
                       },
                       [] { return CurrentNetCompareErrors(CurrentJob()) != nullptr; },
                       {}});
}

// The extraction as a command or a script runs it: a cancel or another
// program error is told, and the run counts as failed.
bool ExtractNetsCommand(Job& job, bool lloydDoyle, const char* options) {
    // False covers both an extraction that reports failure and one that threw, so a script sees
    // one kind of failure. Exceptions not derived from QXT_EXC_BASE pass through.
    try {
        return ExtractContourNets(job, lloydDoyle, options);
    } catch (const QXT_EXC_BASE& e) {
        HandleException(e);
    }
    return false;
}

// The raster extraction as the command or a script runs it, a program error
// told and the run failed.
bool ExtractRasterCommand(Job& job, bool lloydDoyle, const char* options) {
    try {
        return ExtractRasterNets(job, lloydDoyle, options, false);
    } catch (const QXT_EXC_BASE& e) {
        HandleException(e);
    }
    return false;
}

void AddRasterCommands(CommandTable& commands, QWidget* parent) {
    // Returns true only for OK. After a cancel the block is unchanged, because the dialog writes
    // to it in accept() alone.
    RasterNetOptionsDialog() = [parent](RNL_PARAM_BLOCK& block) {
        CRasterNetOptionsDlg dialog(block, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    commands.SetHooks(kCmdExtractNetlistRaster,
                      {[] { ExtractRasterCommand(CurrentJob(), false, nullptr); },
                       [] { return HighestUsedLayer() > 0; },
                       {}});
}

// The path's text in its own window; a failure or cancel on the way shows
// none.
void FindHolePathCommand(Job& job, QWidget* parent) {
    // Stays without a value when the search throws or yields none. A present but empty text would
    // still open the window, since only presence is tested.
    std::optional<std::string> text;
    try {
        text = FindPathConnectingHoles(job);
    } catch (const QXT_EXC_BASE& e) {
        HandleException(e);
    }
    if (text) {
        ShowTextModal("Connection Path", *text, parent);
    }
}

void AddContourCommands(CommandTable& commands, QWidget* parent) {
    ContourOptionsDialog() = [parent](CNL_PARAMS& params) {
        CContourOptionsDlg dialog(params, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    // One condition shared by the three commands that work on the layers' elements. The polygon
    // import has its own, as it depends on a saved file instead.
    const auto holdsElements = [] { return HighestUsedLayer() > 0; };
    commands.SetHooks(
        kCmdExtractNetlistContour,
        {[] { ExtractNetsCommand(CurrentJob(), false, nullptr); }, holdsElements, {}});
    // Differs from the plain contour extraction only in passing true for lloydDoyle.
    commands.SetHooks(kCmdLloydDoyle,
                      {[] { ExtractNetsCommand(CurrentJob(), true, nullptr); }, holdsElements, {}});
    commands.SetHooks(kCmdFindHolePath,
                      {[parent] { FindHolePathCommand(CurrentJob(), parent); }, holdsElements, {}});
    commands.SetHooks(kCmdImportCopperPolygons,
                      {[] { ImportCopperPolygons(CurrentJob()); },
                       [] { return !NetlistCopper(CurrentJob()).savedPolygonsFile.empty(); },
                       {}});
}

// The connectivity tool: prepared as it starts (a refusal ends it), a
// click selects a net, and as it ends the parked layers come back.
void InstallConnectivityTool() {
    JobChangeHooks().connectivityNetShown = [] { return ConnectivityNetShown(CurrentJob()); };
    JobChangeHooks().clearConnectivityHighlight = [] { ClearConnectivityHighlight(CurrentJob()); };
    view::InstallTool(
        kConnectivityTool,
        {[](Job& job, std::int32_t) {
             // Switching to no tool at once keeps clicks from reaching a connectivity tool whose
             // preparation was refused.
             if (!PrepareConnectivity(job)) {
                 view::StartTool(job, view::kNoTool, 0);
             }
         },
         [](Job& job, view::VIEW_STATE& view, view::TOOL_STATE&, const view::CLICK_KEYS& keys) {
             SelectConnectedElements(job, view::ModifierSelectMode(keys), view.crosshair,
                                     AlignAtEndpoints(CamSettings()));
         },
         [] {
             Job& job = CurrentJob();
             // Read before the name is cleared, or the result would be false every time. With a
             // net shown, this yields true and leaves shownNet empty.
             const bool shown = !NetlistCopper(job).shownNet.empty();
             NetlistCopper(job).shownNet.clear();
             SwapConnectivityJob(job);
             return shown;
         }});
}

} // namespace

void CompareNetlistsCommand(Job& job, QWidget* parent) {
    // A copy, not a reference, taken before the dialog exists, so that the mapping can put the old
    // name back.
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
    // Reached for both a compare and a mapping; a cancel has returned by now and records no
    // statement.
    FileService().RecordMacroStatementCode(kMacroReferenceStartLayer, {});
    // The dialog is closed but still alive here, so its layer set can be read. After "&Map NUT"
    // that is still the set it started with.
    RunNetCompare(job, mapNut ? NetCompareMode::kMapNUT : NetCompareMode::kCompare,
                  dialog.BoardLayers());
}

void InstallNetlistCommands() {
    AddCommandExtension(AddNetCompareCommands);
    AddCommandExtension(AddContourCommands);
    AddCommandExtension(AddRasterCommands);
    InstallConnectivityTool();
    NetInformationReset() = ResetNetlistState;
    ModuleEngines().extractNetlistContour = [](bool lloydDoyle, const std::string& options) {
        // c_str() is never null, so the extraction gets a text from a script, if perhaps an empty
        // one, where the menu commands pass null.
        return ExtractNetsCommand(CurrentJob(), lloydDoyle, options.c_str());
    };
    ModuleEngines().extractNetlistRaster = [](bool lloydDoyle, const std::string& options) {
        return ExtractRasterCommand(CurrentJob(), lloydDoyle, options.c_str());
    };
    ModuleEngines().exportNetlistRaster =
        [](bool lloydDoyle, const std::string& options) -> std::optional<std::string> {
        std::string text;
        try {
            // A refused export and a program error both end in nullopt, and whatever text was
            // gathered until then is dropped.
            if (ExportRasterNets(lloydDoyle, options.c_str(), text)) {
                return text;
            }
        } catch (const QXT_EXC_BASE& e) {
            HandleException(e);
        }
        return std::nullopt;
    };
    ModuleEngines().extractNetlistVector = [](const std::string& options) {
        return ExtractVectorNetlist(CurrentJob(), false, options);
    };
}

} // namespace kv
