/*
 * Ranks elements by where they stand in the store: bank, layer and sub-layer first, then the place
 * in each list on the way down to the record. Rank has StoreKeys build a key per element, sorts
 * the keys and numbers the records. RankOf starts that on its first call and afterwards only looks
 * ranks up.
 */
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
    // An element's key is its group's key followed by its record's place.
    struct KEYED {
        // Points into regionKeys_. An unordered_map does not move its elements when it grows, so
        // the pointer holds as long as the StoreKeys object does.
        const StoreKey* group;
        std::int64_t place;
        const ELEMENT_RECORD* record;
    };

    KEYED KeyOf(const DBP& element) {
        return {&RegionKey(element.region), RecordPlace(element), element.element};
    }

private:
    // A group's key is its owner group's key, or bank, layer and sub-layer at the top, plus its
    // zero-based place in the chain. The third group of bank 0, layer 2, sub-layer 1 gets {0, 2,
    // 1, 2}; the first group nested in it gets {0, 2, 1, 2, 0}.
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

    // The group's records sorted by address with their places, looked up by
    // binary search.
    std::int64_t RecordPlace(const DBP& element) {
        auto [places, fresh] = recordPlaces_.try_emplace(element.region);
        if (fresh) {
            std::int64_t place = 0;
            for (const ELEMENT_RECORD* r = element.region->records; r != nullptr; r = r->next) {
                places->second.emplace_back(r, place++);
            }
            std::sort(places->second.begin(), places->second.end());
        }
        const auto& sorted = places->second;
        const auto found = std::lower_bound(
            sorted.begin(), sorted.end(), element.element,
            [](const auto& entry, const ELEMENT_RECORD* record) { return entry.first < record; });
        // A record missing from its group's list gets -1 and so sorts ahead of the group's other
        // records.
        return found != sorted.end() && found->first == element.element ? found->second : -1;
    }

    std::unordered_map<const REGION*, StoreKey> regionKeys_;
    std::unordered_map<const REGION*, std::vector<std::pair<const ELEMENT_RECORD*, std::int64_t>>>
        recordPlaces_;
};

std::int64_t KeyWord(const StoreKeys::KEYED& key, std::size_t i) {
    return i < key.group->size() ? (*key.group)[i] : key.place;
}

// The keys compared word by word as the group's key with the place appended.
bool KeyLess(const StoreKeys::KEYED& a, const StoreKeys::KEYED& b) {
    const std::size_t lengthA = a.group->size() + 1;
    const std::size_t lengthB = b.group->size() + 1;
    for (std::size_t i = 0; i < std::min(lengthA, lengthB); ++i) {
        const std::int64_t wordA = KeyWord(a, i);
        const std::int64_t wordB = KeyWord(b, i);
        if (wordA != wordB) {
            return wordA < wordB;
        }
    }
    // Reached when one key begins with the other: {0, 2, 1, 2, 5} comes before {0, 2, 1, 2, 5, 0}.
    return lengthA < lengthB;
}

} // namespace

STORE_ORDER::STORE_ORDER(std::span<const DBP> elements)
    : elements_(elements.begin(), elements.end()) {}

void STORE_ORDER::Rank() const {
    StoreKeys keys;
    std::vector<StoreKeys::KEYED> keyed;
    keyed.reserve(elements_.size());
    for (const DBP& element : elements_) {
        keyed.push_back(keys.KeyOf(element));
    }
    std::stable_sort(keyed.begin(), keyed.end(), KeyLess);
    ranks_.reserve(keyed.size());
    for (const StoreKeys::KEYED& key : keyed) {
        // A record listed twice keeps its first rank, and the size grows only with new records: A,
        // A, B get 0, 0, 1.
        ranks_.emplace(key.record, ranks_.size());
    }
    ranked_ = true;
}

std::size_t STORE_ORDER::RankOf(const DBP& element) const {
    if (!ranked_) {
        Rank();
    }
    const auto found = ranks_.find(element.element);
    // An element that was not in the list ranks behind all that were.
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
