/*
 * Runs one design rule, or one search for the smallest values, at a time from its own property
 * sheet. Each command hook builds a sheet over a local copy of the layer set, and a cancelled
 * sheet returns before anything is stored or run. On OK the spacing, width, drill and minimum
 * commands store their DFM parameters and then build a DFM_RUN from them. The smallest hole search
 * loads and stores no parameters and runs with default rules. The same rule pages are also
 * registered for the All Violations sheet.
 */
#include "checks/ui/dfm_rule_commands.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "checks/params/dfm_parameters.hpp"
#include "checks/rules/drill_rule.hpp"
#include "checks/rules/minimum_values.hpp"
#include "checks/rules/spacing_width_rules.hpp"
#include "checks/run/dfm_results.hpp"
#include "checks/run/dfm_rules.hpp"
#include "checks/run/dfm_run.hpp"
#include "checks/ui/all_violations_sheet.hpp"
#include "checks/ui/dfm_options_page.hpp"
#include "checks/ui/dfm_rule_pages.hpp"
#include "checks/ui/drill_dfm_page.hpp"
#include "checks/ui/layers_list_page.hpp"
#include "checks/ui/minimum_values_page.hpp"
#include "checks/ui/spacing_violations_page.hpp"
#include "checks/ui/width_violations_page.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/reporting/messages.hpp"
#include "job/settings/cam_settings.hpp"
#include "platform/wait_cursor.hpp"
#include "view/navigate/navigator_state.hpp"

#include <functional>
#include <string>

namespace kv {

namespace {

using PageFactory = std::function<CPropertyPage*(DFM_PARAMETERS&)>;
using RuleRun = void (*)(DFM_RUN&);

// Works on its own copy of the set, so the caller's set keeps its layers and only the result is
// narrowed.
SET_OF_SMALL_INTS Filtered(SET_OF_SMALL_INTS layers, const std::function<bool(int)>& keep) {
    layers.ForEach([&](int layer) {
        if (!keep(layer)) {
            layers.Set(layer, false);
        }
    });
    return layers;
}

bool IsCopperOrDrillLayer(int layer) {
    return IsCopperLayerType(LayerDesc(layer).cfg.type) || IsDrillLayer(layer);
}

// The rule's sheet with the DFM options and the layers; on OK the parameters
// are stored and the rule runs over the chosen layers.
void RunRuleSheet(const char* title, SET_OF_SMALL_INTS layers, const PageFactory& rulePage,
                  RuleRun run, QWidget* parent) {
    // Declared before the sheet, so it outlives the pages that edit it while the sheet is open.
    // The same holds for the layers argument.
    DFM_PARAMETERS parameters = LoadDFMParameters(CamSettings());
    CPropertySheet sheet(title, parent);
    sheet.AddPage(rulePage(parameters));
    sheet.AddPage(new CDFMOptions(parameters));
    sheet.AddPage(new CLayersListPage(layers, {.withDataOnly = true}));
    if (sheet.exec() != QDialog::Accepted) {
        return;
    }
    // Stored before the rule runs, so the next sheet starts from these values whatever the run
    // finds.
    StoreDFMParameters(parameters, CamSettings());
    DFM_RUN dfmRun(CurrentJob(), DfmRulesFromParameters(parameters), layers);
    run(dfmRun);
}

void OnDFMFindSmallestDrillHoles(QWidget* parent) {
    SET_OF_SMALL_INTS layers = Filtered(ShownLayersWithData(), IsDrillLayer);
    CPropertySheet sheet("Find Smallest Drill Holes", parent);
    sheet.AddPage(new CLayersListPage(layers, {.withDataOnly = true}));
    if (sheet.exec() != QDialog::Accepted) {
        return;
    }
    // The layer page hands its choice back in this set, so the drill test is applied again. A
    // choice without a drill layer ends in the message below, before the old markers are cleared.
    layers = Filtered(layers, IsDrillLayer);
    if (!layers.HasAny()) {
        ErrorMessageBoxText("No drill layers have been picked (of type DRI,...)");
        return;
    }
    Job& job = CurrentJob();
    view::ClearMarkers(view::TheNavigator(), job.markers, job.violations);
    DFM_RUN run(job, DFM_RULES{}, layers);
    {
        // The inner block ends the wait cursor before the results are shown.
        const WaitCursorScope wait;
        layers.ForEach([&](int layer) { FindSmallestHolesInLayer(run, layer, false); });
    }
    ShowDFMResults(job.markers, {true, "Smallest Holes", "Hole", std::nullopt, false});
}

const char* MinimumTitle(MinimumMode mode) {
    switch (mode) {
    case MinimumMode::kSpacing:
        return "Finding Minimum Spacing";
    case MinimumMode::kFeature:
        return "Finding Minimum Feature Width";
    // Leaves the switch for the common title below. With no default label, compilers that check
    // enum switches can point out a newly added mode.
    case MinimumMode::kAll:
        break;
    }
    return "Finding Minimum Values";
}

void OnDFMFindMinimum(MinimumMode mode, QWidget* parent) {
    DFM_PARAMETERS parameters = LoadDFMParameters(CamSettings());
    // Board outline layers are not offered for the search; the other shown layers with data are.
    SET_OF_SMALL_INTS layers = Filtered(ShownLayersWithData(), [](int layer) {
        return LayerDesc(layer).cfg.type != kBoardOutlineLayerType;
    });
    CPropertySheet sheet(MinimumTitle(mode), parent);
    sheet.AddPage(new CSpacingParameters(parameters, mode));
    sheet.AddPage(new CLayersListPage(layers, {.withDataOnly = true}));
    if (sheet.exec() != QDialog::Accepted) {
        return;
    }
    StoreDFMParameters(parameters, CamSettings());
    // The rules are built from script options here, so the three option bits of the sheet are
    // copied into their flags one by one. The parameters go along for the rest.
    DFM_SCRIPT_OPTIONS options;
    options.insideFrame = (parameters.options & kDfmInsideFrame) != 0;
    options.bolCheck = (parameters.options & kDfmShowReport) != 0;
    options.connectedAreas = (parameters.options & kDfmConnectedAreas) != 0;
    DFM_RUN run(CurrentJob(), DfmRulesForScript(options, parameters), layers);
    FindMinimum(run, mode, parameters);
}

} // namespace

void AddDfmRuleCommands(CommandTable& commands, QWidget* parent) {
    // Binds a rule to its command. The layer source is passed as a function and called when the
    // command runs, so the sheet lists the layers shown at that moment, not those shown at
    // registration.
    const auto rule = [&](int id, const char* title, PageFactory page, RuleRun run,
                          std::function<SET_OF_SMALL_INTS()> layers) {
        // Captures by copy, since the hook is called after this function and its arguments are
        // gone. The title is copied as a pointer only, so it has to be a string literal or live as
        // long.
        commands.SetHooks(id, {[=] { RunRuleSheet(title, layers(), page, run, parent); }, {}, {}});
    };
    rule(
        kCmdDfmSpacingViolations, "Spacing Violations",
        [](DFM_PARAMETERS& p) { return new CSpacingViolationsParameters(p, false); },
        [](DFM_RUN& run) { RunSpacingViolations(run); }, ShownLayersWithData);
    rule(
        kCmdDfmFeatureSizeViolations, "Feature Size Violations",
        [](DFM_PARAMETERS& p) { return new CWidthViolationsParameters(p, false); },
        [](DFM_RUN& run) { RunWidthViolations(run); }, ShownLayersWithData);
    // Unlike the two rules above, this one narrows the shown layers to copper and drill layers
    // before the sheet lists them.
    rule(
        kCmdDfmDrillViolations, "Drill Violations",
        [](DFM_PARAMETERS& p) { return new CDrillDFMParameters(p, false); }, RunDrillViolations,
        [] { return Filtered(ShownLayersWithData(), IsCopperOrDrillLayer); });
    commands.SetHooks(kCmdDfmFindSmallestDrillHoles,
                      {[parent] { OnDFMFindSmallestDrillHoles(parent); }, {}, {}});
    for (const auto& [id, mode] : {std::pair{kCmdDfmFindMinimumFeature, MinimumMode::kFeature},
                                   std::pair{kCmdDfmFindMinimumSpacing, MinimumMode::kSpacing},
                                   std::pair{kCmdDfmFindMinAll, MinimumMode::kAll}}) {
        commands.SetHooks(id, {[parent, mode] { OnDFMFindMinimum(mode, parent); }, {}, {}});
    }
}

// Passes true where the menu commands pass false, which gives these pages the box that switches
// the rule on. A single rule command needs no such box, as it runs its rule anyway.
void RegisterDfmRulePages() {
    RegisterDfmRulePage(DfmRule::kWidth,
                        [](DFM_PARAMETERS& p) { return new CWidthViolationsParameters(p, true); });
    RegisterDfmRulePage(DfmRule::kSpacing, [](DFM_PARAMETERS& p) {
        return new CSpacingViolationsParameters(p, true);
    });
    RegisterDfmRulePage(DfmRule::kDrill,
                        [](DFM_PARAMETERS& p) { return new CDrillDFMParameters(p, true); });
}

} // namespace kv
