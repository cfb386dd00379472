/*
 * Supplies what a browser of net compare errors needs: the nets, labels and titles of an error,
 * the layers of each side, and the selection of the elements concerned. ErrorNets splits an error
 * into sorted id lists, NetCompareSideLayers gives the matching layer set, and SelectNetsOnLayers
 * takes both to select on one side. SelectCauseElement instead looks for the single element a
 * cause recorded. Both selecting functions make the given job current while they run.
 */
#include "netlist/compare/error_browsing.hpp"

#include "board/elements/element_descriptor.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/text/format.hpp"
#include "job/file/job_side_state.hpp"
#include "view/selection/selection_moves.hpp"

#include <algorithm>

namespace kv {

namespace {

// The distinct ids of the net words [first, last), ascending.
std::vector<std::int32_t> NetIds(const ERROR_DESC& error, std::size_t first, std::size_t last) {
    std::vector<std::int32_t> ids;
    for (std::size_t i = first; i < last && i < error.nets.size(); ++i) {
        ids.push_back(NetNumberOfWord(error.nets[i]));
    }
    // Sorting is needed twice: unique removes only neighbouring repeats, and SelectNetsOnLayers
    // searches the list by bisection.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

bool LayerShown(int layer) {
    return (LayerDesc(layer).cfg.state & kLayerVisible) != 0;
}

SET_OF_SMALL_INTS LayerRange(int first, int last) {
    SET_OF_SMALL_INTS set;
    // Clamped to layers 1..255; a last below first gives an empty set.
    for (int layer = std::max(first, 1); layer <= last && layer <= 255; ++layer) {
        set.Set(layer, true);
    }
    return set;
}

} // namespace

// The first list holds REF ids and the second NUT ids, whatever order the error stores them in. An
// unmapped error has no REF net, so its first list is empty.
ERROR_NETS ErrorNets(const ERROR_DESC& error) {
    const std::size_t all = error.nets.size();
    switch (error.kind) {
    case NetCompareErrorKind::kShort:
        return {NetIds(error, 1, all), NetIds(error, 0, 1)};
    case NetCompareErrorKind::kUnmapped:
        return {{}, NetIds(error, 0, 1)};
    case NetCompareErrorKind::kNoConnectShort:
        return {NetIds(error, 1, 2), NetIds(error, 0, 1)};
    case NetCompareErrorKind::kOpen:
    case NetCompareErrorKind::kNoConnectOpen:
        break;
    }
    return {NetIds(error, 0, 1), NetIds(error, 1, all)};
}

const char* CauseListLabel(const ERROR_DESC& error) {
    const bool isShort = error.kind == NetCompareErrorKind::kShort;
    if (error.causes.empty() || (!isShort && error.kind != NetCompareErrorKind::kNoConnectOpen)) {
        return "";
    }
    // The first cause decides the label for the whole list.
    if (error.causes.front().first == -1) {
        return "Shorted holes:";
    }
    return isShort ? "Shorting elements:" : "Open N/C points:";
}

// The index is zero-based and must be valid; it is shown from 1, so index 0 reads "#1".
std::string ErrorBrowserTitle(const NETCMP_ERRORS& errors, std::size_t index) {
    return FormatString(
        "NetCompare: %s. #%d: %s",
        CountTextLower(static_cast<int>(errors.errors.size()), "error", false, false),
        static_cast<int>(index) + 1, NetCompareErrorKindName(errors.errors[index].kind));
}

SET_OF_SMALL_INTS NetCompareSideLayers(const NETCMP_ERRORS& errors, NetCompareSide side,
                                       bool recorded) {
    if (recorded) {
        return side == NetCompareSide::kNut ? errors.nutLayers : errors.refLayers;
    }
    // The live layers are split at the reference job's first layer: with 5 and a highest used
    // layer of 8, NUT gets 1..4 and REF 5..8. At 0 the NUT set is empty and REF starts at 1.
    const int refStart = static_cast<int>(JobSideState().referenceJobLayer);
    return side == NetCompareSide::kNut ? LayerRange(1, refStart - 1)
                                        : LayerRange(refStart, HighestUsedLayer());
}

lPOINT CausePosition(const ERROR_CAUSE& cause) {
    const ELEMENT_REC& element = cause.element;
    if (element.kind != kStraight) {
        return element.point;
    }
    const auto middle = [](std::int32_t a, std::int32_t b) {
        // The sum is made in 64 bits, as two coordinates of 2,000,000,000 would overflow 32. Odd
        // sums are cut toward zero.
        return static_cast<std::int32_t>((static_cast<std::int64_t>(a) + b) / 2);
    };
    return {middle(element.segment.start.x, element.segment.end.x),
            middle(element.segment.start.y, element.segment.end.y)};
}

// The ids must be ascending, as ErrorNets returns them. An empty list returns before the selection
// call.
int SelectNetsOnLayers(Job& job, const std::vector<std::int32_t>& nets,
                       const SET_OF_SMALL_INTS& layers) {
    if (nets.empty()) {
        return 0;
    }
    const CurrentJobScope current(job);
    return view::SelectMatchingElements(
        1,
        [&layers](const REGION* region) {
            const int layer = GetRegionLayerNumber(region);
            // Elements on hidden layers are left out, even when their net matches.
            return layers.IsMember(layer) && LayerShown(layer);
        },
        [&nets](const DBP& element) {
            const std::int32_t* word = GetRecordNetWord(element.region->kind, element.element);
            // Elements without a net word never match; flags are stripped because the list holds
            // plain ids.
            return word != nullptr &&
                   std::binary_search(nets.begin(), nets.end(), NetNumberOfWord(*word));
        });
}

// The region test narrows by layer, kind and D-code before geometry is loaded. Coordinates must
// agree exactly, so an element moved or deleted since the compare is not found and the result is
// false.
bool SelectCauseElement(Job& job, const ERROR_CAUSE& cause) {
    const CurrentJobScope current(job);
    const ELEMENT_REC& wanted = cause.element;
    const int count = view::SelectMatchingElements(
        0,
        [&wanted](const REGION* region) {
            return GetRegionLayerNumber(region) == wanted.layer && region->kind == wanted.kind &&
                   region->dcode == wanted.dcode;
        },
        [&wanted](const DBP& element) {
            ELEMENT_REC found;
            LoadElementRecord(element, found, false);
            return found.point == wanted.point && found.segment == wanted.segment;
        });
    return count > 0;
}

} // namespace kv
