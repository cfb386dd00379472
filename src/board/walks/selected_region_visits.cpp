/*
 * Walks the shown part of the selected bank and reports through Board().visitFlags how the walk
 * went. ForEachSelectedElementRaw resets the flags, hands the chains of each accepted layer to
 * VisitRegionChain, which adds a bit for the kind of block it enters, and clears kVisitNotStopped
 * when a chain is stopped. CheckSelectionStepRepeat uses that walk purely as a detector and asks
 * the user when it finds a block.
 */
#include "board/walks/selected_region_visits.hpp"

#include "board/store/board_database.hpp"
#include "board/walks/region_visitors.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"

namespace kv {

std::uint32_t ForEachSelectedElementRaw(const RegionTest& callback, const LayerPredicate& layers) {
    BOARD_DATABASE& board = Board();
    board.visitFlags = kVisitNotStopped;
    if (!IsBankShown(kSelectedBank)) {
        return board.visitFlags;
    }
    ELEMENT_BANK& bank = board.banks[kSelectedBank];
    for (int layer = bank.highestUsedLayer; layer >= 1; --layer) {
        if (!IsLayerShown(layer) || (layers && !layers(layer))) {
            continue;
        }
        for (SUBLAYER* s = bank.entries[static_cast<std::size_t>(layer)].first; s != nullptr;
             s = s->next) {
            if (!VisitRegionChain(s->chain, true, true, kEnterStepRepeat, callback)) {
                board.visitFlags &= ~kVisitNotStopped;
                return board.visitFlags;
            }
        }
    }
    return board.visitFlags;
}

bool CheckSelectionStepRepeat() {
    const std::uint32_t flags = ForEachSelectedElementRaw(
        [](REGION*) { return (Board().visitFlags & kVisitEnteredStepRepeat) == 0; });
    // Both bits are tested because a block with nothing to offer the callback sets its entered bit
    // without stopping the walk.
    if ((flags & kVisitNotStopped) != 0 && (flags & kVisitEnteredStepRepeat) == 0) {
        return true;
    }
    if (AskWarning(kWarnStepRepeatIgnored, kAskNoDefault)) {
        return true;
    }
    // The user's refusal ends the command: said even without a working text.
    SetStatusAborted();
    return false;
}

} // namespace kv
