#include "convert/store_order.hpp"

#include "board/store/board_storage.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kv {

namespace {

using StoreKey = std::vector<std::int64_t>;

// Keys of groups and record places, each worked out once per run.
class StoreKeys {
public:
    StoreKey KeyOf(const DBP& element) {
        StoreKey key = RegionKey(element.region);
        key.push_back(RecordPlace(element));
        return key;
    }

private:
    const StoreKey& RegionKey(const REGION* region) {
        const auto found = regionKeys_.find(region);
        if (found != regionKeys_.end()) {
            return found->second;
        }
        StoreKey key;
        const NODE* owner = region->owner;
        if (owner != nullptr && owner->ownerRegion != nullptr) {
            key = RegionKey(owner->ownerRegion);
        } else {
            const POSITION at = GetRegionPosition(region);
            key = {at.bank, at.layer, at.sublayer};
        }
        std::int64_t place = 0;
        for (const REGION* r = owner != nullptr ? owner->chain : nullptr;
             r != nullptr && r != region; r = r->next) {
            ++place;
        }
        key.push_back(place);
        return regionKeys_.emplace(region, std::move(key)).first->second;
    }

    std::int64_t RecordPlace(const DBP& element) {
        auto [places, fresh] = recordPlaces_.try_emplace(element.region);
        if (fresh) {
            std::int64_t place = 0;
            for (const ELEMENT_RECORD* r = element.region->records; r != nullptr; r = r->next) {
                places->second.emplace(r, place++);
            }
        }
        const auto found = places->second.find(element.element);
        return found != places->second.end() ? found->second : -1;
    }

    std::unordered_map<const REGION*, StoreKey> regionKeys_;
    std::unordered_map<const REGION*, std::unordered_map<const ELEMENT_RECORD*, std::int64_t>>
        recordPlaces_;
};

} // namespace

STORE_ORDER::STORE_ORDER(std::span<const DBP> elements) {
    StoreKeys keys;
    std::vector<std::pair<StoreKey, const ELEMENT_RECORD*>> keyed;
    keyed.reserve(elements.size());
    for (const DBP& element : elements) {
        keyed.emplace_back(keys.KeyOf(element), element.element);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, record] : keyed) {
        ranks_.emplace(record, ranks_.size());
    }
}

std::size_t STORE_ORDER::RankOf(const DBP& element) const {
    const auto found = ranks_.find(element.element);
    return found != ranks_.end() ? found->second : ranks_.size();
}

std::vector<DBP> ElementsOf(const CListE<DBP>& list) {
    std::vector<DBP> items;
    items.reserve(static_cast<std::size_t>(list.count));
    for (const auto* node = list.head; node != nullptr; node = node->next) {
        items.push_back(node->item);
    }
    return items;
}

} // namespace kv
