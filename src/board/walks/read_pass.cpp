/*
 * Shows the elements of a set of layers to a derived class: Run picks layers and banks,
 * WalkRegions follows each chain, and the virtual Filter and Inspect choose and act. The work
 * banks matter at the end of a pass, which must leave them empty before the object is destroyed.
 */
#include "board/walks/read_pass.hpp"

#include "board/store/board_database.hpp"
#include "foundation/services.hpp"
#include "geometry/primitives/step_repeat.hpp"

#include <cassert>

namespace kv {

namespace {

bool EntryHasRegions(const LAYER_ENTRY& entry) {
    for (const SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
        // A sub-layer may exist with no chain; that still counts as empty.
        if (sublayer->chain != nullptr) {
            return true;
        }
    }
    return false;
}

} // namespace

bool WorkBanksAreEmpty() {
    for (const std::uint32_t bank : {kNewUnselectedBank, kNewSelectedBank}) {
        for (const LAYER_ENTRY& entry : Board().banks[bank].entries) {
            if (EntryHasRegions(entry)) {
                return false;
            }
        }
    }
    return true;
}

INSPECT_DATABASE::~INSPECT_DATABASE() {
    assert(WorkBanksAreEmpty() && "an inspection pass left elements in the work banks");
}

void INSPECT_DATABASE::Run(const SET_OF_SMALL_INTS& layers) {
    // Puts the old offset back on every exit, also when Inspect throws, so the zeroing below stays
    // local to this walk.
    const StepCopyOffsetScope saved;
    StepCopyOffset = {0, 0};
    for (int layer = 0; layers.Next(layer);) {
        const auto at = static_cast<std::size_t>(layer & 0xFF);
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            if (bank == kUnselectedBank && selectedOnly_) {
                continue;
            }
            for (SUBLAYER* sublayer = Board().banks[bank].entries[at].first; sublayer != nullptr;
                 sublayer = sublayer->next) {
                WalkRegions(sublayer->chain);
            }
        }
    }
}

void INSPECT_DATABASE::WalkRegions(REGION* chain) {
    // An inspector may re-file what it is shown, so each link is read first.
    for (REGION* region = chain; region != nullptr;) {
        REGION* nextRegion = region->next;
        if (Filter(region)) {
            if (!IsBlockKind(region->kind) && region->kind != kNoKind) {
                for (ELEMENT_RECORD* element = region->records; element != nullptr;) {
                    ELEMENT_RECORD* next = element->next;
                    Inspect(region, element);
                    element = next;
                }
            } else if (descend_ && region->contents) {
                // The contents are walked once with the offset unchanged, however many copies the
                // block stands for, and Filter is asked again for each group inside. A block that
                // Filter refuses hides its contents too.
                WalkRegions(region->contents->chain);
            }
        }
        region = nextRegion;
    }
}

void INSPECT_DATABASE::DiscardWorkBanks() {
    BoardService().ClearBank(kNewUnselectedBank, false);
    BoardService().ClearBank(kNewSelectedBank, false);
}

} // namespace kv
