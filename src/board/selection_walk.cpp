/*
 * Runs one callback over the selected elements through the board's action loop, with an optional
 * region callback translated into its region filter. CheckSelectionStepRepeat is a separate
 * question that a command can ask about step-and-repeat blocks.
 */
#include "board/selection_walk.hpp"

#include "board/board_database.hpp"
#include "board/selection_summary.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"

namespace kv {

namespace {

constexpr int kWarnStepRepeatIgnored = 36;

} // namespace

bool ForEachSelectedElement(const SelectionRegionAction& regionAction,
                            const ElementAction& elementAction) {
    const CWarningsScope warnings;
    if (regionAction) {
        Board().action.regionFilter = [&regionAction](REGION* region) {
            const ACT_V verdict = regionAction(*region);
            // The filter can answer only yes or no, so a cancel has to leave the walk as an
            // exception.
            if (verdict == ACT_ABORT) {
                ThrowUserCancel();
            }
            return verdict == ACT_KEEP;
        };
    }
    // The same callback fills all six entries, so it must cope with each of those kinds.
    const KIND_ACTION_TABLE table{elementAction, elementAction, elementAction,
                                  elementAction, elementAction, elementAction};
    return ForEachLayerOfUsedRange(table);
}

bool CheckSelectionStepRepeat() {
    KindCounts counts{};
    if (!CountSelectedByKind(counts).stepRepeat) {
        return true;
    }
    if (AskWarning(kWarnStepRepeatIgnored, kAskNoDefault)) {
        return true;
    }
    ShowAborted();
    return false;
}

} // namespace kv
