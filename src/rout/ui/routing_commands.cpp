/*
 * Connects the routing functions to the menu commands and to the script server.
 * InstallRoutingCommands is the entry point: it fills the shell's selection-edit seams, registers
 * AddRoutingCommands for later, installs the mouse tools and binds the script members. The
 * handlers are mostly thin: they ask for a value if one is needed, read CamSettings and call the
 * engine function. Because dialogs, toggles and scripts share that one settings record, a change
 * made through one of them is used by the next command, whichever way it is started.
 */
#include "rout/ui/routing_commands.hpp"

#include "app/document/selection_edit_commands.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/commands/module_dispatch_commands.hpp"
#include "app/ui/commands/tool_commands.hpp"
#include "app/ui/commands/view_commands.hpp"
#include "app/ui/dialogs/drill_layer_picker.hpp"
#include "automation/script_arguments.hpp"
#include "board/layers/layer_sets.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "foundation/ui/text_dialogs.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "rout/check/board_rout_check.hpp"
#include "rout/commands/auto_lead.hpp"
#include "rout/commands/length_statistics.hpp"
#include "rout/commands/path_commands.hpp"
#include "rout/commands/path_measurements.hpp"
#include "rout/commands/path_split.hpp"
#include "rout/commands/rout_properties.hpp"
#include "rout/group/group_to_paths.hpp"
#include "rout/group/paths_to_draws.hpp"
#include "rout/routing_sort.hpp"
#include "rout/tabs/insert_tabs.hpp"
#include "rout/ui/rout_properties_dialog.hpp"
#include "rout/ui/rout_tabs_dialog.hpp"
#include "rout/ui/routing_tools.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_table.hpp"

#include <QBoxLayout>
#include <QLabel>

namespace kv {

namespace {

// Tabs Backwards turns a forward series backward and back; any other type
// becomes the backward series.
void ToggleTabsBackwards() {
    // Only the forward and backward series alternate. Starting from a single tab, the first call
    // gives the backward series, the second the forward one, and the single type does not come
    // back.
    CAM_SETTINGS& settings = CamSettings();
    const std::int32_t type = settings.Get(settings::kRoutTabType);
    settings.Set(settings::kRoutTabType, type == kTabSeriesBackward
                                             ? std::int32_t{kTabSeriesForward}
                                             : std::int32_t{kTabSeriesBackward});
}

// The lead kind is one bit of a byte setting. Code that reads it must mask this bit, and code that
// changes it must leave the other bits alone.
constexpr std::uint8_t kStraightLeadBit = 0x01;
// The range text in AskBlendFactor spells this limit out, so the two have to change together.
constexpr double kMostBlendFactor = 100;

void ToggleCurvedLead() {
    CAM_SETTINGS& settings = CamSettings();
    // The exclusive or flips the straight bit and keeps the rest: 0x05 becomes 0x04, and a second
    // call gives 0x05 again. The cast is needed because the operator yields an int.
    settings.Set(
        settings::kLeadStraight,
        static_cast<std::uint8_t>(settings.Get(settings::kLeadStraight) ^ kStraightLeadBit));
}

// "Blend Segment Factor": the blend segment's length in tool diameters.
void AskBlendFactor(QWidget* parent) {
    // The dialog edits this local through a pointer, and the setting is written only after OK.
    double factor = CamSettings().Get(settings::kLeadBlendFactor);
    CDialogDouble dialog(
        "Blend Segment Factor", &factor,
        [](double value) { return value >= 0 && value <= kMostBlendFactor; }, "from 0 to 100",
        parent);
    // The explanation goes in as the second item of the dialog's column. If the layout is not a
    // box layout the cast gives null, and the dialog simply appears without the explanation.
    if (auto* column = qobject_cast<QBoxLayout*>(dialog.layout())) {
        column->insertWidget(1,
                             new QLabel(QStringLiteral("Multiplication factor. The tool diameter "
                                                       "of the path is multiplied by this factor "
                                                       "to get the blend segment length."),
                                        &dialog));
    }
    if (dialog.exec() == QDialog::Accepted) {
        CamSettings().Set(settings::kLeadBlendFactor, factor);
    }
}

void AskAutoLeadOffset() {
    // The setting holds a display length while the question works in database units, so the value
    // is converted on the way out and again on the way back.
    std::int32_t offset = CamSettings().Get(settings::kAutoLeadOffset).ToDatabase();
    if (AskDimensionValue("Offset from edge", &offset)) {
        CamSettings().Set(settings::kAutoLeadOffset, MakeDisplayLength(offset));
    }
}

// Sorts whole layers rather than the selection, and does nothing when the layer picker is not
// confirmed.
void ProximitySortCommand() {
    SET_OF_SMALL_INTS layers;
    if (PickDrillLayers("Sort Routing Paths in Layers:", layers, false)) {
        SortRoutingPathsInLayers(layers);
    }
}

// Scripts give and receive lengths in display units while the engines use database units, so the
// conversion is done here at the boundary. A member bound with two handlers is a property: the
// first reads it, the second sets it.
void BindRoutingScriptMembers() {
    DispatchTable& members = ScriptServerTable();
    members.BindMember("RoutingSort", [](ScriptObjectFields&, DispatchArguments arguments) {
        SET_OF_SMALL_INTS layers;
        ParseLayerList(layers, arguments[0].ToText().c_str());
        SortRoutingPathsInLayers(layers);
        return ScriptVariant();
    });
    members.BindMember(
        "SplitSelectedRoutingPathAtLength", [](ScriptObjectFields&, DispatchArguments arguments) {
            // The length is scaled up: at 1000 database units to the display unit, a script value
            // of 2.5 is passed on as 2500. The second argument goes through unchanged.
            return ScriptVariant(SplitSelectedRoutingPathAtLength(
                arguments[0].ToDouble() * UnitsPerDisplayUnit(), arguments[1].ToLong()));
        });
    members.BindMember("RoutingChamfers", [](ScriptObjectFields&, DispatchArguments arguments) {
        // True adds the chamfers and false removes them, as the two menu commands do. The radius
        // comes from the settings, so a script sets RoutingChamferRadius first if it wants another
        // one.
        return ScriptVariant(static_cast<std::int32_t>(RoutingChamfers(
            arguments[0].ToBool(), CamSettings().Get(settings::kRoutingChamferRadius))));
    });
    members.BindMember("SelectedRoutPathLength", [](ScriptObjectFields&, DispatchArguments) {
        // The opposite conversion to the split above: the measured length is divided to reach
        // display units.
        return ScriptVariant(MeasureSelectedPaths().length / UnitsPerDisplayUnit());
    });
    // Connector arcs are always made; setting them changes nothing.
    members.BindMember(
        "RoutingConnectorArcs",
        [](ScriptObjectFields&, DispatchArguments) { return ScriptVariant(true); },
        [](ScriptObjectFields&, DispatchArguments) { return ScriptVariant(); });
    members.BindMember(
        "RoutingChamferRadius",
        [](ScriptObjectFields&, DispatchArguments) {
            return ScriptVariant(CamSettings().Get(settings::kRoutingChamferRadius) /
                                 UnitsPerDisplayUnit());
        },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            // A number that cannot be converted leaves the radius alone and records no macro
            // statement. The setter reports nothing back to the script in either case.
            if (const std::optional<std::int32_t> radius =
                    ConvertScriptLength(arguments[0].ToDouble())) {
                CamSettings().Set(settings::kRoutingChamferRadius, *radius);
                FileService().RecordMacroStatementCode(kMacroRoutingChamferRadius, {});
            }
            return ScriptVariant();
        });
}

// AskRoutTabs returns only whether OK was pressed, so the values are read again from the settings,
// where it has just stored them.
void BreakTabsAtCorners(QWidget* parent) {
    if (!AskRoutTabs(true, parent)) {
        return;
    }
    const ROUT_TABS_VALUES values = RoutTabsValues(CamSettings());
    InsertTabsAtSelectedCorners(values.tabs, values.perf);
}

} // namespace

// The menu's auto lead, the script's RoutingAutoLead and the Set Lead-In tool all take their
// options from here, which keeps them alike. The braces fill LEAD_OPTIONS by position: straight,
// blend factor, offset in database units.
LEAD_OPTIONS LeadOptionsOfSettings() {
    const CAM_SETTINGS& settings = CamSettings();
    return {(settings.Get(settings::kLeadStraight) & kStraightLeadBit) != 0,
            settings.Get(settings::kLeadBlendFactor),
            settings.Get(settings::kAutoLeadOffset).ToDatabase()};
}

// Each set of hooks holds the action, the enabling rule and the check mark, in that order, with
// empty braces where a command has none. The parent pointer is captured by the handlers, so the
// widget must live as long as the commands can be run.
void AddRoutingCommands(CommandTable& commands, QWidget* parent) {
    commands.SetHooks(kCmdRoutingSelectionProperties,
                      {[parent] { SelectionPropertiesCommand(parent); }, SelectionShown, {}});
    commands.SetHooks(kCmdRoutingMeasurements, {ShowSelectionMeasurements, SelectionShown, {}});
    // Depends on used layers and not on a selection. When nothing is gathered the optional is
    // empty and no window opens.
    commands.SetHooks(kCmdLengthStatistics, {[] {
                                                 if (const std::optional<LENGTH_STATISTICS> shown =
                                                         GatherLengthStatistics()) {
                                                     ShowTextModeless(shown->title, shown->text);
                                                 }
                                             },
                                             [] { return HighestUsedLayer() > 0; },
                                             {}});
    // Needs a defined NC tool as well as a selection, like the tabs at corners below.
    commands.SetHooks(
        kCmdResetPrecedences,
        {[] { ResetPrecedences(); }, [] { return SelectionShown() && AnyNcToolDefined(); }, {}});
    commands.SetHooks(kCmdRemoveLeadIn, {[] { RemoveLeadIns(); }, SelectionShown, {}});
    commands.SetHooks(kCmdBreakTabsAtCorners,
                      {[parent] { BreakTabsAtCorners(parent); },
                       [] { return SelectionShown() && AnyNcToolDefined(); },
                       {}});
    commands.SetHooks(kCmdAutoLeadIn,
                      {[] { RoutingAutoLead(LeadOptionsOfSettings()); }, SelectionShown, {}});
    // The check mark stands for a curved lead, so it shows the opposite of the stored straight
    // bit.
    commands.SetHooks(kCmdCurvedLeadSegment,
                      {ToggleCurvedLead, {}, [] { return !LeadOptionsOfSettings().straight; }});
    commands.SetHooks(kCmdBlendSegmentLength, {[parent] { AskBlendFactor(parent); }, {}, {}});
    commands.SetHooks(kCmdAutoLeadOffset, {AskAutoLeadOffset, {}, {}});
    // One pass for each of the two commands. The flag is captured by value; a reference would
    // point to a loop variable that is gone by the time the command runs.
    for (const bool add : {true, false}) {
        commands.SetHooks(
            add ? kCmdAddArcChamfers : kCmdRemoveArcChamfers,
            {[add] { RoutingChamfers(add, CamSettings().Get(settings::kRoutingChamferRadius)); },
             SelectionShown,
             {}});
    }
    commands.SetHooks(kCmdRoutingProximitySort, {ProximitySortCommand, AnyNcToolDefined, {}});
    commands.SetHooks(kCmdTabsBackwards, {ToggleTabsBackwards, {}, [] {
                                              return CamSettings().Get(settings::kRoutTabType) ==
                                                     kTabSeriesBackward;
                                          }});
    // The tolerance is read after AskArcTolerance has returned, not before, so the conversion uses
    // what the setting holds once the question is answered.
    commands.SetHooks(kCmdRoutingChordsToArcs, {[] {
                                                    if (AskArcTolerance()) {
                                                        RoutingChordsToArcs(CamSettings().Get(
                                                            settings::kChordsToArcsTolerance));
                                                    }
                                                },
                                                SelectionShown,
                                                {}});
    // This command and the strict one below share one function and differ only in the flag.
    commands.SetHooks(kCmdGroupToPaths, {[] { GroupToPathsCommand(false); }, SelectionShown, {}});
    commands.SetHooks(kCmdStrictGroupToPaths,
                      {[] { GroupToPathsCommand(true); }, SelectionShown, {}});
}

void InstallRoutingCommands() {
    SELECTION_EDIT_ENGINES& engines = SelectionEditEngines();
    // The lambda repacks the result into the type the seam declares, so the shell needs no routing
    // type. InstallRoutingEngines fills the same two seams with the same functions; a change here
    // belongs there too.
    engines.ungroupPathsToTraces = [](bool displaced) {
        const PATHS_TO_TRACES result = UngroupSelectedPaths(displaced);
        return SELECTION_EDIT_ENGINES::PATHS_UNGROUPED{result.paths, result.traces};
    };
    engines.anySelectedPathCompensated = AnySelectedPathCompensated;
    // Only registers the function; the hooks are set when the command table is handed to it.
    AddCommandExtension(AddRoutingCommands);
    InstallRoutingTools();
    BindRoutingScriptMembers();
    // Reading and setting both use the separator of the script object, so text read from this
    // property can be split again by its setter.
    ScriptServerTable().BindMember(
        "SelectedRoutingPaths",
        [](ScriptObjectFields& object, DispatchArguments) {
            return ScriptVariant(
                FormatRoutProperties(SummariseSelectedPaths(), object.csvSeparator));
        },
        [](ScriptObjectFields& object, DispatchArguments arguments) {
            SetSelectedRoutingPaths(object.csvSeparator, arguments[0].ToText());
            return ScriptVariant();
        });
    // Takes no arguments: the lead follows the current settings, exactly as the menu command does.
    ScriptServerTable().BindMember("RoutingAutoLead", [](ScriptObjectFields&, DispatchArguments) {
        return ScriptVariant(static_cast<std::int32_t>(RoutingAutoLead(LeadOptionsOfSettings())));
    });
    ScriptServerTable().BindMember(
        "BoardRoutIsOK", [](ScriptObjectFields&, DispatchArguments arguments) {
            return ScriptVariant(BoardRoutIsOK(arguments[0].ToLong(), arguments[1].ToDouble()));
        });
}

} // namespace kv
