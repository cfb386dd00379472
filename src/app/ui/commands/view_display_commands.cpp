/*
 * Connects render options, layer visibility, undo, the clipboard copy and the blankout files to
 * menu commands, and a few of the same operations to automation members. Handlers change shared
 * state, such as the render settings or the current job, and the checked hooks read that state
 * afresh, so a menu mark also follows a change made elsewhere. Automation members call the
 * operations directly, so the menu's enabling tests do not apply to them. Dialogs open over the
 * parent pointer, which the handlers keep, as they keep the reference to the view.
 */
#include "app/ui/commands/view_display_commands.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/commands/selection_commands.hpp"
#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "board/edit/undo.hpp"
#include "board/job.hpp"
#include "board/layers/blankouts.hpp"
#include "board/store/board_database.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "layers/table/layer_visibility_ops.hpp"
#include "script/automation/dispatch_table.hpp"
#include "view/colours/render_colours.hpp"
#include "view/navigate/display_toggles.hpp"
#include "view/navigate/layer_stepping.hpp"
#include "view/navigate/mask_file.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/frame_overlay.hpp"
#include "view/ui/display_option_dialogs.hpp"
#include "view/ui/view_window.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace kv {

namespace {

// The command id doubles as the key of the element kind: the toggle and the checked test both
// receive the id itself, so an id added here must be known to both view functions.
constexpr int kVisibilityCommands[] = {view::kCmdPadsVisible, view::kCmdTracesVisible,
                                       view::kCmdPolygonsVisible, view::kCmdSelectedVisible,
                                       view::kCmdUnselectedVisible};

// A display option flipped and the view repainted.
void FlipRenderOption(bool& option) {
    // The reference leads into the live render settings, so the flip has to come before the redraw
    // for the new picture to show it.
    option = !option;
    ViewService().RedrawView();
}

void CopyViewToClipboard(view::CZorb7View& view) {
    // Rendering under way is waited for first, then the view is rendered anew, so that the surface
    // copied below is a finished picture. If that fails, the function returns early and the
    // clipboard keeps what it had.
    ViewService().WaitForRendering();
    if (!view.RenderNow()) {
        ErrorBox("Can't render");
        return;
    }
    QGuiApplication::clipboard()->setImage(view.Surface());
    InfoBox("View has been copied to clipboard. You can paste into a document");
}

// One dialog serves both directions, with the flag choosing its mode and title. The result is
// empty on cancel and also when OK brings no path, so front() is not reached with an empty list.
// If several paths come back, the first is used.
std::optional<std::string> AskMaskPath(QWidget* parent, bool open) {
    CustomFileDialogSetup setup;
    setup.open = open;
    setup.title = open ? "Read Blankouts From File" : "Write Blankouts To File";
    CCustomFileDialog dialog(setup, parent);
    if (dialog.exec() != QDialog::Accepted || dialog.Paths().empty()) {
        return std::nullopt;
    }
    return dialog.Paths().front();
}

void ReadBlankouts(QWidget* parent) {
    // The blankouts are touched only once a path is there, so a cancelled dialog leaves them as
    // they were.
    if (const std::optional<std::string> path = AskMaskPath(parent, true)) {
        view::ReadMaskFileAt(*path, Blankouts());
    }
}

void WriteBlankouts(QWidget* parent) {
    if (const std::optional<std::string> path = AskMaskPath(parent, false)) {
        view::WriteMaskFileAt(*path, Blankouts());
    }
}

void AddVisibilityCommands(CommandTable& commands, QWidget& view) {
    for (const int id : kVisibilityCommands) {
        // The id is copied into both closures, since the loop variable is gone by the time they
        // run.
        commands.SetHooks(id, {[id, &view] {
                                   view::ToggleElementKindDisplay(id);
                                   view.setFocus();
                               },
                               {},
                               [id] { return view::IsElementKindDisplayed(id); }});
    }
}

void AddLayerStepCommands(CommandTable& commands) {
    for (const auto& [id, step] : {std::pair{kCmdNextLayer, 1}, std::pair{kCmdPreviousLayer, -1}}) {
        commands.SetHooks(id, {[step = step] {
                                   // Job and current layer are looked up on each run, so the step
                                   // starts from the layer that is current then, even if another
                                   // job has been loaded since the binding.
                                   Job& job = CurrentJob();
                                   view::StepVisibleLayer(job, job.board.currentLayer, step);
                               },
                               view::AnyLayerInUse,
                               {}});
    }
    // The board-layer steps take a direction flag, true for the next one, where the layer steps
    // above take a signed 1 or -1.
    commands.SetHooks(kCmdNextBoardLayerOnly,
                      {[] { view::StepBoardLayer(CurrentJob(), true); }, {}, {}});
    commands.SetHooks(kCmdPreviousBoardLayerOnly,
                      {[] { view::StepBoardLayer(CurrentJob(), false); }, {}, {}});
    commands.SetHooks(kCmdBoardLayerZeroAlwaysOn,
                      {[] { view::FlipViewOption(view::kBoardLayerZeroOn); },
                       {},
                       [] { return view::ViewOption(view::kBoardLayerZeroOn); }});
}

void AddColourCommands(CommandTable& commands) {
    for (int id = kCmdSelectedInWhite; id <= kCmdSelectedInGray; ++id) {
        // The offset from the first id is the colour mode: kCmdSelectedInWhite gives 0, the id
        // after it gives 1. The ids must therefore stay consecutive and in the order of
        // ColourMode, or a command would set a different colour from the one it names.
        const auto mode = static_cast<view::ColourMode>(id - kCmdSelectedInWhite);
        // Each checked test compares the single stored mode with its own, so at most one item of
        // the group is marked.
        commands.SetHooks(id, {[mode] { view::SetSelectionDisplayMode(mode); },
                               {},
                               [mode] { return view::RenderSettings().colourMode == mode; }});
    }
    commands.SetHooks(kCmdXorCombination,
                      {[] { FlipRenderOption(view::RenderSettings().xorCombination); },
                       {},
                       [] { return view::RenderSettings().xorCombination; }});
    commands.SetHooks(kCmdIntensityContrastFlip,
                      {[] { FlipRenderOption(view::RenderSettings().intensityFlip); },
                       {},
                       [] { return view::RenderSettings().intensityFlip; }});
}

// A display dialog; OK repaints the view.
template <typename DIALOG>
bool RunDisplayDialog(QWidget* parent) {
    // The dialog is given nothing but its parent and nothing is read back from it, so a type used
    // here must store its own settings before it is accepted; the redraw then shows them. The
    // result tells the caller whether OK was pressed.
    DIALOG dialog(parent);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    ViewService().RedrawView();
    return true;
}

void AddDialogCommands(CommandTable& commands, QWidget* parent) {
    commands.SetHooks(kCmdElementViewingOptions,
                      {[parent] {
                           if (RunDisplayDialog<view::CVisOptions>(parent)) {
                               // Recorded after OK, when the settings hold the new choice. The
                               // statement says whether elements are filled, the opposite of the
                               // stored option: outlines on records false, outlines off records
                               // true.
                               FileService().RecordMacroStatementCode(
                                   kMacroDisplayFilledElements,
                                   {!view::RenderSettings().tracesAsOutlines});
                           }
                       },
                       {},
                       {}});
    commands.SetHooks(kCmdVisibilityAndDisplay,
                      {[parent] { RunDisplayDialog<view::CVisibilityDlg>(parent); }, {}, {}});
    // Opened without RunDisplayDialog, so no repaint follows from here on OK.
    commands.SetHooks(kCmdAutoSnap, {[parent] {
                                         view::CDlgAutoSnap dialog(parent);
                                         dialog.exec();
                                     },
                                     {},
                                     {}});
}

} // namespace

void AddViewDisplayCommands(CommandTable& commands, QWidget* parent, view::CZorb7View& view) {
    AddVisibilityCommands(commands, view);
    AddLayerStepCommands(commands);
    commands.SetHooks(kCmdToggleAllLayers,
                      {[] { SetAllLayersVisible(AllVisibleMode::Toggle); }, {}, {}});
    commands.SetHooks(kCmdAllLayersVisible,
                      {[] { SetAllLayersVisible(AllVisibleMode::On); }, {}, {}});
    AddColourCommands(commands);
    AddDialogCommands(commands, parent);
    commands.SetHooks(kCmdUndo, {[] { view::UndoFromView(view::TheView()); }, HasUndo, {}});
    commands.SetHooks(kCmdCopyViewToClipboard, {[&view] { CopyViewToClipboard(view); }, {}, {}});
    commands.SetHooks(kCmdReadBlankouts, {[parent] { ReadBlankouts(parent); }, {}, {}});
    // Writing is enabled only while at least one rectangle exists. Reading has no such test, as an
    // empty list is a normal place to start from.
    commands.SetHooks(
        kCmdWriteBlankouts,
        {[parent] { WriteBlankouts(parent); }, [] { return !Blankouts().rects.empty(); }, {}});
}

void BindViewDisplayMembers(DispatchTable& table, view::CZorb7View& view) {
    // Does the menu command's extents step with the same arguments but records no macro statement,
    // and renders through the window at once instead of asking the view service for a redraw. A
    // script's next statement thus runs after the rendering call.
    table.BindMember("ZoomShowAll", [&view](ScriptObjectFields&, DispatchArguments) {
        view::ComputeDataExtents(view::TheView(), view::ShowAllIncludesOrigin(), false, true);
        view.RenderNow();
        return ScriptVariant();
    });
    table.BindMember(
        "FrameVisible",
        [](ScriptObjectFields&, DispatchArguments) {
            return ScriptVariant(view::ViewOption(view::kFrameVisible));
        },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            // The overlay offers only a toggle, so the setter flips the frame just when the wanted
            // state differs: assigning true twice toggles at most once. The assigned value is the
            // last argument, so the list must not be empty here.
            if (arguments.back().ToBool() != view::ViewOption(view::kFrameVisible)) {
                view::ToggleFrameVisible();
            }
            return ScriptVariant();
        });
    table.BindMember("AlignToActiveElement", [](ScriptObjectFields&, DispatchArguments) {
        AlignToClosest();
        return ScriptVariant();
    });
    table.BindMember("Undo", [](ScriptObjectFields&, DispatchArguments) {
        view::UndoFromView(view::TheView());
        return ScriptVariant();
    });
}

} // namespace kv
