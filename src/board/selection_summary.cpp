/*
 * Counts the selected elements by kind and notices the composite blocks among them.
 * CountSelectedByKind fills the counts and returns which composites it met, and
 * ConfirmSelectionComposites turns that answer into a question for the user. The remaining
 * functions add up counts, with a bit mask choosing the kinds, or collect points within the
 * coordinate limit.
 */
#include "board/selection_summary.hpp"

#include "foundation/containers/chains.hpp"
#include "foundation/reporting/errors.hpp"

#include <cstdlib>

namespace kv {

namespace {

constexpr std::int32_t kValidPointLimit = 1'000'000'000;

void NoteComposite(const REGION& region, SELECTION_COMPOSITES& met) {
    if (region.kind == kStepRepeat) {
        met.stepRepeat = true;
    } else {
        // Anything other than step-and-repeat counts as a text block, so callers must pass block
        // regions only.
        met.textBlocks = true;
    }
}

std::string CompositeNames(const SELECTION_COMPOSITES& met) {
    std::string names;
    if (met.stepRepeat) {
        names = "Step-and-Repeat blocks";
    }
    if (met.textBlocks) {
        names += names.empty() ? "text blocks" : ", text blocks";
    }
    return names;
}

} // namespace

SELECTION_COMPOSITES CountSelectedByKind(KindCounts& counts) {
    counts.fill(0);
    SELECTION_COMPOSITES met;
    for (const LAYER_ENTRY& entry : Board().banks[kSelectedBank].entries) {
        for (const SUBLAYER* sublayer = entry.first; sublayer != nullptr;
             sublayer = sublayer->next) {
            VisitRegionsDeep(sublayer->chain, [&](REGION* region) {
                // Blocks are noted but not counted themselves; returning true lets the walk go on.
                if (IsBlockKind(region->kind)) {
                    NoteComposite(*region, met);
                } else if (region->kind <= kComponent) {
                    // A region of 5 elements that appears in 4 copies adds 20.
                    counts[region->kind] +=
                        CountRegionElements(*region)[region->kind] * CopiesAroundRegion(region);
                }
                return true;
            });
        }
    }
    return met;
}

bool ConfirmSelectionComposites(const std::string& text) {
    KindCounts counts{};
    const SELECTION_COMPOSITES met = CountSelectedByKind(counts);
    // Without composites the user is not asked and the answer is yes.
    if (!met.Any()) {
        return true;
    }
    return AskContinue(kAskYesDefault, true, "Selection contains composites ( %s ).\n%s",
                       CompositeNames(met),
                       text.empty() ? std::string("They will be ignored") : text);
}

std::uint32_t SumSixCounts(const KindCounts& counts) {
    // 0x3F has bits 0 to 5 set, which selects kinds 0 to 5.
    return SumCountsByKindMask(counts, 0x3F);
}

std::uint32_t SumCountsByKindMask(const KindCounts& counts, std::uint32_t mask) {
    std::uint32_t sum = 0;
    for (std::size_t kind = 0; kind < counts.size(); ++kind) {
        // Bit k stands for kind k: a mask of 5 sums kinds 0 and 2.
        if ((mask & (1U << kind)) != 0) {
            sum += counts[kind];
        }
    }
    return sum;
}

void AddElementCounts(KindCounts& counts, const KindCounts& other) {
    for (std::size_t kind = 0; kind < counts.size(); ++kind) {
        counts[kind] += other[kind];
    }
}

KindCounts CountRegionElements(const REGION& region) {
    KindCounts counts{};
    // Higher kinds are not indexed and give all zeros.
    if (region.kind <= kComponent) {
        counts[region.kind] = static_cast<std::uint32_t>(CountListNodes(region.records));
    }
    return counts;
}

void AppendValidPoint(std::vector<lPOINT>& points, std::int32_t x, std::int32_t y) {
    // Widened to 64 bits because the absolute value of the smallest 32-bit number does not fit in
    // 32 bits. A point beyond the limit is dropped silently, so the list can be shorter than the
    // number of calls.
    if (std::abs(std::int64_t{x}) <= kValidPointLimit &&
        std::abs(std::int64_t{y}) <= kValidPointLimit) {
        points.push_back({x, y});
    }
}

} // namespace kv
