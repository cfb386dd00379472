/*
 * Puts element pairs into a repeatable order and gathers the straight and arc elements of layers.
 * Sorting ranks the distinct regions by place, numbers the records of each, and then compares
 * pairs by those two ranks, so pointer values do not decide the result. Collecting walks the
 * chains of each sub-layer and appends to the caller's list without clearing it.
 */
#include "board/elements/element_collections.hpp"

#include "board/layers/sublayer_states.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/board_walks.hpp"

#include <algorithm>
#include <compare>
#include <cstdint>
#include <map>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace kv {

namespace {

// Where a group sits: its sub-layer's place, then its index in each chain
// from the sub-layer's down to its own.
struct REGION_PLACE {
    std::tuple<std::uint32_t, std::int32_t, std::int32_t> position;
    // Compared index by index with the outermost first, so a group precedes those nested in it:
    // {2} sorts before {2, 0}, which sorts before {3}.
    std::vector<std::size_t> chainIndices;

    friend bool operator<(const REGION_PLACE& a, const REGION_PLACE& b) {
        return std::tie(a.position, a.chainIndices) < std::tie(b.position, b.chainIndices);
    }
};

std::size_t IndexInChain(const REGION* region) {
    std::size_t index = 0;
    // A region without an owner is its own starting point and gets index 0.
    for (const REGION* r = region->owner != nullptr ? region->owner->chain : region;
         r != nullptr && r != region; r = r->next) {
        ++index;
    }
    return index;
}

REGION_PLACE PlaceOf(const REGION* region) {
    const POSITION position = GetRegionPosition(region);
    REGION_PLACE place{{position.bank, position.layer, position.sublayer}, {}};
    // Climbs from the region through the blocks around it, so the indices arrive innermost first
    // and are reversed below.
    for (const REGION* r = region; r != nullptr;
         r = r->owner != nullptr ? r->owner->ownerRegion : nullptr) {
        place.chainIndices.push_back(IndexInChain(r));
    }
    std::reverse(place.chainIndices.begin(), place.chainIndices.end());
    return place;
}

struct PAIR_KEY {
    std::size_t region = 0;
    std::size_t record = 0;

    friend auto operator<=>(const PAIR_KEY&, const PAIR_KEY&) = default;
};

void AppendDrawsOfChain(REGION* chain, std::vector<DBP>& pairs) {
    VisitRegionsDeep(chain, [&](REGION* region) {
        if ((region->kind == kStraight || region->kind == kArc) && IsRegionShown(region) &&
            !IsRegionClear(region)) {
            for (ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                pairs.push_back({region, r});
            }
        }
        return true;
    });
}

} // namespace

std::size_t SortDbpList(std::vector<DBP>& pairs) {
    std::unordered_set<const REGION*> regions;
    for (const DBP& pair : pairs) {
        regions.insert(pair.region);
    }
    // Ordering by place rather than address is what makes the ranks the same from run to run.
    std::map<REGION_PLACE, const REGION*> byPlace;
    for (const REGION* region : regions) {
        byPlace.emplace(PlaceOf(region), region);
    }
    std::unordered_map<const REGION*, std::size_t> regionRank;
    std::unordered_map<const ELEMENT_RECORD*, std::size_t> recordRank;
    for (const auto& [place, region] : byPlace) {
        regionRank.emplace(region, regionRank.size());
        std::size_t index = 0;
        for (const ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
            recordRank.emplace(r, index++);
        }
    }
    // Each pair needs a region and a record still linked in that region's list; at() throws for a
    // record that was not numbered above.
    auto key = [&](const DBP& pair) {
        return PAIR_KEY{regionRank.at(pair.region), recordRank.at(pair.element)};
    };
    std::stable_sort(pairs.begin(), pairs.end(),
                     [&](const DBP& a, const DBP& b) { return key(a) < key(b); });
    return pairs.size();
}

void CollectDrawsOfLayerEntry(const LAYER_ENTRY& entry, std::vector<DBP>& pairs) {
    for (SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
        AppendDrawsOfChain(sublayer->chain, pairs);
    }
}

void CollectDrawsOfAllLayers(std::vector<DBP>& pairs) {
    // Layer 0 is left out. Within a layer the unselected bank comes before the selected one,
    // whereas SortDbpList compares the bank before the layer.
    for (int layer = 1; layer < 256; ++layer) {
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            CollectDrawsOfLayerEntry(Board().banks[bank].entries[static_cast<std::size_t>(layer)],
                                     pairs);
        }
    }
}

} // namespace kv
