/*
 * Puts commands in front of engines that other subsystems supply through the shared ModuleEngines
 * slots or by command id. A command first asks for the values it needs, and a cancelled question
 * ends it before the engine is reached. Polygon conversions come from a table whose rows pair an
 * id with its question, and they all end in ConvertSelectionBy. The enablers look at the slots and
 * the selection each time they are asked, so a slot may be filled after the commands are
 * registered.
 */
#include "app/ui/commands/module_dispatch_commands.hpp"

#include "app/document/module_engines.hpp"
#include "app/document/polygon_conversions.hpp"
#include "app/document/selection_commands.hpp"
#include "app/document/tool_module_runs.hpp"
#include "app/frame/document_options.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/dialogs/f_to_polygons_dialog.hpp"
#include "board/job.hpp"
#include "convert/f_to_polygons_options.hpp"
#include "edit/pads/unused_pad_selection.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "io/import/import_readers.hpp"
#include "job/settings/cam_settings.hpp"
#include "view/input/tool_control.hpp"

#include <QDialog>
#include <cstdint>
#include <functional>

namespace kv {

namespace {

// The spacing 34076 asks, kept in the settings.
constexpr SETTINGS_FIELD<DIM_UNITS> kPadSpacing{0xB48};
// The text font whose definition the job's elements carry.
constexpr int kEditedTextFont = 7;

// Takes a pointer to the slot rather than its contents, so the answer follows whatever the slot
// holds when the menu asks. An empty std::function converts to false.
std::function<bool()> Installed(std::function<bool()> MODULE_ENGINES::*dialog) {
    return [dialog] { return bool(ModuleEngines().*dialog); };
}

// A polygon conversion: its operation and what it asks first.
struct POLYGON_COMMAND {
    int id;
    // True to go on; the argument of the conversion.
    std::function<bool(std::int32_t& argument)> ask;
    // The dialog of another subsystem it needs; empty when none.
    std::function<bool()> dialogInstalled;
};

// The question works on a local copy, so cancelling leaves the setting as it was. After OK the
// tolerance is stored in its own units, and the conversion gets it in database units.
bool AskCombineTolerance(std::int32_t& argument) {
    DIM_UNITS tolerance = CamSettings().Get(kCombineStraightsTolerance);
    if (!AskLength(&tolerance, "Tolerance", false)) {
        return false;
    }
    CamSettings().Set(kCombineStraightsTolerance, tolerance);
    argument = tolerance.ToDatabase();
    return true;
}

// Here the question works directly on the remembered value through a reference, so the offset is
// offered again the next time without a separate store step.
bool AskOffset(std::int32_t& argument) {
    DIM_UNITS& offset = PolygonConversionValues().offset;
    if (!AskLength(&offset, "Offset", true)) {
        return false;
    }
    argument = offset.ToDatabase();
    return true;
}

// Calling an empty std::function throws, so the rows that use this also name the same slot in
// dialogInstalled, which keeps the command disabled until the slot is filled.
bool AskEngineDialog(std::function<bool()> MODULE_ENGINES::*dialog) {
    return (ModuleEngines().*dialog)();
}

void AddPolygonCommands(CommandTable& commands, QWidget* parent) {
    // For conversions without a question: it agrees at once and leaves the argument at 0.
    const auto none = [](std::int32_t&) { return true; };
    // Each row gives the id, the question and, where one is needed, the slot that must be filled.
    // Rows whose dialog keeps its own values leave the argument untouched, so ConvertSelectionBy
    // receives 0 for them. The chords-to-arcs row reads the tolerance back from the settings,
    // because AskArcTolerance reports only whether the user agreed.
    const POLYGON_COMMAND polygonCommands[] = {
        {kCmdFTracesToPolygons,
         [parent](std::int32_t&) {
             CFToPolygonsDlg dialog(RememberedFToPolygons(), parent);
             return dialog.exec() == QDialog::Accepted;
         },
         {}},
        {kCmdMakePolygonsWellFormed, none, {}},
        {kCmdChordsToArcs,
         [](std::int32_t& argument) {
             if (!AskArcTolerance()) {
                 return false;
             }
             argument = CamSettings().Get(settings::kChordsToArcsTolerance);
             return true;
         },
         {}},
        {kCmdArcsToChords,
         [](std::int32_t&) { return AskEngineDialog(&MODULE_ENGINES::askArcsToChords); },
         Installed(&MODULE_ENGINES::askArcsToChords)},
        {kCmdPolygonsToStrips, none, {}},
        {kCmdSeparatePolygonHoles, none, {}},
        {kCmdAttachPolygonHoles, none, {}},
        {kCmdPolygonsToSkeletons,
         [](std::int32_t&) { return AskEngineDialog(&MODULE_ENGINES::runSkeletonDialog); },
         Installed(&MODULE_ENGINES::runSkeletonDialog)},
        {kCmdPolygonsToInscribedPads, none, {}},
        {kCmdRoundChamfers,
         [](std::int32_t&) { return AskEngineDialog(&MODULE_ENGINES::askRoundChamfers); },
         Installed(&MODULE_ENGINES::askRoundChamfers)},
        {kCmdCombineShortStraights, AskCombineTolerance, {}},
        {kCmdOffsetPolygons, AskOffset, {}},
    };
    // The table is local to this function, so the hooks hold copies of their row. The operation is
    // looked up once here and shared by the action and the enabler, which keeps the two on the
    // same conversion.
    for (const POLYGON_COMMAND& command : polygonCommands) {
        const int operation = PolygonOperationOf(command.id);
        commands.SetHooks(command.id,
                          {[command, operation] {
                               std::int32_t argument = 0;
                               if (command.ask(argument)) {
                                   ConvertSelectionBy(operation, argument);
                               }
                           },
                           [command, operation] {
                               // Three conditions must hold: the operation accepts the selection,
                               // its dialog is installed if it needs one, and something is
                               // selected. A row with an empty dialogInstalled skips the second,
                               // which also avoids calling an empty function.
                               return CanConvertSelectionBy(operation) &&
                                      (!command.dialogInstalled || command.dialogInstalled()) &&
                                      SelectionExists();
                           },
                           {}});
    }
}

void AddSpecialModuleCommands(CommandTable& commands) {
    // The id is both the menu command and the key by which the module is run and looked up, so one
    // pair of hooks fits all of them.
    const auto add = [&commands](int id) {
        commands.SetHooks(id, {[id] { RunSpecialModule(CurrentJob(), id); },
                               [id] { return SpecialModuleInstalled(id); },
                               {}});
    };
    for (const int id :
         {kCmdAddFilleting, kCmdTracePadOverlap, kCmdDeletePadsVector, kCmdSnapToPadmaster,
          kCmdGeneratePolygonOutlines, kCmdGenerateSoldermask}) {
        add(id);
    }
    // Covers a closed range, last id included, so the ids between the two ends must all belong to
    // special modules.
    for (int id = kCmdPolygonFillFirst; id <= kCmdVentingLast; ++id) {
        add(id);
    }
    commands.SetHooks(kCmdSelectUnusedPads, {[] {
                                                 // The current tool is ended before the selection
                                                 // changes, so no tool is left working on the former
                                                 // one.
                                                 view::EndCurrentTool(CurrentJob(), false,
                                                                      kCmdSelectUnusedPads);
                                                 SelectUnusedPads();
                                             },
                                             SelectionExists,
                                             {}});
}

// The spacing is stored before the engine runs, so the value is offered again even if the run
// fails. The slot is called without a test here; the enabler in AddSingleModuleCommands makes sure
// it is filled.
void EnforcePadSpacing() {
    DIM_UNITS spacing = CamSettings().Get(kPadSpacing);
    if (AskLength(&spacing, "Desired Pad to Pad Spacing", false)) {
        CamSettings().Set(kPadSpacing, spacing);
        ModuleEngines().enforcePadSpacing(spacing.ToDatabase());
    }
}

void AddSingleModuleCommands(CommandTable& commands) {
    // The enablers keep this reference and read the slots through it later, so the object must
    // outlive the command table's hooks.
    const MODULE_ENGINES& engines = ModuleEngines();
    commands.SetHooks(kCmdExtractNetlistVector, {[] {
                                                     view::EndCurrentTool(CurrentJob(), false,
                                                                          view::kNoTool);
                                                     ModuleEngines().extractNetlistVector({});
                                                 },
                                                 [&engines] {
                                                     // The slot alone is not enough: extraction also
                                                     // needs the netlist file importer to be present.
                                                     return engines.extractNetlistVector &&
                                                            HasFileImporter(FileImporter::kNetlist);
                                                 },
                                                 {}});
    commands.SetHooks(kCmdEnforcePadSpacing,
                      {EnforcePadSpacing,
                       [&engines] { return engines.enforcePadSpacing && SelectionExists(); },
                       {}});
    commands.SetHooks(kCmdLoadTextFont,
                      {[] {
                           // Loading the definition is refused while the job holds data, a test
                           // the update command below does not make. The engine call goes through
                           // RunGuarded, so its exceptions are dealt with there.
                           if (!RefuseWhenDataLoaded()) {
                               RunGuarded(
                                   [] { ModuleEngines().downloadTextFont(kEditedTextFont); });
                           }
                       },
                       [&engines] { return bool(engines.downloadTextFont); },
                       {}});
    commands.SetHooks(kCmdUpdateTextFont,
                      {[] { RunGuarded([] { ModuleEngines().updateTextFont(kEditedTextFont); }); },
                       [&engines] { return bool(engines.updateTextFont); },
                       {}});
}

} // namespace

// The settings are written only after OK, and callers read the value back from them.
bool AskArcTolerance() {
    std::int32_t tolerance = CamSettings().Get(settings::kChordsToArcsTolerance);
    if (!AskDimensionValue("Tolerance", &tolerance)) {
        return false;
    }
    CamSettings().Set(settings::kChordsToArcsTolerance, tolerance);
    return true;
}

void AddModuleDispatchCommands(CommandTable& commands, QWidget* parent) {
    AddSpecialModuleCommands(commands);
    AddPolygonCommands(commands, parent);
    AddSingleModuleCommands(commands);
}

} // namespace kv
