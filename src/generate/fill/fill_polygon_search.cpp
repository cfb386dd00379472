/*
 * Rebuilds the 'F' polygons and nests them inside an abort guard, with one flag deciding whether
 * the list in rebuild_ survives for Polygons().
 */
#include "generate/fill/fill_polygon_search.hpp"

#include "board/store/board_services.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"

namespace kv::polyfill {

bool FILL_POLYGON_SEARCH::Run(int gapOption) {
    const CBusyScope busy(1);
    // Set only after the grouping, so a failed search, a No to the warning or an abort all leave
    // it false.
    bool kept = false;
    RunWithLongJumpGuard(
        [&](int) {
            InitRebuildOptions(rebuild_, gapOption);
            if (!FindPolygonsOfFillIds(rebuild_, nullptr, {})) {
                return;
            }
            if (rebuild_.openEndFlag != kNoOpenEndReported) {
                BoardViewService().ShowPoint(rebuild_.openEnd);
                if (!AskWarning(
                        kWarnOpenPolygonAt, kAskYesDefault,
                        FormatPointInUnits(rebuild_.openEnd.x, rebuild_.openEnd.y, ", ", true))) {
                    return;
                }
            }
            SortAndGroupPolygons(rebuild_.polygons, NESTING_MODE::Strict,
                                 RebuildNestingOptions(rebuild_));
            kept = true;
        },
        false, 0);
    // A run that stopped midway may have left polygons in the list; clearing it keeps callers from
    // seeing a partial result.
    if (!kept) {
        rebuild_.polygons.clear();
    }
    return kept;
}

} // namespace kv::polyfill
