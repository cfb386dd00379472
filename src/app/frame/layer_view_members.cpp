/*
 * Binds the script members that deal with layers, colours and the view. Many only send a command
 * to the main frame and return an empty result, so the script does not learn the outcome. Others
 * read or change the board's tables and the palette directly and answer at once. WaitForClick
 * differs from both: it starts a wait and delivers its answer later, from a callback.
 */
#include "app/frame/layer_view_members.hpp"

#include "app/document/job_change.hpp"
#include "app/document/module_engines.hpp"
#include "app/menus/command_ids.hpp"
#include "app/shell/app_messages.hpp"
#include "automation/script_arguments.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/services.hpp"
#include "foundation/text/macro_args.hpp"
#include "layers/ui/dcode_editor_ids.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/later_answer.hpp"
#include "view/colours/layer_colors.hpp"
#include "view/input/tool_control.hpp"
#include "view/selection/active_elements.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kv {

namespace {

// Both ends are included, and the index goes straight into the palette, so entry 0 is out of a
// script's reach.
constexpr int kFirstPaletteColour = 1;
constexpr int kLastPaletteColour = 15;

void BindCommand(DispatchTable& table, std::string_view name, int command) {
    // The command number is captured by value because the handler outlives this call.
    table.BindMember(name, [command](ScriptObjectFields&, DispatchArguments) {
        SendCommandToMainFrame(command);
        return ScriptVariant();
    });
}

// A member that sends one of two commands by its argument: the first when
// it is nonzero.
void BindCommandPair(DispatchTable& table, std::string_view name, int nonzero, int zero) {
    table.BindMember(name, [nonzero, zero](ScriptObjectFields&, DispatchArguments arguments) {
        // Any nonzero number picks the first command, so a script's True works whether it arrives
        // as 1 or as -1.
        SendCommandToMainFrame(arguments[0].ToLong() != 0 ? nonzero : zero);
        return ScriptVariant();
    });
}

void BindCommands(DispatchTable& table) {
    BindCommand(table, "About", kCmdAppAbout);
    BindCommand(table, "SetupDCodesDialog", kCmdSetupDCodes);
    BindCommand(table, "ZoomOnFrame", kCmdZoomOnFrame);
    BindCommand(table, "CompactLayers", kCmdCompactLayers);
    // The method argument is not used.
    BindCommand(table, "ReorderLayers", kCmdReorderLayers);
    BindCommandPair(table, "SortByProximity", kCmdSortByDistance, kCmdSortByLargestXY);
    BindCommandPair(table, "ShowBoardLayer", kCmdNextBoardLayerOnly, kCmdPreviousBoardLayerOnly);
    table.BindMember("GoToActive", [](ScriptObjectFields&, DispatchArguments arguments) {
        const std::int32_t which = arguments[0].ToLong();
        // Only 0 and 1 have a meaning of their own; every other number, such as -1 or 2, goes to
        // the previous element.
        SendCommandToMainFrame(which == 0   ? kCmdFirstActive
                               : which == 1 ? kCmdNextActive
                                            : kCmdPreviousActive);
        return ScriptVariant();
    });
}

void BindViewMembers(DispatchTable& table) {
    table.BindMember("CountActive", [](ScriptObjectFields&, DispatchArguments) {
        // The callback does no work on the elements; the answer is the count that the walk itself
        // returns.
        return ScriptVariant(static_cast<std::int32_t>(view::ForEachActiveElement(
            CurrentJob(), [](const DBP&) { return true; }, kBoardBanks, false)));
    });
    table.BindMember("ShowDraggedOutline", [](ScriptObjectFields&, DispatchArguments arguments) {
        const std::int32_t mode = arguments[0].ToLong();
        // A mode outside 0 to 2 is reported with its value, such as "Mode=5", and nothing else
        // happens.
        if (mode < 0 || mode > 2) {
            ReportError(kErrScriptArguments, "Mode=" + std::to_string(mode));
            return ScriptVariant();
        }
        std::int32_t width = 0;
        // Mode 0 needs no width: the second argument is not looked at and 0 is passed on. For
        // modes 1 and 2 a width that does not convert ends the call before the engine is reached.
        if (mode != 0) {
            const std::optional<std::int32_t> converted =
                ConvertScriptLength(arguments[1].ToDouble());
            if (!converted) {
                return ScriptVariant();
            }
            width = *converted;
        }
        // The function is a hook that may be unset, so it is tested before the call. The arguments
        // are checked first, so a wrong mode is reported even when the hook is unset.
        if (!ModuleEngines().showDraggedOutline) {
            ReportMemberNotAvailable("ShowDraggedOutline");
            return ScriptVariant();
        }
        ModuleEngines().showDraggedOutline(mode, width);
        return ScriptVariant();
    });
}

void BindLayerQueries(DispatchTable& table) {
    table.BindMember(
        "Color",
        [](ScriptObjectFields&, DispatchArguments arguments) {
            const std::int32_t index = arguments[0].ToLong();
            if (!CheckScriptIntRange(index, kFirstPaletteColour, kLastPaletteColour)) {
                // A refused index still answers with an integer, so the script gets a number in
                // either case.
                return ScriptVariant(std::int32_t{0});
            }
            return ScriptVariant(
                static_cast<std::int32_t>(view::CurrentPalette()[static_cast<std::size_t>(index)]));
        },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            const std::int32_t index = arguments[0].ToLong();
            if (CheckScriptIntRange(index, kFirstPaletteColour, kLastPaletteColour)) {
                // The cast keeps the bits, so a negative script number such as -1 is stored as
                // 4294967295. The layer bars and the view are refreshed afterwards to show the new
                // colour.
                view::CurrentPalette()[static_cast<std::size_t>(index)] =
                    static_cast<std::uint32_t>(arguments[1].ToLong());
                RefreshLayerBars();
                ViewService().RedrawView();
            }
            return ScriptVariant();
        });
    table.BindMember("GetHighestLoadedLayer", [](ScriptObjectFields&, DispatchArguments) {
        return ScriptVariant(static_cast<std::int32_t>(HighestUsedLayer()));
    });
    table.BindMember("GetLayersWithData", [](ScriptObjectFields&, DispatchArguments arguments) {
        const bool visibleOnly = arguments[0].ToBool();
        // The set is built from a test on the layer number and then written as text. Without
        // visibleOnly the state bit is not considered, so hidden layers that hold data are listed
        // too.
        return ScriptVariant(SET_OF_SMALL_INTS(
                                 [visibleOnly](int layer) {
                                     return LayerHasData(layer) &&
                                            (!visibleOnly ||
                                             (LayerDesc(layer).cfg.state & kLayerVisible) != 0);
                                 },
                                 0)
                                 .ToText());
    });
    // The smallest board number above the given one among the shown layers.
    table.BindMember("NextBoardNum", [](ScriptObjectFields&, DispatchArguments arguments) {
        const std::int32_t after = arguments[0].ToLong();
        // -1 stands for "none found yet" and is also the answer when no shown layer qualifies.
        std::int32_t next = -1;
        for (int layer = 1; layer <= 255; ++layer) {
            const std::int32_t number = LayerDesc(layer).cfg.bnum;
            // The layers need not be in board order, so all are looked at and the lowest match is
            // kept. With shown board numbers 9, 2 and 5 and after = 2, next becomes 9, then 5.
            if (IsLayerShown(layer) && number > after && (next < 0 || number < next)) {
                next = number;
            }
        }
        return ScriptVariant(next);
    });
}

// The click's point as "x, y" in user units, the empty text after Esc. The
// caller waits while the UI thread goes on; a second wait meanwhile, or a
// caller that cannot wait, gets the empty text at once.
ScriptVariant WaitForClick(const std::string& prompt) {
    // Tested before the answer is taken over, so a refused second call simply returns its text and
    // the first wait goes on undisturbed.
    if (view::IsWaitingForPoint()) {
        return ScriptVariant(std::string());
    }
    const LaterAnswer answer = TakeAnswerForLater();
    if (!answer) {
        return ScriptVariant(std::string());
    }
    // The callback runs after this function has returned, so it holds its own copy of the answer.
    // It gets a point for a click and none when the wait is given up.
    view::StartPointWait(CurrentJob(), prompt, [answer](std::optional<lPOINT> point) {
        MACRO_ARGS text(", ");
        // Without a point the text stays empty, which is how the script recognises a cancelled
        // wait.
        if (point) {
            text.AddPoint(point->x, point->y);
        }
        // Empties the status text before the script goes on.
        PostAppMessageText(kMsgStatusText, {});
        answer(ScriptVariant(text.text));
    });
    PostAppMessageText(kMsgStatusText, {});
    // This value is not the script's result, because the answer was taken over above; the callback
    // delivers the real one.
    return ScriptVariant();
}

} // namespace

// Each helper adds its own group of members to the same table. WaitForClick is bound here, with
// the prompt as its argument.
void BindLayerViewMembers(DispatchTable& table) {
    BindCommands(table);
    BindViewMembers(table);
    BindLayerQueries(table);
    table.BindMember("WaitForClick", [](ScriptObjectFields&, DispatchArguments arguments) {
        return WaitForClick(arguments[0].ToText());
    });
}

} // namespace kv
