/*
 * Turns program options into menu commands with check marks. Simple on/off options are rows of one
 * table, and RunToggle carries out a row: it flips the value, then redraws, refreshes the layer
 * bars, records a macro statement or returns the focus as the row asks. Options with several
 * values go through AddChoice, one command per value. No hook keeps a copy of an option: the marks
 * read the stored value when asked, so they stay right when it changes elsewhere.
 */
#include "app/ui/commands/option_toggle_commands.hpp"

#include "app/document/job_change.hpp"
#include "app/frame/frame_options.hpp"
#include "app/frame/layers_list_options.hpp"
#include "app/frame/messages_mode.hpp"
#include "app/frame/pads_contrast.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/controls/layer_checklists.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "edit/edit_overlay.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/cursor_options.hpp"
#include "job/settings/settings_fields.hpp"
#include "view/colours/render_colours.hpp"
#include "view/input/mouse_drag.hpp"
#include "view/navigation/view_options.hpp"
#include "view/selection/current_state.hpp"

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace kv {

namespace {

constexpr int kHighestLayer = 255;

// What a toggle does after the flip.
enum ToggleAfter : unsigned {
    // The values are separate bits, so a row can combine them: kAfterRedraw | kAfterFocus is 3,
    // and RunToggle tests the bits one by one.
    kAfterNothing = 0,
    kAfterRedraw = 1,
    kAfterFocus = 2,
    kAfterLayerBars = 4,
};

// One on/off command. RunToggle calls get before set to find the new value, and again afterwards
// when there is something to record, so get must reflect a set at once. It also supplies the check
// mark.
struct OptionToggle {
    int id;
    std::function<bool()> get;
    std::function<void(bool)> set;
    unsigned after = kAfterNothing;
    // The property recorded with the new value.
    std::optional<MacroStatementCode> record = std::nullopt;
    // Empty for a command without a condition of its own.
    std::function<bool()> enabler = {};
};

// Turns a pointer to a member into a getter, so a plain bool option needs no function of its own.
// The options object is fetched when the getter is called, not when the table is built.
std::function<bool()> Reads(bool FRAME_OPTIONS::*field) {
    return [field] { return FrameOptions().*field; };
}
std::function<void(bool)> Writes(bool FRAME_OPTIONS::*field) {
    return [field](bool on) { FrameOptions().*field = on; };
}

// The same pair of helpers for the render settings.
std::function<bool()> ReadsRender(bool view::RENDER_SETTINGS::*field) {
    return [field] { return view::RenderSettings().*field; };
}
std::function<void(bool)> WritesRender(bool view::RENDER_SETTINGS::*field) {
    return [field](bool on) { view::RenderSettings().*field = on; };
}

// The same pair again for the mouse options.
std::function<bool()> ReadsMouse(bool view::MOUSE_OPTIONS::*field) {
    return [field] { return view::MouseOptions().*field; };
}
std::function<void(bool)> WritesMouse(bool view::MOUSE_OPTIONS::*field) {
    return [field](bool on) { view::MouseOptions().*field = on; };
}

bool ClassicToolCodesDialog() {
    return CamSettings().Get(settings::kClassicToolCodesDialog) != 0;
}
// The setting is a byte: it is written as 0 or 1, while a non-zero value of another size still
// reads as on.
void SetClassicToolCodesDialog(bool on) {
    CamSettings().Set(settings::kClassicToolCodesDialog, static_cast<std::uint8_t>(on ? 1 : 0));
}

// Its statement takes the value from the settings, not as an argument.
void SetShowAllOriginAndRecord(bool on) {
    // The order matters: recorded first, the statement would carry the old value.
    view::SetShowAllIncludesOrigin(on);
    FileService().RecordMacroStatementCode(kMacroShowAllIncludesOrigin, {});
}

// Stores and records in the same order as the function above. The table row therefore has no
// record entry, which would write the statement twice.
void SetSelectionCrossingAndRecord(bool on) {
    SetSelectionCrossing(on);
    FileService().RecordMacroStatementCode(kMacroSelectionCrossing, {});
}

// The array size must equal the number of rows: a missing row would leave an entry with empty
// functions. Where the command is the opposite of the stored flag, get and set both negate it:
// switching on "only current layer" passes false to SetAllLayers. The insert-as-paint setter
// ignores its argument, so choosing it twice keeps paint instead of flipping to scratch. Outlined
// pads can be switched only while traces are drawn as outlines. The current-layer row looks up the
// layer at each call and so follows the current one.
std::array<OptionToggle, 30> OptionToggles() {
    using F = FRAME_OPTIONS;
    using R = view::RENDER_SETTINGS;
    using M = view::MOUSE_OPTIONS;
    // Each of the three only-current switches records itself.
    return {{
        {kCmdOnlyCurrentLayer, [] { return !CurrentJob().board.allLayersMode; },
         [](bool on) { view::SetAllLayers(CurrentJob(), !on, true); }, kAfterFocus},
        {kCmdOnlyCurrentDCode, [] { return !view::CurrentState().anyDCode; },
         [](bool on) { view::SetAnyDCode(CurrentJob(), !on); }, kAfterFocus},
        {kCmdOnlyCurrentNet, [] { return !view::CurrentState().anyNet; },
         [](bool on) { view::SetAnyNet(CurrentJob(), !on); }, kAfterFocus},
        {kCmdZeroWidthDisplay, ReadsRender(&R::tracesAsOutlines),
         WritesRender(&R::tracesAsOutlines), kAfterRedraw | kAfterFocus,
         kMacroDisplayFilledElements},
        {kCmdPadsOutlined, ReadsRender(&R::padsAsOutlines), WritesRender(&R::padsAsOutlines),
         kAfterRedraw | kAfterFocus, std::nullopt,
         [] { return view::RenderSettings().tracesAsOutlines; }},
        {kCmdScratchContrast, ReadsRender(&R::scratchContrast), WritesRender(&R::scratchContrast),
         kAfterRedraw | kAfterFocus},
        {kCmdDragViewInRealTime, ReadsMouse(&M::dragViewLive), WritesMouse(&M::dragViewLive)},
        {kCmdCentreOnWheelZoom, ReadsMouse(&M::centreOnWheelZoom),
         WritesMouse(&M::centreOnWheelZoom)},
        {kCmdWheelForwardsDecreasesZoom, ReadsMouse(&M::wheelForwardsZoomsOut),
         WritesMouse(&M::wheelForwardsZoomsOut)},
        {kCmdIgnoreJobfilePreferences, Reads(&F::ignoreJobfilePreferences),
         Writes(&F::ignoreJobfilePreferences)},
        {kCmdDoNotRestoreCustomColours, Reads(&F::doNotRestoreCustomColours),
         Writes(&F::doNotRestoreCustomColours)},
        {kCmdSplashScreen, Reads(&F::splashScreen), Writes(&F::splashScreen)},
        {kCmdZoomOnSelectionCentre, Reads(&F::zoomOnSelectionCentre),
         Writes(&F::zoomOnSelectionCentre)},
        {kCmdFourCornersMode, Reads(&F::fourCornersMode), Writes(&F::fourCornersMode),
         kAfterNothing, kMacroFourCornersMode},
        {kCmdOrthogonalStretchOnly, view::OrthogonalStretchOption,
         view::SetOrthogonalStretchOption},
        {kCmdChamferAsArc, view::ChamferAsArcOption, view::SetChamferAsArcOption, kAfterFocus},
        {kCmdClassicToolCodesDialog, ClassicToolCodesDialog, SetClassicToolCodesDialog,
         kAfterFocus},
        {kCmdShowAllIncludesOrigin, view::ShowAllIncludesOrigin, SetShowAllOriginAndRecord,
         kAfterRedraw | kAfterFocus},
        {kCmdAutosetRelativeOrigin, Reads(&F::autosetRelativeOrigin),
         Writes(&F::autosetRelativeOrigin)},
        {kCmdRememberDirectories, Reads(&F::rememberDirectories), Writes(&F::rememberDirectories)},
        {kCmdFromLayersUsesCurrentDirectory, Reads(&F::fromLayersUsesCurrentDirectory),
         Writes(&F::fromLayersUsesCurrentDirectory)},
        {kCmdShowTextHorizontally, Reads(&F::showTextHorizontally),
         Writes(&F::showTextHorizontally), kAfterRedraw | kAfterFocus},
        {kCmdShowLayerTypeInLayersBar, [] { return LayersListOption(kLayersListShowTypesBit); },
         [](bool on) { SetLayersListOption(kLayersListShowTypesBit, on); }, kAfterLayerBars},
        // Checked while the arc tools turn clockwise.
        {kCmdClockwiseArcMode, [] { return !TheEditOverlay().CounterClockwiseArcs(); },
         [](bool on) { TheEditOverlay().SetCounterClockwiseArcs(!on); }},
        {kCmdSelectInside, Reads(&F::selectionInside), Writes(&F::selectionInside), kAfterFocus,
         kMacroSelectionInside},
        {kCmdSelectCrossing, SelectionCrossing, SetSelectionCrossingAndRecord, kAfterFocus},
        {kCmdAlignToEndpoints, [] { return AlignAtEndpoints(CamSettings()); },
         [](bool on) { SetAlignAtEndpoints(CamSettings(), on); }, kAfterFocus,
         kMacroAlignToEndpointsOnly},
        {kCmdTogglePolarity, InsertAsScratch, SetInsertAsScratch},
        {kCmdToggleCurrentLayer,
         [] { return (LayerDesc(CurrentJob().board.currentLayer).cfg.state & kLayerVisible) != 0; },
         [](bool on) { SetLayerFlagBits(CurrentJob().board.currentLayer, on, kLayerVisible); },
         kAfterRedraw | kAfterLayerBars},
        {kCmdInsertAsPaint, [] { return !InsertAsScratch(); },
         [](bool) { SetInsertAsScratch(false); }},
    }};
}

// The value is stored before anything else happens, so the redraw and the bars already see the new
// state.
void RunToggle(const OptionToggle& toggle, QWidget& view) {
    const bool on = !toggle.get();
    toggle.set(on);
    if ((toggle.after & kAfterRedraw) != 0) {
        RedrawView();
    }
    if ((toggle.after & kAfterLayerBars) != 0) {
        RefreshLayerBars();
    }
    if (toggle.record) {
        // Reads the value back instead of using the local one, so the statement holds what the
        // setter really stored.
        FileService().RecordMacroStatementCode(*toggle.record, {toggle.get()});
    }
    if ((toggle.after & kAfterFocus) != 0) {
        view.setFocus();
    }
}

// True when layers 1 to 255 all have the visible bit and traces are drawn filled. The first hidden
// layer settles the answer, so the loop often ends early.
bool EverythingVisible() {
    for (int layer = 1; layer <= kHighestLayer; ++layer) {
        if ((LayerDesc(layer).cfg.state & kLayerVisible) == 0) {
            return false;
        }
    }
    return !view::RenderSettings().tracesAsOutlines;
}

// Sets exactly what EverythingVisible tests, so the command is disabled once it has run. The bars
// and the view are refreshed once after the loop, not for each of the 255 layers.
void MakeEverythingVisible() {
    view::RenderSettings().tracesAsOutlines = false;
    for (int layer = 1; layer <= kHighestLayer; ++layer) {
        SetLayerFlagBits(layer, true, kLayerVisible);
    }
    RefreshLayerBars();
    RedrawView();
}

// For one value out of several: choosing it sets the value outright, so running it twice changes
// nothing more. The mark comes from comparing the stored value, which moves it between the
// commands of a group without any of them clearing another's.
void AddChoice(CommandTable& commands, int id, std::function<void()> choose,
               std::function<bool()> current) {
    commands.SetHooks(id, {std::move(choose), {}, std::move(current)});
}

} // namespace

void AddOptionToggleCommands(CommandTable& commands, QWidget& view,
                             std::function<void()> requestIdle) {
    // The loop keeps the returned array alive to its end, and the reference is not const because
    // the rows are moved out of it.
    for (OptionToggle& toggle : OptionToggles()) {
        // The id, enabler and checker are taken out before the row is moved into the hook, since a
        // moved-from std::function can no longer be relied on. The checker has to be a copy,
        // because RunToggle still needs the row's own get.
        const int id = toggle.id;
        auto enabler = toggle.enabler;
        auto checker = toggle.get;
        commands.SetHooks(id, {[toggle = std::move(toggle), &view] { RunToggle(toggle, view); },
                               std::move(enabler), std::move(checker)});
    }
    // Without a menu item it still keeps its check for the bars that show it.
    commands.Action(kCmdClassicToolCodesDialog, QString());
    // Contrast switched on is watched level by level at idle.
    commands.SetHooks(kCmdPadsContrast, {[&view, requestIdle = std::move(requestIdle)] {
                                             // Idle work is requested only when the toggle reports
                                             // true; the focus goes back to the view in both
                                             // cases.
                                             if (TogglePadsContrast(CurrentJob())) {
                                                 requestIdle();
                                             }
                                             view.setFocus();
                                         },
                                         {},
                                         ReadsRender(&view::RENDER_SETTINGS::padTraceContrast)});
    // The enabler is the test negated, so the command is offered while at least one layer is
    // hidden or traces are outlined.
    commands.SetHooks(kCmdAllVisible,
                      {MakeEverythingVisible, [] { return !EverythingVisible(); }, {}});
    commands.SetHooks(kCmdIntoLayers, {[&view] {
                                           // The result of the dialog is not used here, so nothing
                                           // further happens after it closes.
                                           CLayersForInsertDialog dialog(view.window());
                                           dialog.exec();
                                       },
                                       {},
                                       {}});
    // Works on the same flag as the polarity and insert-as-paint rows of the table, so the three
    // marks always agree.
    AddChoice(
        commands, kCmdInsertAsScratch, [] { SetInsertAsScratch(true); }, InsertAsScratch);
    for (int id = kCmdPlotterResolutionFirst; id <= kCmdPlotterResolutionLast; ++id) {
        // The distance from the first id is the resolution index: the first id gives 0 and the
        // next gives 1. The ids must therefore be consecutive and in the order of the resolutions.
        const int index = id - kCmdPlotterResolutionFirst;
        AddChoice(
            commands, id, [index] { SetPlotterResolution(CurrentJob(), index); },
            [index] { return GetPlotterResolution(CurrentJob()) == index; });
    }
    // The levels run from -1 for background to 2 for detailed, so they are listed beside their ids
    // instead of being derived from them. Each lambda takes its own copy of the mode, as the list
    // is gone when the hooks run.
    for (const auto& [id, mode] :
         {std::pair{kCmdMessagesBackground, -1}, std::pair{kCmdMessagesBatch, 0},
          std::pair{kCmdMessagesInteractive, 1}, std::pair{kCmdMessagesDetailed, 2}}) {
        AddChoice(
            commands, id, [mode = mode] { SetMessagesMode(mode); },
            [mode = mode] { return MessageLevel() == mode; });
    }
    for (int id = kCmdTranscodeReportNone; id <= kCmdTranscodeReportFile; ++id) {
        // Derived from the id as above, then narrowed to the byte the option is stored in, so that
        // the comparison in the mark uses the same type.
        const auto choice = static_cast<std::uint8_t>(id - kCmdTranscodeReportNone);
        AddChoice(
            commands, id, [choice] { FrameOptions().transcodeReport = choice; },
            [choice] { return FrameOptions().transcodeReport == choice; });
    }
    for (int id = kCmdPinOneText; id <= kCmdPinOneNone; ++id) {
        const auto choice = static_cast<std::uint8_t>(id - kCmdPinOneText);
        AddChoice(
            commands, id,
            [choice] {
                // Unlike the transcode report choice, this one changes what is drawn, so the view
                // is redrawn once the value is stored.
                FrameOptions().pinOneRendering = choice;
                RedrawView();
            },
            [choice] { return FrameOptions().pinOneRendering == choice; });
    }
}

} // namespace kv
