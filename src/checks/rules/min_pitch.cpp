/*
 * Finds the closest two pins within a single component on each visible component layer and puts a
 * distance marker across them. FindMinPitch empties the caller's marker list, asks MinPitchOfLayer
 * for each layer's best pair and then opens the navigator. Each component's pins are searched on
 * their own, so neighbouring components do not affect the result.
 */
#include "checks/rules/min_pitch.hpp"

#include "board/layers/layer_sets.hpp"
#include "board/store/markers.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "checks/rules/component_pins.hpp"
#include "checks/run/dfm_windows.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/search/edge_distance.hpp"
#include "geometry/search/point_tree.hpp"

#include <optional>

namespace kv {

namespace {

constexpr std::uint8_t kComponentLayerTypes[] = {148, 149};

// The closest pin pair of any one component of the layer.
std::optional<END_PTS> MinPitchOfLayer(int layer) {
    std::optional<END_PTS> best;
    std::uint32_t bestLength = 0;
    ForEachRegionInBankLayers(kUnselectedBank, SingleLayerSet(layer), [&](REGION* region) {
        if (region->kind != kComponent) {
            return;
        }
        for (ELEMENT_RECORD* record = region->records; record != nullptr; record = record->next) {
            const std::vector<lPOINT> pins =
                ComponentPinCentres(static_cast<const COMPONENT_RECORD&>(*record));
            if (pins.size() < 2) {
                continue;
            }
            const POINT_PAIR pair = FindClosestPointPair(pins);
            // This x value is taken to mean that the search found no pair, so it must not be
            // measured.
            if (pair.first.x == 0x7FFFFFFF) {
                continue;
            }
            const END_PTS segment{pair.first, pair.second};
            const std::uint32_t length = SegmentLengthRounded(segment);
            // The test for an empty best comes first because bestLength starts at 0, which no
            // length could undercut.
            if (!best || length < bestLength) {
                best = segment;
                bestLength = length;
            }
        }
    });
    return best;
}

} // namespace

int FindMinPitch(MARKER_LIST& markers) {
    ClearMarkerList(markers);
    int marked = 0;
    for (const std::uint8_t type : kComponentLayerTypes) {
        // The same type at both ends of the range asks for exactly that type; a result of 0 or
        // less counts as no such layer.
        const int layer = FindLayerOfTypeRange(type, type);
        if (layer <= 0 || !IsLayerShown(layer)) {
            continue;
        }
        if (const std::optional<END_PTS> pair = MinPitchOfLayer(layer)) {
            AddDistanceMarker(markers, layer, pair->start, pair->end);
            ++marked;
        }
    }
    if (marked == 0) {
        ErrorBox("There were no visible component layers");
        return 0;
    }
    markers.title = "Min Pitch";
    DfmWindowsService().OpenMarkersNavigator("Min Pitch");
    return marked;
}

} // namespace kv
