#include "board/guarded_visits.hpp"

#include "board/element_adding.hpp"
#include "board/sublayer_states.hpp"
#include "board/work_banks.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"

#include <new>

namespace kv {

namespace {

// Elements the callback adds go into the text block while its contents are
// visited.
class OverrideSublayerScope {
public:
    explicit OverrideSublayerScope(NODE* block) : saved_(Board().overrideSublayer) {
        Board().overrideSublayer = block;
    }
    ~OverrideSublayerScope() { Board().overrideSublayer = saved_; }
    OverrideSublayerScope(const OverrideSublayerScope&) = delete;
    OverrideSublayerScope& operator=(const OverrideSublayerScope&) = delete;

private:
    NODE* saved_;
};

bool VisitEachCopyOfChain(REGION* chain, bool onlyShown, const RegionTest& callback) {
    for (REGION* region = chain; region != nullptr;) {
        REGION* next = region->next;
        bool going = true;
        if (region->kind == kStepRepeat && region->contents) {
            const auto& grid = static_cast<const SR_NODE&>(*region->contents);
            going = VisitGridCopies(
                grid, [&] { return VisitEachCopyOfChain(grid.chain, onlyShown, callback); });
        } else if (region->kind == kTextBlock && region->contents) {
            const OverrideSublayerScope into(region->contents.get());
            going = VisitEachCopyOfChain(region->contents->chain, onlyShown, callback);
        } else if (region->kind <= kComponent && (!onlyShown || IsRegionShown(region))) {
            SetTallyTarget(region);
            going = callback(region);
        }
        if (!going) {
            return false;
        }
        region = next;
    }
    return true;
}

} // namespace

bool VisitRegionGuarded(const LAYER_ENTRY& entry, bool onlyShown, bool includeClear,
                        const RegionTest& callback) {
    try {
        for (SUBLAYER* sublayer = entry.first; sublayer != nullptr;) {
            SUBLAYER* next = sublayer->next;
            if ((includeClear || !IsSublayerClear(sublayer)) &&
                !VisitEachCopyOfChain(sublayer->chain, onlyShown, callback)) {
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
