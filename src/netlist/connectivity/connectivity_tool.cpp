/*
 * Prepares the copper for picking connected elements and shows the net of a picked one. The first
 * start flattens board layers that use negative or scratch data, extracts nets from the result and
 * saves the polygons; later starts only exchange the flattened and unflattened versions. The job's
 * NETLIST_COPPER_STATE links the steps: it holds the flattened layer set, the parked file and
 * polarity flags, the prepared mark and the shown net. Its changingLayers mark is raised around
 * the tool's own layer changes, so that ClearConnectivityHighlight does not take them for edits
 * and drop the preparation.
 */
#include "netlist/connectivity/connectivity_tool.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/run_dcode_marks.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/layers/sublayer_states.hpp"
#include "board/outlines/layer_outline_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_layer_order.hpp"
#include "foundation/files/temp_area.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/progress.hpp"
#include "geometry/polygon/pairwise_intersections.hpp"
#include "job/file/job_commands.hpp"
#include "job/file/job_file.hpp"
#include "layers/table/layer_deletion.hpp"
#include "layers/table/layer_visibility_ops.hpp"
#include "netlist/extract/contour_extraction.hpp"
#include "netlist/extract/handoff_records.hpp"
#include "netlist/extract/netlist_layer_types.hpp"
#include "netlist/extract/netlist_stackup.hpp"
#include "netlist/polygons/polygons_file.hpp"
#include "view/input/tool_state.hpp"
#include "view/selection/point_selection.hpp"
#include "view/selection/selection_job_state.hpp"

#include <cstdio>
#include <string>

namespace kv {

namespace {

constexpr int kTempJobVersion = 14;
constexpr std::uint8_t kTempJobOptions = kJobWriteNetIds | kJobKeepStepRepeat | kJobLayersOnly;
// These two bits travel together: they are read, cleared and put back through this one mask, and
// the other state bits are left alone.
constexpr std::uint8_t kPolarityFlags = kLayerNegative | kLayerScratch;

// The argument is a layer number, not a type; the type is looked up here.
bool IsConductiveType(int layer) {
    const int type = LayerTypeOf(layer);
    return type == kSignalLayerType || type == kUpperCopperType || type == kLowerCopperType ||
           IsInnerLayerType(layer) || type == 1 || type == 2 || type == 135 || IsViaLayerType(type);
}

int BoardNumberOfLayer(int layer) {
    return LayerDesc(layer).cfg.bnum;
}

// A shown layer of the board layer whose polarity the plain polygons lose.
bool IsBuiltWithScratch(int layer) {
    // The layer's own flags are not the only source: scratch data in either the selected or the
    // unselected bank also calls for flattening.
    return (LayerDesc(layer).cfg.state & kPolarityFlags) != 0 ||
           LayerEntryHasScratch(BankLayerEntry(kUnselectedBank, layer)) ||
           LayerEntryHasScratch(BankLayerEntry(kSelectedBank, layer));
}

// The board layers of the conductive layers that need flattening.
SET_OF_SMALL_INTS BoardLayersToFlatten(const SET_OF_SMALL_INTS& conductive) {
    SET_OF_SMALL_INTS boards;
    conductive.ForEach([&boards](int layer) {
        if (IsLayerShown(layer) && IsBuiltWithScratch(layer)) {
            boards.Set(BoardNumberOfLayer(layer), true);
        }
    });
    return boards;
}

// The lowest-numbered shown layer with data receives the polygons. Layers count from 1, so 0 can
// stand for none, which FlattenBoardLayers treats as a failure.
int FirstShownLayerOf(int boardLayer) {
    for (int layer = 1; layer <= 255; ++layer) {
        if (IsLayerShown(layer) && LayerHasData(layer) && BoardNumberOfLayer(layer) == boardLayer) {
            return layer;
        }
    }
    return 0;
}

// The flags the flattened layers have now.
std::array<std::uint8_t, 256> PolarityFlags(const SET_OF_SMALL_INTS& layers) {
    // Layers outside the set keep 0 here, which does no harm as SetPolarityFlags visits only the
    // members of the set it is given.
    std::array<std::uint8_t, 256> flags{};
    layers.ForEach([&flags](int layer) {
        flags[static_cast<std::size_t>(layer)] =
            static_cast<std::uint8_t>(LayerDesc(layer).cfg.state & kPolarityFlags);
    });
    return flags;
}

void SetPolarityFlags(const SET_OF_SMALL_INTS& layers, const std::array<std::uint8_t, 256>& flags) {
    layers.ForEach([&flags](int layer) {
        LYDESC& desc = WritableLayerDesc(layer);
        // The old polarity bits are masked out before the saved ones are put in; a plain OR could
        // set a flag but not clear one.
        desc.cfg.state = static_cast<std::uint8_t>((desc.cfg.state & ~kPolarityFlags) |
                                                   flags[static_cast<std::size_t>(layer)]);
    });
}

// The preparation's and the swap's own changes of the layers are not the
// user's: the job-change check leaves the preparation alone meanwhile.
class ChangingLayers {
public:
    // The former value is kept rather than assumed false, because scopes nest: a failed
    // PrepareConnectivity calls SwapConnectivityJob, whose own scope must not end the outer one.
    explicit ChangingLayers(NETLIST_COPPER_STATE& state)
        : state_(state), was_(state.changingLayers) {
        state_.changingLayers = true;
    }
    ~ChangingLayers() { state_.changingLayers = was_; }
    ChangingLayers(const ChangingLayers&) = delete;
    ChangingLayers& operator=(const ChangingLayers&) = delete;

private:
    NETLIST_COPPER_STATE& state_;
    bool was_;
};

// The layer attributes as they were, put back on every way out; the
// flattening clears the polarity flags of its layers here as well.
class LayerSnapshot {
public:
    // The attributes are taken on construction, so the snapshot has to exist before ShowOnlyLayers
    // changes the visibility.
    LayerSnapshot() { SaveLayerAttributes(saved_); }
    ~LayerSnapshot() { RestoreLayerAttributes(saved_); }
    LayerSnapshot(const LayerSnapshot&) = delete;
    LayerSnapshot& operator=(const LayerSnapshot&) = delete;
    // This edits the saved copy, not the live layer. Without it the destructor would make a layer
    // negative or scratch again after its contents have become plain polygons.
    void ClearPolarity(int layer) {
        LAYER_CFG& cfg = saved_[static_cast<std::size_t>(layer)];
        cfg.state = static_cast<std::uint8_t>(cfg.state & ~kPolarityFlags);
    }

private:
    LAYER_SNAPSHOT saved_{};
};

// The set's groups as polygon elements of the layer's first paint
// sub-layer, unselected, with undo.
void StorePlainPolygons(GRP_QT& set, int layer) {
    set.FlattenTree();
    // An area that came out empty opens no region, so the layer is simply left without elements.
    if (set.IsEmpty()) {
        return;
    }
    GroupListPtr groups(set.ReleaseGroups());
    OpenRegion({kNewUnselectedBank, layer, 0}, kRegionKind, kNoDCode);
    // Each group leaves the list before its ownership is released to the region, so no group is
    // owned twice.
    while (GroupListPtr group = PopFrontGroup(groups)) {
        AddRegionElement(group.release());
    }
    CommitNewElementsTo(false, true, false);
}

// Each board layer replaced by its area as plain polygons on its first
// layer. False when an outline failed.
bool FlattenBoardLayers(const SET_OF_SMALL_INTS& boards, LayerSnapshot& snapshot) {
    const OperationScope operation(DefaultProgressText, 1);
    const int current = CurrentBoardLayer();
    bool flattened = true;
    boards.ForEach([&](int boardLayer) {
        // A return inside the callback ends only one step of ForEach, so after a failure the
        // remaining board layers are passed over here.
        if (!flattened) {
            return;
        }
        SetCurrentBoardLayer(boardLayer);
        const int first = FirstShownLayerOf(boardLayer);
        GRP_QT set(static_cast<std::uint32_t>(first), true);
        BOARD_LAYER_OUTLINE_OPTIONS options;
        options.cutMask = true;
        options.quietNegative = false;
        // The outlines must be made while the elements still exist, since the deletion below
        // removes what they are made from. A failure here leaves this board layer's contents in
        // place.
        if (first == 0 || !GenerateBoardLayerOutlines(set, boardLayer, options)) {
            flattened = false;
            return;
        }
        Board().dataChanged = 1;
        const SET_OF_SMALL_INTS shown(
            [boardLayer](int layer) {
                return IsLayerShown(layer) && BoardNumberOfLayer(layer) == boardLayer;
            },
            0);
        // The old elements go from every shown layer of the board layer, not just the first,
        // because the outlines cover the whole board layer. The new polygons are stored
        // afterwards, or this would delete them too.
        DeleteLayerElementsOfKind(shown, LayerDeleteKind::All, true, false);
        LYDESC& desc = WritableLayerDesc(first);
        desc.cfg.state = static_cast<std::uint8_t>(desc.cfg.state & ~kPolarityFlags);
        snapshot.ClearPolarity(first);
        StorePlainPolygons(set, first);
    });
    // The current board layer is put back after a failure as well, as the callback only skips and
    // does not leave the function.
    SetCurrentBoardLayer(current);
    return flattened;
}

// The preparation undone after a failure: the unflattened layers back, the
// files gone.
void DropFailedPreparation(Job& job) {
    NETLIST_COPPER_STATE& state = NetlistCopper(job);
    // The swap comes first because it needs the parked file. After it connectivityJobFile names
    // the flattened version, which is no longer wanted and is deleted below.
    SwapConnectivityJob(job);
    DeleteSavedPolygons(job);
    state.connectivityPrepared = false;
    DeleteFileAndClear(state.connectivityJobFile);
}

} // namespace

std::string SaveTempJob(Job& job) {
    std::string path = MakeTempFileName("tmp");
    if (path.empty()) {
        return path;
    }
    if (!SaveJobFile(job, path, kTempJobVersion, kTempJobOptions,
                     NetlistCopper(job).flattenedLayers, JobSaveMode::kFullJob)) {
        DeleteFileAndClear(path);
    }
    return path;
}

bool SwapConnectivityJob(Job& job) {
    NETLIST_COPPER_STATE& state = NetlistCopper(job);
    // No parked file means no layer needed flattening, so both versions are the same and there is
    // nothing to exchange.
    if (state.connectivityJobFile.empty()) {
        return true;
    }
    const ChangingLayers changing(state);
    // The present version is saved before anything is deleted. If that fails, the layers and the
    // parked file are still as they were.
    std::string other = SaveTempJob(job);
    if (other.empty()) {
        return false;
    }
    // The present flags are read before the import and SetPolarityFlags can change them; they
    // become the parked ones below.
    const std::array<std::uint8_t, 256> otherFlags = PolarityFlags(state.flattenedLayers);
    DeleteLayerElementsOfKind(state.flattenedLayers, LayerDeleteKind::All, true, false);
    if (!ImportJobFile(job, state.connectivityJobFile, 1, 0, 0, false, true, false)) {
        DeleteFileAndClear(state.connectivityJobFile);
        DeleteFileAndClear(other);
        return false;
    }
    CommitNewElements(false, false);
    // Flags and contents change places together. After a flattening the parked flags hold, say,
    // negative and the live ones nothing: the first swap makes the layer negative and parks
    // nothing, the second turns that round.
    SetPolarityFlags(state.flattenedLayers, state.parkedLayerFlags);
    state.parkedLayerFlags = otherFlags;
    // The used file is deleted before its name is overwritten, or it would stay behind with
    // nothing pointing to it.
    DeleteFileAndClear(state.connectivityJobFile);
    state.connectivityJobFile = std::move(other);
    return true;
}

bool RunConnectivityExtraction(Job& job, NET_EXTRACT_STATE& state, bool combine,
                               bool identifyMidpoints) {
    // With combine true and identifyMidpoints false the text begins "Combine=True, Export=False,
    // NetCount=False, IdentifyMidpoints=False". Giving the options as text also keeps the engine
    // from asking through its dialog.
    const std::string options = std::string("Combine=") + (combine ? "True" : "False") +
                                ", Export=False, NetCount=False, IdentifyMidpoints=" +
                                (identifyMidpoints ? "Mask" : "False") +
                                ", Adjacency=False, PhaseTest=False";
    CEX_APP_PARAMS cex;
    FillCexAppParams(cex, options.c_str(), false, state.useBlankouts);
    MarkUsedDCodes(BoardDCodes());
    const std::shared_ptr<CNL_PARAMS> params = InitCnlParams(state.engine, cex);
    if (!params) {
        return false;
    }
    const bool extracted = RunContourExtraction(job, state, cex, *params);
    // Two nulls make the engine release its nets and masks. This runs after a failed extraction
    // too, which is why the outcome is kept in a variable first.
    state.engine.cnl_extract_nets(nullptr, nullptr);
    return extracted;
}

bool PrepareConnectivity(Job& job) {
    NETLIST_COPPER_STATE& copper = NetlistCopper(job);
    if (copper.connectivityPrepared) {
        return SwapConnectivityJob(job);
    }
    const SET_OF_SMALL_INTS conductive(
        [](int layer) { return LayerHasData(layer) && IsConductiveType(layer); }, 0);
    // Without conductive layers the tool stops before any layer or state is changed.
    if (!conductive.HasAny()) {
        ErrorBox("There are no conductive layers present.\nPlease set layer types appropriately");
        return false;
    }
    const ChangingLayers changing(copper);
    const CBusyScope busy(2);
    bool prepared = false;
    {
        // The inner block ends the snapshot's life before DropFailedPreparation runs. Restored
        // later, its cleared polarity flags would overwrite those the swap has just brought back.
        LayerSnapshot snapshot;
        ShowOnlyLayers(conductive, false, false);
        const bool several = conductive.Count() > 1;
        const NETLIST_STACKUP stackup = CheckNetlistStackup(!several);
        if (!stackup.ok) {
            // Nothing is flattened or parked yet, so leaving needs no undoing beyond the snapshot
            // putting the attributes back.
            return false;
        }
        const SET_OF_SMALL_INTS boards = BoardLayersToFlatten(conductive);
        // One negative layer draws in every layer of its board layer: if layers 4 and 9 share a
        // board number and only 9 is negative, both are parked and flattened.
        copper.flattenedLayers = SET_OF_SMALL_INTS(
            [&boards](int layer) { return boards.IsMember(BoardNumberOfLayer(layer)); }, 0);
        bool flattened = true;
        if (copper.flattenedLayers.HasAny()) {
            // Flags and contents are both parked before FlattenBoardLayers clears the one and
            // replaces the other. An empty file name stops the flattening, as the originals could
            // not be brought back.
            copper.parkedLayerFlags = PolarityFlags(copper.flattenedLayers);
            copper.connectivityJobFile = SaveTempJob(job);
            flattened = !copper.connectivityJobFile.empty() && FlattenBoardLayers(boards, snapshot);
        }
        if (flattened) {
            NET_EXTRACT_STATE state(false, false);
            state.drillLayer = stackup.drillLayer;
            // Layers are combined only when there is more than one conductive layer.
            if (RunConnectivityExtraction(job, state, several, false)) {
                copper.connectivityPrepared = true;
                WorkingStatus("Saving polygons");
                SavePreparedPolygonsFile(job, state.layerPolygons);
                prepared = true;
            }
        }
    }
    WorkingStatus();
    if (!prepared) {
        DropFailedPreparation(job);
    }
    return prepared;
}

void ClearConnectivityHighlight(Job& job) {
    NETLIST_COPPER_STATE& state = NetlistCopper(job);
    if (state.changingLayers) {
        return;
    }
    DeleteSavedPolygons(job);
    // With this mark gone, the next PrepareConnectivity flattens and extracts anew instead of
    // swapping.
    state.connectivityPrepared = false;
    state.shownNet.clear();
    DeleteFileAndClear(state.connectivityJobFile);
}

bool ConnectivityNetShown(Job& job) {
    const NETLIST_COPPER_STATE& state = NetlistCopper(job);
    return !state.changingLayers && !state.shownNet.empty() &&
           view::Tools().current.command == kConnectivityTool;
}

void SelectConnectedElements(Job& job, int mode, lPOINT point, bool traceEnds) {
    ELEMENT_REC& picked = view::PickedElement(job);
    // The picked net is reset first, so that a click that finds nothing cannot show the net of the
    // click before.
    picked.net = WithNetNumber(0, kNetNumberNone);
    view::SelectNetAtPoint(job, mode, point, traceEnds);
    NETLIST_COPPER_STATE& state = NetlistCopper(job);
    state.shownNet = HasNet(picked.net) ? FormatNetWord(picked.net) : std::string();
}

} // namespace kv
