/*
 * Registers script properties on a dispatch table, each as a pair of getter and putter lambdas.
 * Getters read the live view, overlay or option state at each access, so no copy is held here that
 * could go stale. Putters take the wanted value from the last argument and return an empty
 * variant. Some change state by sending a menu command to the main frame, others write the option
 * directly, and several record a macro statement as well.
 */
#include "app/frame/display_members.hpp"

#include "app/frame/frame_options.hpp"
#include "app/menus/command_ids.hpp"
#include "app/shell/app_messages.hpp"
#include "automation/script_arguments.hpp"
#include "edit/edit_overlay.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/services.hpp"
#include "job/settings/run_options.hpp"
#include "script/automation/dispatch_table.hpp"
#include "view/colours/render_colours.hpp"
#include "view/navigate/display_toggles.hpp"
#include "view/navigate/layer_stepping.hpp"
#include "view/navigation/view_options.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kv {

namespace {

// Accepted modes run from 0 to one below this. The error text in the SelectionDisplayMode put
// spells out the upper limit, so both have to change together.
constexpr int kSelectionDisplayModes = 4;

// A switch that its menu command toggles: the put sends the command only when
// the wanted state differs.
void BindCommandSwitch(DispatchTable& table, std::string_view name, bool (*shown)(), int command) {
    // The lambdas outlive this call, so they capture the function pointer and the command by
    // value. The put reads arguments.back(), which needs at least one argument.
    table.BindMember(
        name, [shown](ScriptObjectFields&, DispatchArguments) { return ScriptVariant(shown()); },
        [shown, command](ScriptObjectFields&, DispatchArguments arguments) {
            // The command flips the state, so sending it when the state already matches would turn
            // it the wrong way. With pads shown, putting True sends nothing and putting False
            // sends the command once.
            if (arguments.back().ToBool() != shown()) {
                SendCommandToMainFrame(command);
            }
            return ScriptVariant();
        });
}

// Bakes the command id into a function without parameters, because BindCommandSwitch takes a plain
// function pointer and a lambda that captured the id would not convert to one.
template <int Command>
bool ElementKindShown() {
    return view::IsElementKindDisplayed(Command);
}

bool PolarShown() {
    // The edit overlay's flag is the only source for the read-out state, so a change made from a
    // menu shows up in scripts too.
    return (TheEditOverlay().Flags() & kOverlayPolar) != 0;
}

// Selected and unselected elements: stored and recorded here, the view
// redrawn only when the switch changed.
void BindBankSwitch(DispatchTable& table, std::string_view name, int command,
                    MacroStatementCode code) {
    table.BindMember(
        name,
        [command](ScriptObjectFields&, DispatchArguments) {
            return ScriptVariant(view::IsElementKindDisplayed(command));
        },
        [command, code](ScriptObjectFields&, DispatchArguments arguments) {
            const bool wanted = arguments.back().ToBool();
            if (wanted != view::IsElementKindDisplayed(command)) {
                // A put that changes the state goes entirely through the toggle; the direct
                // recording below is for a put that asks for the state already in force.
                view::ToggleElementKindDisplay(command);
            } else {
                FileService().RecordMacroStatementCode(code, {wanted});
            }
            return ScriptVariant();
        });
}

void BindElementKinds(DispatchTable& table) {
    BindCommandSwitch(table, "PadsVisible", ElementKindShown<view::kCmdPadsVisible>,
                      view::kCmdPadsVisible);
    BindCommandSwitch(table, "TracesVisible", ElementKindShown<view::kCmdTracesVisible>,
                      view::kCmdTracesVisible);
    BindCommandSwitch(table, "PolygonsVisible", ElementKindShown<view::kCmdPolygonsVisible>,
                      view::kCmdPolygonsVisible);
    BindBankSwitch(table, "SelectedVisible", view::kCmdSelectedVisible, kMacroSelectedVisible);
    BindBankSwitch(table, "UnselectedVisible", view::kCmdUnselectedVisible,
                   kMacroUnselectedVisible);
    table.BindMember(
        "DisplayFilledElements",
        [](ScriptObjectFields&, DispatchArguments) {
            // The setting is stored the other way round, as outlines, so both the getter and the
            // put negate it. Putting True stores false, while the macro statement keeps the
            // script's own True.
            return ScriptVariant(!view::RenderSettings().tracesAsOutlines);
        },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            const bool filled = arguments.back().ToBool();
            view::RenderSettings().tracesAsOutlines = !filled;
            FileService().RecordMacroStatementCode(kMacroDisplayFilledElements, {filled});
            // Redrawn on every put, even one that leaves the setting as it was.
            ViewService().RedrawView();
            return ScriptVariant();
        });
}

void BindCursorSwitches(DispatchTable& table) {
    table.BindMember(
        "FourCornersMode",
        [](ScriptObjectFields&, DispatchArguments) {
            return ScriptVariant(FrameOptions().fourCornersMode);
        },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            // Stored without a macro statement or a redraw; GoToNextFrameCorner reads it the next
            // time it runs.
            FrameOptions().fourCornersMode = arguments.back().ToBool();
            return ScriptVariant();
        });
    BindCommandSwitch(table, "CrosshairDragged", view::CrosshairFollowsMouseOption,
                      kCmdCrosshairFollowsMouse);
    // Always sent: the command of the wanted read-out.
    table.BindMember(
        "PolarCoordinatesDisplay",
        [](ScriptObjectFields&, DispatchArguments) { return ScriptVariant(PolarShown()); },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            // Each command names its read-out instead of flipping it, so no comparison with the
            // current state is needed here.
            SendCommandToMainFrame(arguments.back().ToBool() ? kCmdShowCursorPolar
                                                             : kCmdShowCursorXY);
            return ScriptVariant();
        });
    table.BindMember(
        "SelectionDisplayMode",
        [](ScriptObjectFields&, DispatchArguments) {
            return ScriptVariant(static_cast<std::int32_t>(view::RenderSettings().colourMode));
        },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            const std::int32_t mode = arguments.back().ToLong();
            // Checked before the cast, so no value outside the range becomes a ColourMode. A put
            // of 4 or -1 reports the error and leaves the mode alone; 3 is the last one accepted.
            if (mode < 0 || mode >= kSelectionDisplayModes) {
                ReportError(kErrScriptArguments,
                            "SelectionDisplayMode value should be between 0 and 3");
                return ScriptVariant();
            }
            view::SetSelectionDisplayMode(static_cast<view::ColourMode>(mode));
            return ScriptVariant();
        });
}

void BindSkeletonOptions(DispatchTable& table) {
    table.BindMember(
        "PolySkeletonMethod",
        [](ScriptObjectFields&, DispatchArguments) {
            return ScriptVariant(static_cast<std::int32_t>(SkeletonOptions().method));
        },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            const std::int32_t method = arguments.back().ToLong();
            // The check comes before the narrowing to 8 bits. A refused value is neither stored
            // nor recorded, so the earlier method stays.
            if (CheckScriptIntRange(method, 0, 2)) {
                SkeletonOptions().method = static_cast<std::int8_t>(method);
                FileService().RecordMacroStatementCode(kMacroPolySkeletonMethod, {method});
            }
            return ScriptVariant();
        });
    table.BindMember(
        "PolySkeletonBrushWidth",
        [](ScriptObjectFields&, DispatchArguments) {
            // Scripts see the width in units, while the put stores it as a database length.
            return ScriptVariant(SkeletonOptions().brushWidth.InUnits());
        },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            // No converted length means the put changes nothing and records nothing.
            if (const std::optional<std::int32_t> width =
                    ConvertScriptLength(arguments.back().ToDouble())) {
                SkeletonOptions().brushWidth.SetFromDatabase(*width);
                // Recorded from the stored width and not from the script's number, so a replayed
                // macro gets the value that was actually kept.
                FileService().RecordMacroStatementCode(kMacroPolySkeletonBrushWidth,
                                                       {SkeletonOptions().brushWidth.InUnits()});
            }
            return ScriptVariant();
        });
}

} // namespace

void BindDisplayMembers(DispatchTable& table) {
    BindElementKinds(table);
    BindCursorSwitches(table);
    BindSkeletonOptions(table);
}

} // namespace kv
