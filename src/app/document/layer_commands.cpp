/*
 * Carries out layer commands for the user interface and for scripts. Text lists become layer sets,
 * the sets go to the layer engines, and the functions here add what surrounds the change: the
 * macro statement, the job notification, the redraw and the count message. The chooser's answers
 * are kept as text per mode in one shared memory, and turned back into sets on demand.
 * BindLayerCommandMembers connects the script names to these same functions or to main-frame
 * commands.
 */
#include "app/document/layer_commands.hpp"

#include "app/document/job_change.hpp"
#include "app/document/layer_order.hpp"
#include "app/menus/command_ids.hpp"
#include "app/shell/app_messages.hpp"
#include "board/edit/work_banks.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "layers/table/layer_setters.hpp"
#include "layers/table/layer_transfers.hpp"
#include "layers/table/layer_visibility_ops.hpp"
#include "script/automation/dispatch_table.hpp"

#include <cstdint>
#include <span>

namespace kv {

namespace {

// A set of board-layer numbers may hold 0.
constexpr std::int32_t kBoardNumberSetBase = -1;

// The base must be set before parsing, since it decides which numbers the set can hold: with base
// -1 a board-layer list can include 0, while a layer list starts at 1.
SET_OF_SMALL_INTS ParsedLayerList(const std::string& text, bool boardLayers) {
    SET_OF_SMALL_INTS set;
    set.base = boardLayers ? kBoardNumberSetBase : 0;
    ParseLayerList(set, text.c_str());
    return set;
}

// Reads two arguments, so the script call must supply both. A layer number out of range ends it
// with false before the transfer engine is reached.
bool TransferMember(LayerMoveOperation operation, std::span<const ScriptVariant> arguments) {
    const int source = arguments[0].ToLong();
    const int destination = arguments[1].ToLong();
    if (!IsValidLayerNumber(source) || !IsValidLayerNumber(destination)) {
        return false;
    }
    return RunLayerTransfer(operation, source, destination);
}

} // namespace

LAYER_COMMAND_MEMORY& LayerCommandMemory() {
    static LAYER_COMMAND_MEMORY memory;
    return memory;
}

LAYER_COMMAND_ENGINES& LayerCommandEngines() {
    static LAYER_COMMAND_ENGINES engines;
    return engines;
}

// The set holds numbers of the chooser's mode: in board-layer mode these are board numbers, not
// layers. Without a remembered text it is empty, but still has the mode's base so that 0 can be
// added.
SET_OF_SMALL_INTS RememberedChooserSet(bool boardLayers) {
    const std::string& text = LayerCommandMemory().chooserTexts[boardLayers ? 1 : 0];
    if (text.empty()) {
        SET_OF_SMALL_INTS none;
        none.base = boardLayers ? kBoardNumberSetBase : 0;
        return none;
    }
    return ParsedLayerList(text, boardLayers);
}

SET_OF_SMALL_INTS RememberChooserAnswer(const SET_OF_SMALL_INTS& chosen, bool boardLayers) {
    LAYER_COMMAND_MEMORY& memory = LayerCommandMemory();
    memory.chooserBoardLayers = boardLayers;
    // The text keeps the chosen numbers themselves. The layers they stand for are looked up only
    // for the return value, so a later change of board numbers does not make the memory stale.
    memory.chooserTexts[boardLayers ? 1 : 0] = chosen.ToText();
    return boardLayers ? LayersOnBoardLayers(chosen) : chosen;
}

int ToggleLayersVisibility(const SET_OF_SMALL_INTS& layers) {
    int changed = 0;
    layers.ForEach([&changed](int layer) {
        // Each layer is flipped by its own state, one at a time: with layer 1 shown and layer 2
        // hidden, 1 becomes hidden and 2 shown. A single call for the whole set could only give
        // them all the same state.
        const bool shown = (LayerDesc(layer).cfg.state & kLayerVisible) != 0;
        changed += SetLayersFlag(SingleLayerSet(layer), !shown, kLayerVisible, false);
    });
    // One notification covers the whole set, however many layers changed.
    if (changed > 0) {
        NotifyJobChanged(true, true);
    }
    RedrawViewIfChanged();
    return changed;
}

int SwitchLayerGroup(const SET_OF_SMALL_INTS& layers, bool on) {
    const int changed = SwitchLayersOn(layers, on, true, true);
    // Layers already in the wanted state do not count, so a call that changes nothing leaves the
    // job unmarked and shows no message.
    if (changed > 0) {
        RefreshLayerBars();
        JobDataChanged();
        RedrawViewIfChanged();
        ShowCountMessage(changed, "layer", on ? "turned ON" : "turned OFF", false);
    }
    return changed;
}

int SelectLayersOfSet(const SET_OF_SMALL_INTS& layers) {
    // Recorded before selecting, so an empty set, which returns -1, leaves a statement as well.
    FileService().RecordMacroStatementCode(kMacroSelectLayers, {layers.ToText()});
    const int count = SelectLayerSet(layers, true);
    RedrawViewIfChanged();
    return count;
}

bool RunLayerTransfer(LayerMoveOperation operation, int source, int destination) {
    const bool done = MoveCopySwapLayer(operation, source, SingleLayerSet(destination), false);
    // Called whether or not the transfer did anything; the redraw itself depends on a change to
    // the view.
    RedrawViewIfChanged();
    return done;
}

void BindLayerCommandMembers(DispatchTable& table) {
    for (const auto& [name, operation] : {std::pair{"LayerMove", LayerMoveOperation::Transfer},
                                          std::pair{"LayerCopy", LayerMoveOperation::Replicate},
                                          std::pair{"LayerSwap", LayerMoveOperation::Swap}}) {
        table.BindMember(name,
                         [operation = operation](ScriptObjectFields&, DispatchArguments arguments) {
                             TransferMember(operation, arguments);
                             // The script gets an empty value whether the transfer ran or was
                             // refused, so it cannot tell the two apart.
                             return ScriptVariant();
                         });
    }
    table.BindMember("MakeOnlyVisibleLayers", [](ScriptObjectFields&, DispatchArguments arguments) {
        // Scripts run it as interactive, so the job notification, macro statement and status text
        // follow as they do for a user.
        MakeOnlyLayersVisible(ParsedLayerList(arguments[0].ToText(), false), true);
        return ScriptVariant();
    });
    table.BindMember("SelectLayers", [](ScriptObjectFields&, DispatchArguments arguments) {
        return ScriptVariant(
            std::int32_t{SelectLayersOfSet(ParsedLayerList(arguments[0].ToText(), false))});
    });
    for (const auto& [name, id] :
         {std::pair{"CombineLayersByBoardNumber", kCmdCombineByBoardLayer},
          std::pair{"SetLayerColorsFromLayerType", kCmdSetLayerColorsFromTypes}}) {
        table.BindMember(name, [id = id](ScriptObjectFields&, DispatchArguments) {
            // These two have no code of their own here: they send the main frame the command with
            // that id, and the script gets an empty value back.
            SendCommandToMainFrame(id);
            return ScriptVariant();
        });
    }
}

} // namespace kv
