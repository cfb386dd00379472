/*
 * Connects the view's tool machinery with the application: one part registers a checkable menu
 * command for each tool, the other fills the function slots through which the tools change the
 * cursor and prompt, open dialogs and handle clicks. Choosing a tool toggles it, its set-up asks
 * any questions, and each click runs the tool's next step and then refreshes its look. The slots
 * are shared state that holds references to the view, so they are installed once the view exists
 * and must be removed before it is destroyed.
 */
#include "app/ui/commands/tool_commands.hpp"

#include "app/document/module_engines.hpp"
#include "app/frame/cursor_relative.hpp"
#include "app/frame/selection_all.hpp"
#include "app/menus/command_ids.hpp"
#include "app/shell/element_clipboard.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/controls/layer_checklists.hpp"
#include "board/edit/undo.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "edit/edit_overlay.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "foundation/ui/text_dialogs.hpp"
#include "macro/macro_recorder.hpp"
#include "view/input/mouse_drag.hpp"
#include "view/input/rotate_mirror_tools.hpp"
#include "view/input/tool_clicks.hpp"
#include "view/input/tool_control.hpp"
#include "view/input/tool_looks.hpp"
#include "view/input/tool_setups.hpp"
#include "view/input/tool_state.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/rubber_frame.hpp"
#include "view/ui/around_selection_dialog.hpp"
#include "view/ui/view_window.hpp"

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace kv {

namespace {

// The modifier keys as they are when the look is taken.
view::TOOL_LOOK_CONTEXT LookContext() {
    const Qt::KeyboardModifiers keys = QGuiApplication::keyboardModifiers();
    view::TOOL_LOOK_CONTEXT context;
    context.step = view::Tools().current.step;
    context.shift = keys.testFlag(Qt::ShiftModifier);
    context.ctrl = keys.testFlag(Qt::ControlModifier);
    context.alt = keys.testFlag(Qt::AltModifier);
    // Mils count as inch units too, so a look has to tell apart only inch-based and other
    // displays.
    context.inchUnits = DisplayUnits() == kUnitsInch || DisplayUnits() == kUnitsMil;
    context.measuringElements = TheEditOverlay().MeasureFromEdges();
    context.pivotAtCursor = view::RotateMirrorOptions().pivotAtCursor;
    return context;
}

std::function<bool(QWidget&)>& AddTextDialog() {
    // One slot for the whole run, empty until SetAddTextDialog fills it.
    static std::function<bool(QWidget&)> dialog;
    return dialog;
}

// The set-ups' questions as the shell's dialogs over the view.
view::TOOL_SETUP_DIALOGS SetUpDialogs(QWidget& view) {
    view::TOOL_SETUP_DIALOGS dialogs;
    // Left unset while no dialog is installed, so the set-up code can see that there is none. The
    // dialogs are put together afresh for each set-up, which is why one installed later is still
    // picked up.
    if (AddTextDialog()) {
        dialogs.addText = [&view] { return AddTextDialog()(view); };
    }
    dialogs.chooseLayers =
        [&view](const SET_OF_SMALL_INTS& offered) -> std::optional<SET_OF_SMALL_INTS> {
        // Starts as a copy of the offered set, so every offered layer is ticked at first and the
        // caller's set is not altered.
        SET_OF_SMALL_INTS chosen = offered;
        CLayersChooseDialog dialog("Move", &chosen, nullptr, &view);
        if (dialog.exec() != QDialog::Accepted) {
            // Cancel is returned as no value, which keeps it distinct from OK with no layers
            // ticked, an empty set.
            return std::nullopt;
        }
        return chosen;
    };
    dialogs.askChamferRadius = [&view](std::int32_t& radius) {
        CDialogCoord dialog("Radius", &radius, &view);
        return dialog.exec() == QDialog::Accepted;
    };
    dialogs.aroundSelection = [&view](const std::string& word,
                                      view::ROTATE_MIRROR_OPTIONS& options) {
        view::CAroundCursorDlg dialog(word, options, &view);
        return dialog.exec() == QDialog::Accepted;
    };
    return dialogs;
}

// The tools that work on elements: selecting, moving and copying, rotating
// and mirroring, stretching, trimming, clipping, chains, midpoints and
// distances between elements, layer moves, shaving and chamfers. Measuring
// between two points needs no element.
constexpr std::array<std::uint32_t, 31> kDataTools{
    32814, 34000, 33025, 33026, 32831, 32862, 32863, 32892, 32893, 33031, 33450,
    33451, 33452, 33453, 33454, 33455, 33456, 33655, 32837, 33732, 33257, 34118,
    32840, 33182, 33331, 33636, 33765, 33457, 33458, 33459, 33735};
// The routing tools, which work on the job's NC tools.
constexpr std::array<std::uint32_t, 5> kRoutingTools{33379, 33385, 33388, 33659, 34082};

// A linear search is enough for lists this short, and it puts no demand on their order; the ids
// above are not sorted.
bool Contains(const auto& ids, std::uint32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Empty: the tool is always offered.
std::function<bool()> ToolEnabler(std::uint32_t id) {
    if (Contains(kDataTools, id)) {
        return AnyLayerHoldsElements;
    }
    if (Contains(kRoutingTools, id)) {
        return AnyNcToolDefined;
    }
    if (id == view::kToolRelativeOrigin) {
        // The relative-origin tool is offered only while the delta display is off.
        return [] { return !DeltaDisplayOn(); };
    }
    return {};
}

} // namespace

bool AnyNcToolDefined() {
    const NC_TOOL_TABLE& tools = BoardTools();
    // The search starts at index 1, so entry 0 never counts as a defined tool. A table where only
    // entry 0 has a type gives false and leaves the routing tools disabled.
    return std::any_of(tools.type.begin() + 1, tools.type.end(),
                       [](std::uint8_t type) { return type != kToolUndefined; });
}

void AddToolCommands(CommandTable& commands, QWidget& view) {
    // Esc: while a macro runs it only asks the macro to stop, unless the
    // macro waits for a click, which it then ends; else the tool steps back
    // or ends, or what is left of one goes.
    commands.SetHooks(kCmdCancelTool,
                      {[] {
                           if (TheMacroRecorder().State() == MacroRecorderState::Running &&
                               !view::IsWaitingForPoint()) {
                               RequestUserAbort();
                               return;
                           }
                           // Reached when no macro is running, or when one is waiting for a point;
                           // in the second case the wait is itself the tool that gets ended.
                           view::EndCurrentTool(CurrentJob(), false, view::kNoTool);
                       },
                       {},
                       {}});
    commands.SetHooks(kCmdOnlyOneTool,
                      {[] { view::SetOnlyOneToolOption(!view::OnlyOneToolOption()); },
                       {},
                       view::OnlyOneToolOption});
    commands.SetHooks(kCmdMeasureFromEdges,
                      {[] {
                           EDIT_OVERLAY& overlay = TheEditOverlay();
                           overlay.SetMeasureFromEdges(!overlay.MeasureFromEdges());
                           // Measuring from edges is part of the look context, so cursor and
                           // prompt may have to change at once. The slot is tested because this
                           // command can exist while no tool hooks are installed.
                           if (const auto& refresh = view::ToolControlHooks().refreshLook) {
                               refresh(view::kLookBoth);
                           }
                       },
                       {},
                       [] { return TheEditOverlay().MeasureFromEdges(); }});
    commands.SetHooks(kCmdPanIntoMargins,
                      {[] { view::SetPanIntoMarginsOption(!view::PanIntoMarginsOption()); },
                       {},
                       view::PanIntoMarginsOption});
    for (const std::uint32_t id : view::ToolCommandIds()) {
        // A script's wait for a point is started by the script alone; the
        // align tool by its dialog, a selection command.
        if (id == view::kToolWaitForPoint || id == view::kToolAlignSelection) {
            continue;
        }
        // The id is copied but the view is held by reference, so the view must outlive these
        // hooks. The last hook compares the current command with the id, which leaves at most one
        // tool command checked.
        commands.SetHooks(static_cast<int>(id),
                          {[id, &view] {
                               view::ToggleTool(CurrentJob(), id, 0);
                               // Picking a command can leave the focus on another widget, so it is
                               // given back to the view, where the tool's keys are expected.
                               view.setFocus();
                           },
                           ToolEnabler(id), [id] { return view::Tools().current.command == id; }});
    }
}

void InstallToolControlHooks(view::CZorb7View& view,
                             std::function<void(const std::string&)> showPrompt) {
    view::ToolControlSeams& seams = view::ToolControlHooks();
    seams.viewExists = [] { return true; };
    // The prompt callback is moved into the slot and lives as long as the slot does. The caller
    // must keep whatever it refers to alive until the hooks are removed.
    seams.refreshLook = [&view, showPrompt = std::move(showPrompt)](int flags) {
        // A pan drag keeps its hand.
        if ((view::TheMouseDrag().state & view::kMousePanDrag) != 0) {
            return;
        }
        // Looked up once for both parts. The flags then decide which part is applied, so a caller
        // can refresh the prompt without touching the cursor, or the reverse.
        const view::TOOL_LOOK look =
            view::LookupToolLook(view::Tools().current.command, LookContext());
        if ((flags & view::kLookCursor) != 0) {
            view.SetToolCursor(look.cursor);
        }
        if ((flags & view::kLookPrompt) != 0) {
            showPrompt(look.prompt);
        }
    };
    seams.eraseRubberFrame = [] { view::EndRubberFrame(view::TheView()); };
    seams.setUp = [&view](std::uint32_t command, std::int32_t argument) {
        // The dialogs are built at each set-up and passed in, so the set-up code can ask its
        // questions without knowing the widgets behind them.
        view::RunToolSetUp(CurrentJob(), command, argument, SetUpDialogs(view));
    };
    seams.askRotationAngle = [&view](double& angle) {
        CDialogDouble dialog("Rotation Angle", &angle, {}, {}, &view);
        return dialog.exec() == QDialog::Accepted;
    };
    // Esc with no tool forgets elements waiting on the clipboard.
    seams.endLeftovers = EmptyOwnClipboard;
    seams.askBoxText = [](std::string& text) { return AskText("Text for box", text); };
    seams.cancelToolWork = view::CancelToolWork;
    view::ToolHooks().leaveTool = view::LeaveToolWork;
    // Mode 0 ends the outline. Any other mode starts one and is reduced to a flag: 1 passes true
    // and, for example, 2 passes false.
    ModuleEngines().showDraggedOutline = [](int mode, std::int32_t width) {
        if (mode == 0) {
            view::EndDraggedOutline(CurrentJob());
        } else {
            view::StartDraggedOutline(CurrentJob(), mode == 1, width);
        }
    };
    // The option's getter is stored rather than its present value, so toggling the Only One Tool
    // command takes effect without installing the hooks again.
    view::ToolHooks().helpersEndPendingTools = view::OnlyOneToolOption;
    seams.toolClick = [](const view::TOOL_STATE& /*state*/, bool /*fromMouse*/) {
        // The modifier keys are read at the moment of the click and passed on in the order Shift,
        // Ctrl, Alt.
        const Qt::KeyboardModifiers keys = QGuiApplication::keyboardModifiers();
        view::RunToolClick(CurrentJob(), view::TheView(), view::Tools().current,
                           {keys.testFlag(Qt::ShiftModifier), keys.testFlag(Qt::ControlModifier),
                            keys.testFlag(Qt::AltModifier)});
        ReportUndoLimitOutcome();
        // The click may have moved the tool to another step or ended it, and the look depends on
        // both, so it is refreshed last. This calls the slot filled above, which is why the two
        // are installed and removed together.
        view::ToolControlHooks().refreshLook(view::kLookBoth);
    };
}

void RemoveToolControlHooks() {
    // Clears every slot of this set at once, and with them the references to the view. The other
    // two structures have just the slots filled by the installer reset, so their remaining members
    // stay as they are.
    view::ToolControlHooks() = {};
    view::ToolHooks().leaveTool = nullptr;
    ModuleEngines().showDraggedOutline = nullptr;
    view::ToolHooks().helpersEndPendingTools = nullptr;
}

void SetAddTextDialog(std::function<bool(QWidget& parent)> dialog) {
    // Replaces any dialog set earlier; passing an empty function returns to having none.
    AddTextDialog() = std::move(dialog);
}

} // namespace kv
