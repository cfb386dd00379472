/*
 * Finds pads by outline and selects the matching flashes. Each search first gathers outlines per
 * layer from the pad checks, then passes them to one shared function that runs the selection
 * engine. The searches are reached through function seams, which must be installed before use.
 */
#include "checks/ui/pad_selection_engines.hpp"

#include "app/document/selection_commands.hpp"
#include "app/document/selection_tests.hpp"
#include "board/job.hpp"
#include "board/store/board_storage.hpp"
#include "board/walks/board_walks.hpp"
#include "checks/pads/pad_selections.hpp"
#include "foundation/reporting/messages.hpp"

#include <array>

namespace kv {

namespace {

// Each noted list belongs to its layer; a drawn flash of one of those layers
// is selected when its place lies in a noted outline of its own layer.
int SelectFlashesInOutlines(std::span<const std::pair<int, const lPOLYGROUP*>> noted) {
    // Gives null both for a layer that was not noted and for one whose list is empty, so either
    // way the region is passed over.
    const auto outlinesOf = [noted](const REGION& region) -> const lPOLYGROUP* {
        const int layer = GetRegionLayerNumber(&region);
        for (const auto& [noteLayer, outlines] : noted) {
            if (noteLayer == layer) {
                return outlines;
            }
        }
        return nullptr;
    };
    // The element test uses the lookup without checking for null, so it relies on the region test
    // having turned away regions with no outlines.
    return SelectByElementTest(CurrentJob(), {.kinds = kTestFlashes,
                                              .requireCriterion = false,
                                              .regionTest =
                                                  [&](const REGION& region) {
                                                      return !IsRegionInScratchSublayer(&region) &&
                                                             outlinesOf(region) != nullptr;
                                                  },
                                              .elementTest =
                                                  [&](const DBP& element) {
                                                      const lPOINT at = GetElementAnchor(element);
                                                      return PolyGroupListContainsPoint(
                                                          outlinesOf(*element.region), at);
                                                  }});
}

// Returns the number selected; with no holes it tells the user and returns 0 without searching.
int SelectPadsWithPlatedHoles(int layer) {
    const std::vector<lPOINT> holes = PlatedHolePoints(layer);
    if (holes.empty()) {
        ErrorBox("There are no plated holes");
        return 0;
    }
    const GroupListPtr hits = PadOutlinesHolding(layer, holes);
    // The array holds a bare pointer, so hits must stay alive until the selection returns.
    const std::array noted{std::pair<int, const lPOLYGROUP*>{layer, hits.get()}};
    return SelectFlashesInOutlines(noted);
}

// The result owns both outline lists for the length of the call, and each layer's flashes are
// tested against that layer's list alone.
int SelectOffCentrePads(int first, int second) {
    const OFF_CENTRE_PADS pads = FindOffCentrePads(first, second);
    const std::array noted{std::pair<int, const lPOLYGROUP*>{first, pads.first.get()},
                           std::pair<int, const lPOLYGROUP*>{second, pads.second.get()}};
    return SelectFlashesInOutlines(noted);
}

} // namespace

void InstallPadSelectionEngines() {
    SelectionSearchSeams().selectPadsWithPlatedHoles = SelectPadsWithPlatedHoles;
    SelectionSearchSeams().selectOffCenterPads = SelectOffCentrePads;
}

} // namespace kv
