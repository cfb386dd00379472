/*
 * Visits the groups of one layer, sub-layer by sub-layer, and turns a lack of memory or a user's
 * cancel into a reported failure instead of an exception. False also means that the callback
 * stopped the visit, so the result alone does not tell these cases apart.
 */
#include "board/guarded_visits.hpp"

#include "board/region_visitors.hpp"
#include "board/sublayer_states.hpp"
#include "board/work_banks.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"

#include <new>

namespace kv {

bool VisitRegionGuarded(const LAYER_ENTRY& entry, bool onlyShown, bool includeClear,
                        const RegionTest& callback) {
    try {
        for (SUBLAYER* sublayer = entry.first; sublayer != nullptr;) {
            // Read before the visit, so the walk can go on even if the callback removes the
            // current sub-layer.
            SUBLAYER* next = sublayer->next;
            if ((includeClear || !IsSublayerClear(sublayer)) &&
                !VisitRegionChain(sublayer->chain, onlyShown, true,
                                  kEnterStepRepeat | kEachStepCopy, callback)) {
                return false;
            }
            sublayer = next;
        }
        return true;
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory({}, 0);
    } catch (const USER_CANCEL_EXCEPTION&) {
        SetLastErrorNumber(kErrSilent);
        ShowAborted();
    }
    return false;
}

} // namespace kv
