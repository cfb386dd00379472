/*
 * Replaces the selection with the elements of one layer that intersect the selected elements of
 * another. The entry point records the macro statement, lifts the selection limits and opens the
 * scopes, then runs the engine under a guard. The engine reads one bank and fills another, and
 * that second bank is merged in as the new selection. Banks, limits and engine results are shared
 * state, so set-up and clean-up must bracket the run in this order.
 */
#include "layers/table/select_by_intersection.hpp"

#include "board/edit/work_banks.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/action_loop.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/progress.hpp"
#include "foundation/services.hpp"
#include "generate/intersection_engine.hpp"
#include "geometry/polygon/pairwise_intersections.hpp"

namespace kv {

namespace {

// The engine's run between the lifted limits and the clean-up; the count, or
// -1 when the reference offers nothing.
int SelectIntersecting(int r, int d, const INTERSECTION_PARAMS& params) {
    BOARD_DATABASE& board = Board();
    board.sourceBank = kSelectedBank;
    board.insertBank = kNewSelectedBank;
    if (!IsLayerEntryShown(BankLayerEntry(kSelectedBank, r))) {
        ReportError(kErrNoUsableReferenceElements, r);
        return -1;
    }
    // Numbers are compacted before the engine compares levels, and only once when both layers are
    // the same.
    if ((params.flags & kEqualLevelsOnly) != 0) {
        CompactSublayerNumbers(r);
        if (d != r) {
            CompactSublayerNumbers(d);
        }
    }
    RunIntersectionEngine(params, BankLayerEntry(kSelectedBank, r),
                          BankLayerEntry(kSelectedBank, d));
    // The old selection has to go before the merge, or its elements would stay selected beside the
    // ones found.
    SetAllSelected(false);
    const int count = MergeBanks(kSelectedBank, kNewSelectedBank, false, true);
    if (count >= 0) {
        ShowCountMessage(count, "element", "found", false);
    }
    ViewService().RedrawView();
    return count;
}

} // namespace

int RunSelectByIntersection(SelectionLimitAccess& limits, int r, int d, std::int32_t margin,
                            std::uint32_t flags) {
    FileService().RecordMacroStatementCode(
        kMacroSelectByIntersection,
        {r, d, static_cast<std::int32_t>(flags), margin / UnitsPerDisplayUnit()});
    const CBusyScope busy(1);
    const SELECTION_LIMITS saved = limits.Read();
    limits.Write(SELECTION_LIMITS{});
    // Stays -1 when the guarded run ends before the assignment, which is how a failure reaches the
    // caller.
    int count = -1;
    {
        const OperationScope operation(DefaultProgressText, 1);
        const BankBytesScope banks;
        ClearIntersectionResults();
        ResetElementActionState();
        RunGuarded([&] { count = SelectIntersecting(r, d, {margin, flags}); });
        ClearElementActionSlot();
        // Elements the engine set aside before a failure go back to the
        // selection rather than being lost with the work bank.
        RestoreWorkBanks();
        ClearIntersectionResults();
    }
    limits.Write(saved);
    return count;
}

} // namespace kv
