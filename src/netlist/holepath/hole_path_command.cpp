/*
 * Carries out the search for a copper path between two selected holes. The stack-up, the via
 * layers and the selection are checked first, so a refusal costs no polygon work. Then the saved
 * polygons file is written if the job has none, its groups are loaded, and they go to the search
 * together with the drill layer's hole positions. A stop on the way returns no value, whereas a
 * search that finds nothing still returns a text.
 */
#include "netlist/holepath/hole_path_command.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/run_dcode_marks.hpp"
#include "board/elements/selected_pair.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/board_layer_order.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/dbp_visitors.hpp"
#include "board/walks/region_visitors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/working_scope.hpp"
#include "netlist/extract/contour_extraction.hpp"
#include "netlist/extract/netlist_layer_types.hpp"
#include "netlist/extract/netlist_stackup.hpp"
#include "netlist/holepath/hole_path.hpp"
#include "netlist/polygons/polygons_file.hpp"

#include <algorithm>

namespace kv {

namespace {

// Selects the layers for the second pass of EnsureSavedPolygons, after the inner ones.
bool IsOuterOrSignal(int layer) {
    const int type = LayerTypeOf(layer);
    return type == kSignalLayerType || type == kUpperCopperType || type == kLowerCopperType;
}

// A shape that is no tool counts as a hole at once; a tool shape does so only for tool types 0 and
// 3.
bool IsHoleShape(const DC_SHAPE& shape) {
    return shape.kind != kShapeTool || IsToolShapeType0or3(shape);
}

// The first shown layer of a via type; 0 for none.
int ShownViaLayer() {
    for (int layer = 1; layer <= 255; ++layer) {
        if (IsLayerShown(layer) && LayerHasData(layer) && IsViaLayer(layer)) {
            return layer;
        }
    }
    return 0;
}

// Compares exact positions without tolerance. That works because the holes and the selected
// elements both get their point from GetElementAnchor.
bool IsHole(const std::vector<lPOINT>& holes, lPOINT point) {
    return std::find(holes.begin(), holes.end(), point) != holes.end();
}

} // namespace

std::vector<lPOINT> HolePositions(int drillLayer) {
    std::vector<lPOINT> holes;
    // Drill layer 0, the stack-up check's value for none, gives an empty list, and the command
    // then refuses the selection.
    if (drillLayer < 1 || drillLayer > 255) {
        return holes;
    }
    // Both banks are needed: the two selected holes have to be found in this list as well.
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        VisitLayerEntryRegions(BankLayerEntry(bank, drillLayer), false, true, false,
                               [&holes](REGION* region) {
                                   // The D-code belongs to the region, so its shape is judged once
                                   // for all the records, each of which then adds one position.
                                   if (region->kind == kFlash &&
                                       IsHoleShape(BoardDCodes().Record(region->dcode).shape)) {
                                       ForEachRecordData(region, [&](ELEMENT_RECORD& record) {
                                           holes.push_back(GetElementAnchor({region, &record}));
                                       });
                                   }
                                   return true;
                               });
    }
    return holes;
}

bool EnsureSavedPolygons(Job& job, int drillLayer) {
    // A file already named for the job is used as it is, and no copper is outlined.
    if (!NetlistCopper(job).savedPolygonsFile.empty()) {
        return true;
    }
    NET_EXTRACT_STATE state(false, false);
    state.drillLayer = drillLayer;
    MarkUsedDCodes(BoardDCodes());
    // Held in a variable so that it lasts through both passes and the writing of the file.
    const BlankedDCodes blanked = BlankUnusableDCodes(BoardDCodes(), true);
    const auto collect = [&state](int) { return CollectBoardLayerGroups(state); };
    // Both passes collect into the same state, the inner layers first. A negative answer means
    // failure, and one from the first pass keeps the second from running.
    if (ForEachLayerInBoardOrder(collect, 0, [](int layer) { return IsInnerLayerType(layer); }) <
            0 ||
        ForEachLayerInBoardOrder(collect, 0, IsOuterOrSignal) < 0) {
        return false;
    }
    return SavePreparedPolygonsFile(job, state.layerPolygons);
}

std::optional<std::string> FindPathConnectingHoles(Job& job) {
    // The full check, not the quick one, so the user may be asked about a drill layer without
    // holes.
    const NETLIST_STACKUP stackup = CheckNetlistStackup(false);
    if (!stackup.ok) {
        return std::nullopt;
    }
    if (const int via = ShownViaLayer(); via != 0) {
        ErrorBox("Your stackup contains a VIA layer (%d). The current implementation does not yet "
                 "handle VIA layers.",
                 via);
        return std::nullopt;
    }
    const SELECTED_PAIR pair = CollectUpToTwoShownElements();
    const std::vector<lPOINT> holes = HolePositions(stackup.drillLayer);
    // The slots are read only when exactly two elements were found. Otherwise the points stay at
    // their defaults, and the count test below refuses them before they are looked up.
    const lPOINT start = pair.foundCount == 2 ? GetElementAnchor(pair.slots[0]) : lPOINT{};
    const lPOINT target = pair.foundCount == 2 ? GetElementAnchor(pair.slots[1]) : lPOINT{};
    if (pair.foundCount != 2 || !IsHole(holes, start) || !IsHole(holes, target)) {
        ErrorBox("You need to select two through holes in drill layer %d.\nThe selection must "
                 "only contain these two holes.\nThe connecting path will be computed between "
                 "these two points.",
                 stackup.drillLayer);
        return std::nullopt;
    }
    const CWorkingScope working("Computing connection path", true, 2, {}, true, true);
    BOARD_LAYER_GROUPS groups;
    if (!EnsureSavedPolygons(job, stackup.drillLayer) || !LoadSavedPolygons(job, groups)) {
        return std::nullopt;
    }
    // The search supplies the number behind this prefix: how many levels are on its stack.
    SetProgressPrefix("Searching for path, at depth ");
    return HolePathText(SearchHolePath(groups, holes, start, target), start, target);
}

} // namespace kv
