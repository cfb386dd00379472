/*
 * Walks a chain of regions and hands each plain one to a callback, descending recursively into
 * step-and-repeat blocks and text blocks as the caller asks. A false from the callback travels up
 * through every level of the recursion and ends the walk.
 */
#include "board/region_visitors.hpp"

#include "board/board_database.hpp"
#include "board/element_adding.hpp"

namespace kv {

namespace {

// Elements the callback adds go into the text block while its contents are
// visited.
class OverrideSublayerScope {
public:
    // Saves the previous block, so nested text blocks unwind in order, also when the callback
    // throws.
    explicit OverrideSublayerScope(NODE* block) : saved_(Board().overrideSublayer) {
        Board().overrideSublayer = block;
    }
    ~OverrideSublayerScope() { Board().overrideSublayer = saved_; }
    OverrideSublayerScope(const OverrideSublayerScope&) = delete;
    OverrideSublayerScope& operator=(const OverrideSublayerScope&) = delete;

private:
    NODE* saved_;
};

bool VisitStepRepeatBlock(REGION* region, bool onlyShown, bool descend, unsigned mode,
                          const RegionTest& callback) {
    // A block that is not entered answers true, since false would end the whole walk.
    if ((mode & kEnterStepRepeat) == 0 || !region->contents) {
        return true;
    }
    const auto& grid = static_cast<const SR_NODE&>(*region->contents);
    if ((mode & kEachStepCopy) == 0) {
        // Passing the mode on without kEachStepCopy makes nested blocks run once too.
        return VisitRegionChain(grid.chain, onlyShown, descend, kEnterStepRepeat, callback);
    }
    return VisitGridCopies(grid, [&] {
        return VisitRegionChain(grid.chain, onlyShown, descend, kEnterStepRepeat | kEachStepCopy,
                                callback);
    });
}

} // namespace

bool VisitRegionChain(REGION* chain, bool onlyShown, bool descend, unsigned stepRepeatMode,
                      const RegionTest& callback) {
    // The callback may delete its own region but must leave the following one in place, because
    // next already points to it.
    for (REGION* region = chain; region != nullptr;) {
        REGION* next = region->next;
        bool going = true;
        if (region->kind == kStepRepeat) {
            going = VisitStepRepeatBlock(region, onlyShown, descend, stepRepeatMode, callback);
        } else if (region->kind == kTextBlock) {
            if (descend && region->contents) {
                const OverrideSublayerScope into(region->contents.get());
                going = VisitRegionChain(region->contents->chain, onlyShown, descend,
                                         stepRepeatMode, callback);
            }
        } else if (region->kind <= kComponent && (!onlyShown || IsRegionShown(region))) {
            // The shown test applies to plain regions only; a block's own visibility is not asked,
            // just that of the regions inside it.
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

} // namespace kv
