/*
 * Turns the sub-layers of one layer entry into polygon sets, one set for each run of neighbouring
 * sub-layers with the same polarity. The build walks the sub-layers in drawing order, the pending
 * run supplies the set that the region visitor fills, and a finished run goes to the levels.
 * Merging later applies those levels to a caller's set.
 */
#include "board/layer_outlines.hpp"

#include "board/layer_outline_sets.hpp"
#include "board/region_visitors.hpp"
#include "geometry/primitives/step_repeat.hpp"

#include <memory>

namespace kv {

namespace {

constexpr std::uint32_t kSmallEntrySublayers = 3;

bool IsPaintSublayer(std::int32_t number) {
    return (number & 1) != 0;
}

// The run being collected; a change of polarity hands it to the levels.
class PENDING_RUN {
public:
    explicit PENDING_RUN(OUTLINE_LEVELS& out) : out_(out) {}

    // Null for a scratch sub-layer before any paint: it is skipped.
    GRP_QT* Enter(std::int32_t sublayer) {
        const auto number = static_cast<std::uint32_t>(sublayer);
        if (!set_) {
            if (!IsPaintSublayer(sublayer)) {
                return nullptr;
            }
            set_ = std::make_unique<GRP_QT>(number, true);
        } else if (!LEVEL_LIST::SamePolarity(set_->UserTag(), number)) {
            // With sub-layers 2, 1, 3, 4 the leading 2 is skipped, 1 and 3 share the set tagged 1,
            // and 4 hands that set over and starts its own.
            Finish();
            set_ = std::make_unique<GRP_QT>(number, true);
        }
        return set_.get();
    }

    void Finish() {
        if (set_) {
            out_.levels.AddSet(*set_);
            set_.reset();
        }
    }

private:
    OUTLINE_LEVELS& out_;
    std::unique_ptr<GRP_QT> set_;
};

} // namespace

void BuildLayerEntryOutlines(OUTLINE_LEVELS& out, const LAYER_ENTRY& entry, bool onlyShown,
                             const lRECT* clipFrame, bool descend) {
    out.complete = true;
    out.big = entry.count > kSmallEntrySublayers;
    // Chosen before the first run is handed over, so that one choice holds for the whole entry.
    out.levels.useTrees = out.big;
    const StepCopyOffsetScope offsetScope;
    StepCopyOffset = lPOINT{0, 0};
    PENDING_RUN pending(out);
    for (SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
        GRP_QT* target = pending.Enter(sublayer->number);
        if (target == nullptr) {
            continue;
        }
        const bool going = VisitRegionChain(
            sublayer->chain, onlyShown, descend, kEnterStepRepeat | kEachStepCopy,
            [&](REGION* region) { return AddRegionOutlinesToSet(*target, *region, clipFrame); });
        // The run in progress is dropped with the pending object; only runs closed by an earlier
        // polarity change have reached the levels.
        if (!going) {
            out.complete = false;
            return;
        }
    }
    pending.Finish();
    out.levels.FlattenTreesIfUsed();
}

void MergeOutlineLevels(OUTLINE_LEVELS& levels, GRP_QT& set) {
    levels.levels.Combine(set);
}

} // namespace kv
