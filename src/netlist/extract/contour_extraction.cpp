/*
 * Runs the netlist command from the options to the result message. ExtractContourNets owns the
 * run's state and calls RunContourExtraction, whose passes reach BuildBoardLayerNets through the
 * walk over the board layers. There the copper is outlined, its groups are numbered and stamped
 * into the net words, and the engine receives them to build nets. The state carries the pass mode,
 * the board layers already done and the polygons between these steps. The engine needs its options
 * before the start, D-codes and tools before board data, and its release after the export.
 */
#include "netlist/extract/contour_extraction.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/run_dcode_marks.hpp"
#include "board/edit/work_banks.hpp"
#include "board/outlines/layer_outline_sets.hpp"
#include "board/outlines/outline_marks.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/board_extents.hpp"
#include "board/walks/board_layer_order.hpp"
#include "board/walks/net_words.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/progress.hpp"
#include "foundation/reporting/timing_texts.hpp"
#include "geometry/polygon/pairwise_intersections.hpp"
#include "io/import/import_services.hpp"
#include "job/settings/cam_settings.hpp"
#include "layers/dcodes/mpad_to_round.hpp"
#include "netlist/extract/cleared_words.hpp"
#include "netlist/extract/contour_options.hpp"
#include "netlist/extract/extraction_shorts.hpp"
#include "netlist/extract/group_stamping.hpp"
#include "netlist/extract/handoff_records.hpp"
#include "netlist/extract/netlist_layer_types.hpp"
#include "netlist/extract/netlist_stackup.hpp"
#include "netlist/polygons/polygons_file.hpp"

#include <chrono>
#include <vector>

namespace kv {

namespace {

constexpr std::uint32_t kFlashDrawArcPolygonKinds = 0x0F;
constexpr std::uint32_t kBusyElementCount = 9000;

// The engine's progress: false is the user's cancel.
bool ContourProgressText(const std::string& text) {
    if (!CONTOUR_NET_ENGINE::cnl_progress_message(text)) {
        // Cancelling leaves as an exception, so it also ends the work that merely reports
        // progress; RunContourExtraction does not catch it and relies on its scope objects to tidy
        // up.
        throw USER_CANCEL_EXCEPTION();
    }
    return true;
}

// Numbers the set's groups 1, 2, 3, ... in tree order, flags kept.
void NumberGroups(GRP_QT& set) {
    std::int32_t number = 0;
    ForEachTreeGroupCall(set.Root(), [&number](lPOLYGROUP* group) {
        // The low bits hold flags and the number sits above them: group 3 gets 3 << 6 = 192 plus
        // its flags. Counting starts at 1 because CONTOUR_NETS ignores numbers below that.
        group->tag = (group->tag & kNetFlagBits) | (++number << 6);
    });
}

// The layers stamped on the board layer: its shown layers that neither are
// negative nor scratch, and the piercing hole layers.
SET_OF_SMALL_INTS StampedLayers(int boardLayer, const SET_OF_SMALL_INTS& netLayers) {
    SET_OF_SMALL_INTS layers(
        [boardLayer](int layer) {
            const LYDESC& desc = LayerDesc(layer);
            return IsLayerShown(layer) && desc.cfg.bnum == boardLayer &&
                   (desc.cfg.state & (kLayerNegative | kLayerScratch)) == 0;
        },
        0);
    // Hole layers may carry another board layer's number, so the filter above can miss them and
    // they are added separately.
    return layers.Union(netLayers);
}

// One pass over the board layers of the layers the filter accepts.
bool RunPass(NET_EXTRACT_STATE& state, bool assignNets, const std::function<bool(int)>& filter) {
    // The mode travels in the state because the callback ignores the layer it is given;
    // BuildBoardLayerNets asks for the current board layer itself.
    state.assignNets = assignNets;
    return ForEachLayerInBoardOrder([&state](int) { return BuildBoardLayerNets(state); }, 0,
                                    filter) >= 0;
}

bool IsOuterOrSignalType(int type) {
    return type == kSignalLayerType || type == kUpperCopperType || type == kLowerCopperType;
}

// How many elements the shown layers hold, counted up to the limit.
std::uint32_t ShownElementCount(std::uint32_t limit) {
    std::uint32_t count = 0;
    for (int layer = 1; layer <= 255 && count < limit; ++layer) {
        if (IsLayerShown(layer)) {
            for (const std::uint32_t kindCount :
                 Board().layerKindCounts[static_cast<std::size_t>(layer)]) {
                count += kindCount;
            }
        }
    }
    // The last layer added can overshoot: with a limit of 9000, 8000 elements plus a layer of 5000
    // make 13000, answered as 9000.
    return std::min(count, limit);
}

// Lloyd Doyle mode: the frame must start at the origin and hold the data;
// false when the user stops at the warning.
bool FrameAccepted() {
    const lRECT frame = BoardViewService().FrameRect();
    std::vector<std::string> warnings;
    if (frame.minx != 0 || frame.miny != 0) {
        warnings.emplace_back(
            "Frame lower-left corner is not at (0,0):\n  Exported data will be moved");
    }
    lRECT data = GetBoardExtent(true, false, true, 0);
    data.Normalize();
    if (data.minx < frame.minx || data.miny < frame.miny || data.maxx > frame.maxx ||
        data.maxy > frame.maxy) {
        warnings.emplace_back(
            "Frame does not surround all data:\n  Data outside frame will be ignored");
    }
    if (warnings.empty()) {
        return true;
    }
    // Both warnings go into one question, so the user answers once.
    std::string text = warnings[0];
    for (std::size_t i = 1; i < warnings.size(); ++i) {
        text += "\n" + warnings[i];
    }
    return AskContinue(kAskYesDefault, false, text.c_str());
}

// The custom pads of the shown outer copper become a polygon and a round
// pad each, as the job keeps them; false when the user stopped it.
bool ReplaceOuterCustomPads() {
    const SET_OF_SMALL_INTS outer(
        [](int layer) {
            const int type = LayerTypeOf(layer);
            return IsLayerShown(layer) && (type == kUpperCopperType || type == kLowerCopperType);
        },
        0);
    // Without shown outer copper there is nothing to replace, which counts as success.
    if (!outer.HasAny()) {
        return true;
    }
    SelectLayerSet(outer, false);
    const std::int32_t replaced = ReplaceMPadsSelected(BoardDCodes());
    DeselectAll();
    // Zero replaced pads is a normal result; a negative count is the user's stop. The selection is
    // dropped before this is judged, so it is gone in both cases.
    return replaced >= 0;
}

} // namespace

std::function<void(Job&)>& NetInformationReset() {
    // The function is empty until one is installed, so callers must test it before calling. As a
    // local static it exists from the first use, whatever order the source files are initialised
    // in.
    static std::function<void(Job&)> reset;
    return reset;
}

std::shared_ptr<CNL_PARAMS> InitCnlParams(CONTOUR_NET_ENGINE& engine, CEX_APP_PARAMS& cex) {
    // The stored settings are the starting values, which cnl_init may change; they are written
    // back after it accepted them, so a refusal or cancel leaves the settings as they were.
    auto params = std::make_shared<CNL_PARAMS>(ReadNetExtractParams(CamSettings()));
    if (engine.cnl_init(cex, *params) != kCnlDone) {
        return nullptr;
    }
    if (!cex.lloydDoyle) {
        WriteNetExtractParams(*params, CamSettings());
    }
    return params;
}

namespace {

// The board layer's copper outlined once per run (with its piercing hole
// layers when the pass assigns nets) and its groups numbered; the set stays
// empty for a board layer already done.
bool OutlineBoardLayer(NET_EXTRACT_STATE& state, int boardLayer, GRP_QT& set) {
    // A board layer can be met through several layers and in more than one pass. The first meeting
    // does the work, and so also decides whether its elements get stamped; later ones return
    // success with an empty set.
    if (state.doneBoardLayers.IsMember(boardLayer)) {
        return true;
    }
    state.doneBoardLayers.Set(boardLayer, true);
    // Reset here so that a pass that does not assign nets cannot reuse the hole layers of the
    // board layer before.
    state.netLayers = {};
    if (state.assignNets) {
        state.netLayers = PiercingHoleLayers(boardLayer, state.drillLayer);
        // The holes must count as positive copper to connect anything. The changed flags last
        // until the state's saved layer attributes are restored at the end of the run.
        state.netLayers.ForEach(
            [](int layer) { ClearLayerFlags(layer, kLayerNegative | kLayerScratch); });
    }
    SetOperationOptions(OperationOptions() & ~kOutlineSelectedOnly);
    BOARD_LAYER_OUTLINE_OPTIONS options;
    options.kindMask = kFlashDrawArcPolygonKinds;
    options.extraLayers = state.netLayers;
    options.cutMask = state.useBlankouts;
    options.quietNegative = false;
    if (!GenerateBoardLayerOutlines(set, boardLayer, options)) {
        return false;
    }
    ProgressText("Computing net numbers in board layer %d", boardLayer);
    // NumberGroups walks the tree, so it has to be built first; its order decides which group gets
    // which number.
    set.FlattenTree();
    set.BuildTree();
    NumberGroups(set);
    return true;
}

BOARD_LAYER_GROUP_ENTRY& MoveGroupsIntoTable(NET_EXTRACT_STATE& state, int boardLayer,
                                             GRP_QT& set) {
    // The numbers survive the flattening because they are kept in the tags.
    set.FlattenTree();
    // Count before the release: ReleaseGroups hands the groups over to the table, and the set no
    // longer has them. The table keeps them alive while the engine still borrows mask openings and
    // until the polygons are saved.
    const std::int32_t count = set.GroupCount();
    BOARD_LAYER_GROUP_ENTRY& entry = state.layerPolygons[static_cast<std::size_t>(boardLayer)];
    entry.groups = GroupListPtr(set.ReleaseGroups());
    entry.count = count;
    return entry;
}

} // namespace

bool BuildBoardLayerNets(NET_EXTRACT_STATE& state) {
    const int boardLayer = CurrentBoardLayer();
    GRP_QT set(static_cast<std::uint32_t>(boardLayer), true);
    if (!OutlineBoardLayer(state, boardLayer, set)) {
        return false;
    }
    // Either the board layer was done before or it has no copper; both let the pass go on.
    if (set.IsEmpty()) {
        return true;
    }
    if (state.assignNets) {
        SetProgressPrefix("Computing net numbers in board layer %d: ", boardLayer);
        // Stamping needs the groups inside the set, so it comes before they move into the table.
        StampGroupWords(set, StampedLayers(boardLayer, state.netLayers));
    }
    BOARD_LAYER_GROUP_ENTRY& entry = MoveGroupsIntoTable(state, boardLayer, set);
    const int answer =
        state.engine.cnl_build_layer_data(boardLayer, entry.groups.get(), entry.count);
    if (answer == kCnlCancelled) {
        SetStatusText("Aborted");
    }
    return answer == kCnlDone;
}

bool CollectBoardLayerGroups(NET_EXTRACT_STATE& state) {
    const int boardLayer = CurrentBoardLayer();
    // state.assignNets still decides whether the piercing hole layers are outlined with the
    // copper, so the caller must set it first.
    GRP_QT set(static_cast<std::uint32_t>(boardLayer), true);
    if (!OutlineBoardLayer(state, boardLayer, set)) {
        return false;
    }
    if (!set.IsEmpty()) {
        MoveGroupsIntoTable(state, boardLayer, set);
    }
    return true;
}

bool RunContourExtraction(Job& job, NET_EXTRACT_STATE& state, CEX_APP_PARAMS& cex,
                          CNL_PARAMS& params) {
    if (const auto& reset = NetInformationReset()) {
        reset(job);
    }
    // Kept in a variable because the D-codes stay blanked for as long as it lives, which is until
    // this function returns.
    BlankedDCodes blanked = BlankUnusableDCodes(BoardDCodes(), true);
    WorkingStatus("Extracting netlist");
    CONTOUR_NET_ENGINE& engine = state.engine;
    if (engine.cnl_start(cex, params) != kCnlDone ||
        !SendDCodeData(
            BoardDCodes(),
            [&engine](CEX_DCODE_DATA& data) { return engine.cnl_put_dcode_data(data); }, kCnlDone,
            true)) {
        return false;
    }
    engine.cnl_put_NC_data(BoardTools());
    if (engine.cnl_ready_for_board_data() != kCnlDone) {
        return false;
    }
    // Created before the words are cleared, so that each later exit without Succeeded, the cancel
    // exception included, leaves the elements without nets instead of with raw group numbers.
    ClearedWordsOnFailure words;
    ClearNetWords(LayersWithData());
    const OperationScope operation(ContourProgressText, 1);
    // The three passes run in this order and the first failure skips the rest. The first two stamp
    // elements; the last hands over outlines alone, since mask and silkscreen carry no nets.
    if (!RunPass(state, true, [](int layer) { return IsOuterOrSignalType(LayerTypeOf(layer)); }) ||
        !RunPass(state, true, [](int layer) { return IsInnerLayerType(layer); }) ||
        !RunPass(state, false, [](int layer) {
            const int type = LayerTypeOf(layer);
            if (type == kUpperMaskType || type == kLowerMaskType) {
                // The filter also changes the layer: with the negative flag off, the mask's drawn
                // shapes are outlined as the openings themselves.
                ClearLayerFlags(layer, kLayerNegative);
                return true;
            }
            return type == kUpperSilkType || type == kLowerSilkType;
        })) {
        return false;
    }
    const int answer = engine.cnl_extract_nets(&cex, &params);
    if (answer == kCnlDone) {
        // From here on the words hold net numbers and must survive the return.
        words.Succeeded();
        ImportShellService().RefreshNetsBar();
    } else if (answer == kCnlCancelled) {
        SetStatusText("Aborted");
    }
    return answer == kCnlDone;
}

bool ExportContourNets(CONTOUR_NET_ENGINE& engine, CEX_APP_PARAMS& cex, CNL_PARAMS& params) {
    // Set before cnl_init, which receives cex and is run again for the export. No board data is
    // sent this time: the file is written from the words on the elements, so a successful
    // extraction must come first.
    cex.runKind = kExportRun;
    if (engine.cnl_init(cex, params) != kCnlDone || engine.cnl_start(cex, params) != kCnlDone ||
        !SendDCodeData(
            BoardDCodes(),
            [&engine](CEX_DCODE_DATA& data) { return engine.cnl_put_dcode_data(data); }, kCnlDone,
            false)) {
        return false;
    }
    engine.cnl_put_NC_data(BoardTools());
    return engine.cnl_export_net_list(cex, params) == kCnlDone;
}

bool ExtractContourNets(Job& job, bool lloydDoyle, const char* options) {
    if (lloydDoyle && !FrameAccepted()) {
        return false;
    }
    const bool useBlankouts =
        AreBlankoutsActive() && (!lloydDoyle || (CamSettings().Get(settings::kImportOptions) &
                                                 settings::kBlankoutsScratchBit) != 0);
    CEX_APP_PARAMS cex;
    FillCexAppParams(cex, options, lloydDoyle, useBlankouts);
    NET_EXTRACT_STATE state(useBlankouts, lloydDoyle);
    std::shared_ptr<CNL_PARAMS> params = InitCnlParams(state.engine, cex);
    if (!params) {
        return false;
    }
    const bool quick = (params->options & kCnlQuick) != 0;
    const NETLIST_STACKUP stackup = CheckNetlistStackup(quick);
    if (!stackup.ok) {
        // Two null pointers release the engine's data; the exits after a successful cnl_init do
        // this before returning.
        state.engine.cnl_extract_nets(nullptr, nullptr);
        return false;
    }
    state.drillLayer = stackup.drillLayer;
    const auto started = std::chrono::steady_clock::now();
    std::string result;
    bool ok = false;
    {
        const CBusyScope busy(ShownElementCount(kBusyElementCount) >= kBusyElementCount ? 3 : 2);
        const std::string method = "Contour";
        if (lloydDoyle) {
            FileService().RecordMacroStatementCode(kMacroLloydDoyle, {method, cex.macroText});
        } else {
            FileService().RecordMacroStatementCode(kMacroExtractNetlist, {method, cex.macroText});
        }
        // Replacing pads changes which D-codes the board uses, so it has to come before the used
        // ones are marked.
        if (!quick && !ReplaceOuterCustomPads()) {
            state.engine.cnl_extract_nets(nullptr, nullptr);
            return false;
        }
        MarkUsedDCodes(BoardDCodes());
        ok = RunContourExtraction(job, state, cex, *params);
        if (ok) {
            ImportShellService().NotifyJobChanged(false, false);
            if (!lloydDoyle && !quick) {
                WorkingStatus("Saving polygons");
                // The polygons are saved while the state still owns them, and a quick run skips
                // this.
                SavePreparedPolygonsFile(job, state.layerPolygons);
            }
            result = "Netlist finished";
            if (!cex.resultText.empty()) {
                result += "\n" + cex.resultText;
            }
            if (lloydDoyle || (params->options & kCnlExport) != 0) {
                // A failed export fails the whole command, although the extracted nets stay on the
                // elements.
                ok = ExportContourNets(state.engine, cex, *params);
                if (ok && !lloydDoyle) {
                    result += "\nNet file(s) exported";
                }
            }
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - started);
            result += "\nElapsed time: " + ElapsedTimeText(static_cast<unsigned>(elapsed.count()));
        }
        // The release waits until after the export, which still uses the engine, and is reached
        // after a failed extraction too.
        state.engine.cnl_extract_nets(nullptr, nullptr);
    }
    if (!ok) {
        WorkingStatus();
        return false;
    }
    // Without an options text the command came from the menu, so the result is also shown in a
    // box; a script gets just the status bar.
    if (options == nullptr) {
        InfoBoxText(result);
    }
    SetStatusText(result);
    ShowExtractionShorts(cex.macroText);
    return true;
}

} // namespace kv
