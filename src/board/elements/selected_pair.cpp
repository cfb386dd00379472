/*
 * Walks the shown regions of the selected bank and stores references until a third one turns up.
 * The constructor does the walk, and Add keeps the count and tells whether the walk goes on.
 */
#include "board/elements/selected_pair.hpp"

#include "board/walks/board_walks.hpp"

namespace kv {

SELECTED_PAIR::SELECTED_PAIR() {
    const ELEMENT_BANK& bank = Board().banks[kSelectedBank];
    for (std::int32_t layer = bank.highestUsedLayer; layer >= 1; --layer) {
        const LAYER_ENTRY& entry = bank.entries[static_cast<std::size_t>(layer)];
        if (!IsLayerEntryVisible(entry)) {
            continue;
        }
        for (SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
            for (REGION* region = sublayer->chain; region != nullptr; region = region->next) {
                if (!IsRegionShown(region)) {
                    continue;
                }
                if (region->kind >= kStepRepeat) {
                    // A block is taken whole, with its first record or null if it has none, and
                    // its contents are not walked.
                    if (!Add({region, region->records})) {
                        return;
                    }
                    continue;
                }
                for (ELEMENT_RECORD* record = region->records; record != nullptr;
                     record = record->next) {
                    if (!Add({region, record})) {
                        return;
                    }
                }
            }
        }
    }
}

bool SELECTED_PAIR::Add(const DBP& reference) {
    if (foundCount >= 0 && foundCount < 2) {
        slots[static_cast<std::size_t>(foundCount++)] = reference;
        return true;
    }
    // With three elements the count runs 0, 1, 2, -1; the slots still hold the first two, so
    // foundCount must be read before them.
    foundCount = -1;
    return false;
}

} // namespace kv
