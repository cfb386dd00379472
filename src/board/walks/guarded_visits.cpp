/*
 * Walks the sub-layers of a layer entry with a callback and contains two failures, exhausted
 * memory and a user cancel, so that callers get a plain failure value. Both entry walks pass their
 * loop as a lambda to GuardedVisit, which runs it and reports what it catches. FindSublayerInBank
 * repeats the entry search layer by layer until one gives a hit.
 */
#include "board/walks/guarded_visits.hpp"

#include "board/layers/sublayer_states.hpp"
#include "board/walks/region_visitors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/services.hpp"

#include <new>

namespace kv {

namespace {

// Out of memory and a user cancel end the walk here, reported; the answer is
// then the failure value.
template <typename Result, typename Walk>
Result GuardedVisit(Walk walk, Result failed) {
    try {
        return walk();
    } catch (const std::bad_alloc&) {
        BoardService().HandleOutOfMemory({}, 0);
    } catch (const USER_CANCEL_EXCEPTION&) {
        SetLastErrorNumber(kErrSilent);
        ShowAborted();
    }
    // Reached only after one of the two handlers; any other exception has already gone on to the
    // caller.
    return failed;
}

} // namespace

bool VisitRegionGuarded(const LAYER_ENTRY& entry, bool onlyShown, bool includeClear,
                        const RegionTest& callback) {
    return GuardedVisit<bool>(
        [&] {
            for (SUBLAYER* sublayer = entry.first; sublayer != nullptr;) {
                SUBLAYER* next = sublayer->next;
                if ((includeClear || !IsSublayerClear(sublayer)) &&
                    !VisitRegionChain(sublayer->chain, onlyShown, true,
                                      kEnterStepRepeat | kEachStepCopy, callback)) {
                    return false;
                }
                sublayer = next;
            }
            return true;
        },
        false);
}

SUBLAYER* FindSublayerGuarded(const LAYER_ENTRY& entry, const SublayerTest& callback) {
    return GuardedVisit<SUBLAYER*>(
        [&]() -> SUBLAYER* {
            // The step reads next after the test has run, so the test must leave its sub-layer in
            // place. The region walk above reads next first and does not need that.
            for (SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
                if (callback(sublayer)) {
                    return sublayer;
                }
            }
            return nullptr;
        },
        nullptr);
}

SUBLAYER* FindSublayerInBank(std::uint32_t bank, const SublayerTest& callback) {
    ELEMENT_BANK& b = Board().banks[bank];
    for (int layer = 1; layer <= b.highestUsedLayer; ++layer) {
        if (SUBLAYER* found =
                FindSublayerGuarded(b.entries[static_cast<std::size_t>(layer)], callback)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace kv
