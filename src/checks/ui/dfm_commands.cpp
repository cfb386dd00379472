/*
 * Connects the checks to the rest of the program: menu commands, script methods, result windows
 * and the engines that other modules call. InstallDfmCommands is the entry point; it registers
 * AddDfmCommands as an extension, which fills the command table later. DfmResultWindows carries
 * requests from the checks to the one markers navigator, whose kind tells what it is showing. The
 * engine lambdas fetch the current job at each call, so they work on the job that is open then.
 */
#include "checks/ui/dfm_commands.hpp"

#include "app/document/module_engines.hpp"
#include "app/document/report_engines.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "automation/script_arguments.hpp"
#include "board/job.hpp"
#include "board/store/document_services.hpp"
#include "checks/compare/layer_compare.hpp"
#include "checks/drc/copper_drc_run.hpp"
#include "checks/drc/vector_drc.hpp"
#include "checks/pads/soldermask_adjustment.hpp"
#include "checks/params/dfm_parameters_file.hpp"
#include "checks/report/dfm_report_xml.hpp"
#include "checks/rules/install_dfm_rules.hpp"
#include "checks/rules/min_pitch.hpp"
#include "checks/run/dfm_categories.hpp"
#include "checks/run/dfm_windows.hpp"
#include "checks/script/dfm_members.hpp"
#include "checks/script/drc_members.hpp"
#include "checks/ui/all_violations_sheet.hpp"
#include "checks/ui/compare_commands.hpp"
#include "checks/ui/dfm_rule_commands.hpp"
#include "checks/ui/drc_commands.hpp"
#include "checks/ui/drc_errors_display.hpp"
#include "checks/ui/pad_selection_engines.hpp"
#include "foundation/ui/text_dialogs.hpp"
#include "job/settings/cam_settings.hpp"
#include "platform/wait_cursor.hpp"
#include "script/automation/script_server_table.hpp"
#include "view/navigate/navigator_state.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/texts/markers_file.hpp"
#include "view/ui/navigator_windows.hpp"

#include <QDesktopServices>
#include <QString>
#include <QUrl>
#include <string>
#include <utility>
#include <vector>

namespace kv {

namespace {

constexpr const char* kParametersFileTitle = "DFM Parameters file";

// The file chosen last since the program started.
std::string& DfmParametersPath() {
    // Empty until a file is chosen. Save and Restore share it, so a file just saved is the one
    // proposed for restoring.
    static std::string path;
    return path;
}

// Works on a copy of the path, so Cancel keeps the remembered one. After OK the path is remembered
// before the action runs, and therefore also when the action fails; the action's result is not
// used here.
void ChooseParametersFile(bool open, QWidget* parent,
                          bool (*action)(const std::string&, CAM_SETTINGS&)) {
    std::string path = DfmParametersPath();
    if (!BrowseTextFile(path, kParametersFileTitle, open, parent)) {
        return;
    }
    DfmParametersPath() = path;
    action(path, CamSettings());
}

// Gives SaveDFMParameters the function type that ChooseParametersFile takes.
bool Save(const std::string& path, CAM_SETTINGS& settings) {
    return SaveDFMParameters(path, settings);
}

// Implements the DfmWindows interface with the real windows. It has no state of its own: each
// method acts on the navigator, the view, a text window or a file.
class DfmResultWindows final : public DfmWindows {
public:
    void CloseMarkersNavigator() override { view::CloseFloatingNavigator(view::TheNavigator()); }
    void ShowReport(const std::string& title, const std::string& text) override {
        ShowTextModal(title, text);
    }
    void OpenMarkersNavigator(const std::string& title) override {
        view::ShowMarkersNavigator(view::TheNavigator(), true, view::kNavigatorDfmResults,
                                   title.c_str(), nullptr);
    }
    void OpenCompareNavigator() override {
        view::ShowMarkersNavigator(view::TheNavigator(), true, view::kNavigatorLayerCompare,
                                   kLayerCompareTitle, "difference");
    }
    bool WriteMarkersFile(const std::vector<lPOINT>& points, const std::string& path) override {
        return view::WriteMarkersFile(points, path);
    }
    void OpenDrcBrowser() override {
        view::ShowMarkersNavigator(view::TheNavigator(), true, view::kNavigatorDrcErrors, nullptr,
                                   nullptr);
    }
    // Compares the kind of the navigator, because DRC errors, DFM results and layer differences
    // share that one object.
    bool IsDrcBrowserOpen() override {
        return view::TheNavigator().kind == view::kNavigatorDrcErrors;
    }
    void ShowPoint(lPOINT point) override {
        view::ShowPointInView(view::TheView(), point.x, point.y, true);
    }
    void EnableDrcSteps(bool previous, bool next) override {
        // qobject_cast gives null when the current window is of another class or there is none,
        // and the call then does nothing. SetDrcBrowserTitle relies on the same test.
        if (auto* browser = qobject_cast<CDRCErrorsDisplay*>(view::CurrentNavigatorWindow())) {
            browser->EnableSteps(previous, next);
        }
    }
    void SetDrcBrowserTitle(const std::string& title) override {
        if (auto* browser = qobject_cast<CDRCErrorsDisplay*>(view::CurrentNavigatorWindow())) {
            browser->setWindowTitle(QString::fromStdString(title));
        }
    }
    bool ReplaceNavigatorPoints(std::vector<lPOINT> points) override {
        return view::SetNavigatorPoints(view::TheNavigator(), std::move(points));
    }
    void OpenInViewer(const std::string& path) override {
        // fromLocalFile builds a file URL, so a drive letter or a space in the path is not misread
        // as part of a web address.
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
    }
};

} // namespace

void AddDfmCommands(CommandTable& commands, QWidget* parent) {
    commands.SetHooks(kCmdDfmAllViolations, {[parent] { OnDFMAllViolations(parent); }, {}, {}});
    AddDfmRuleCommands(commands, parent);
    commands.SetHooks(kCmdDfmDisplayResults,
                      {[] {
                           view::ShowMarkersNavigator(view::TheNavigator(), true,
                                                      view::kNavigatorDfmResults, nullptr, nullptr);
                       },
                       [] { return !CurrentJob().markers.items.empty(); },
                       {}});
    commands.SetHooks(kCmdDfmSaveParameters,
                      {[parent] { ChooseParametersFile(false, parent, Save); }, {}, {}});
    commands.SetHooks(
        kCmdDfmRestoreParameters,
        {[parent] { ChooseParametersFile(true, parent, RestoreDFMParameters); }, {}, {}});
}

// Call it before the main frame collects its command extensions, otherwise the commands registered
// here come too late for its table.
void InstallDfmCommands() {
    InstallDfmRules();
    RegisterDfmRulePages();
    BindDfmMembers(ScriptServerTable());
    BindDrcMembers(ScriptServerTable());
    InstallDrcErrorsDisplay();
    // Static because its address is handed out: a plain local would be gone when this function
    // returns.
    static DfmResultWindows windows;
    SetDfmWindows(&windows);
    AddCommandExtension(AddDfmCommands);
    AddCommandExtension(AddDrcCommands);
    AddCommandExtension(AddCompareCommands);
    ModuleEngines().runVectorDrc = [](VectorDrcMethod method) {
        // The method's number is used directly as the run mode, so the two enums must keep
        // matching values.
        return RunVectorDRC(CurrentJob(), static_cast<DrcRunMode>(method));
    };
    // The flag is inverted on the way: contour true reaches RunDRC as false.
    ModuleEngines().runRasterDrc = [](bool contour) { return RunDRC(CurrentJob(), !contour); };
    InstallPadSelectionEngines();
    ReportEngines().findMinPitch = [] {
        const WaitCursorScope wait;
        FindMinPitch(CurrentJob().markers);
    };
    ReportEngines().adjustSoldermask = [] {
        const WaitCursorScope wait;
        AdjustExistingSoldermask();
    };
    // Presence is judged by the same grouping that the XML writer below uses, made afresh in each
    // call, so both follow the job's current violations.
    ReportEngines().dfmResultPresent = [] {
        return !DfmViolationsByCategory(CurrentJob()).categories.empty();
    };
    ReportEngines().writeDfmXmlReport = [](const std::string& path) {
        return WriteDFMReportXml(DfmViolationsByCategory(CurrentJob()),
                                 DocumentService().JobTitle(), path);
    };
}

} // namespace kv
