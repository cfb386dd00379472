/*
 * Turns the board store's nested chains into the flat run of groups that a job file holds and
 * hands each to a visitor. WalkJobSection picks the chains by layer, bank and sub-layer;
 * SECTION_WALK then tests groups against the job's version and writer options and recurses into
 * step-and-repeat and text blocks. Counting and walking must apply the same tests, because a text
 * block's child count is announced before its children are visited. Expanded copies are told apart
 * only by the global StepCopyOffset, which a visitor has to read during the call.
 */
#include "job/file/job_element_walk.hpp"

#include "board/store/board_database.hpp"
#include "board/store/chain_links.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "job/file/job_file.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kv {
namespace {

constexpr int kHighestLayerBeforeV6 = 99;
// The first versions that hold these kinds.
constexpr int kFirstVersionWithHighLayers = 6;
constexpr int kFirstVersionWithPolygons = 5;
constexpr int kFirstVersionWithTextBlocks = 8;
constexpr int kFirstVersionWithRoutingPaths = 9;

// The copies of the block the walk writes: none for a count below 1, as
// SR_PTR::ForEachCopy makes none; the product held at UINT32_MAX.
std::uint32_t WrittenCopies(const SR_NODE& grid) {
    // A negative count would wrap to a huge number in the cast, so it is raised to 0 first.
    return MultiplyCopies(static_cast<std::uint32_t>(std::max(grid.xCount, 0)),
                          static_cast<std::uint32_t>(std::max(grid.yCount, 0)));
}

// a + b held at UINT32_MAX.
std::uint32_t AddHeld(std::uint32_t a, std::uint32_t b) {
    // The test subtracts because a + b itself could wrap: with b = 1, only a = UINT32_MAX is held.
    return a > UINT32_MAX - b ? UINT32_MAX : a + b;
}

// Keeps references only, so the job and the visitor must outlive the walk.
class SECTION_WALK {
public:
    SECTION_WALK(const JOB_FILE& job, JOB_SECTION_VISITOR& visitor)
        : job_(job), visitor_(visitor) {}

    // Last group first: read back, each group goes to the head of its chain
    // again.
    void Chain(const REGION* chain) {
        ForEachNodeReversed(chain, [this](const REGION* region) { Region(*region); });
    }

    // Groups of the chain the file holds directly (a step-and-repeat block or a
    // text block written as a block counts as one), held at UINT32_MAX.
    std::uint32_t CountGroups(const REGION* chain) const {
        std::uint32_t groups = 0;
        for (const REGION* region = chain; region != nullptr; region = region->next) {
            std::uint32_t more = 0;
            if (region->kind == kStepRepeat) {
                const auto& grid = static_cast<const SR_NODE&>(*region->contents);
                // Expanded, a block of 2 by 3 copies holding 4 groups adds 24, since StepRepeat
                // then visits the contents once per copy.
                more = job_.Has(kJobKeepStepRepeat)
                           ? 1
                           : MultiplyCopies(WrittenCopies(grid), CountGroups(grid.chain));
            } else if (region->kind == kTextBlock) {
                // The children are not added here: they are counted for the block's own header
                // when the walk reaches it.
                more = Included(*region) ? 1 : 0;
            } else {
                // Region skips a group without records too; counting it would announce a group
                // that never comes.
                more = Included(*region) && region->records != nullptr ? 1 : 0;
            }
            groups = AddHeld(groups, more);
        }
        return groups;
    }

private:
    void Region(const REGION& region) {
        if (region.kind == kStepRepeat) {
            StepRepeat(region);
        } else if (region.kind == kTextBlock) {
            TextBlock(region);
        } else if (Included(region) && region.records != nullptr) {
            std::vector<ELEMENT_RECORD*> records;
            for (ELEMENT_RECORD* record = region.records; record != nullptr;
                 record = record->next) {
                records.push_back(record);
            }
            // Read back, each record goes to the head of its group again.
            visitor_.Group(region, {records.rbegin(), records.rend()});
        }
    }

    void StepRepeat(const REGION& region) {
        const auto& grid = static_cast<const SR_NODE&>(*region.contents);
        if (job_.Has(kJobKeepStepRepeat)) {
            // No copy loop runs in this mode, so the contents are visited once, at the offset
            // WalkJobSection set.
            visitor_.BeginStepRepeat(grid);
            Chain(grid.chain);
            visitor_.EndStepRepeat();
            return;
        }
        const SR_PTR level{grid.xCount, grid.yCount, grid.xStep, grid.yStep, {}};
        level.ForEachCopy([&] { Chain(grid.chain); });
    }

    void TextBlock(const REGION& region) {
        // A block left out takes its children with it; they are not tested on their own.
        if (!Included(region)) {
            return;
        }
        const NODE* children = region.contents.get();
        // Older versions get the children as plain groups, with no block header before them.
        if (job_.version >= kFirstVersionWithTextBlocks) {
            visitor_.TextBlock(region, CountGroups(children->chain));
        }
        Chain(children->chain);
    }

    // Tests every kind but step-and-repeat, whose contents are tested group by group instead.
    bool Included(const REGION& region) const {
        const POSITION position = GetRegionPosition(&region);
        if (job_.Has(kJobShownGroupsOnly) && !IsRegionShown(&region)) {
            return false;
        }
        if (job_.Has(kJobSelectedBankOnly) && position.bank != kSelectedBank) {
            return false;
        }
        // Layer 99 passes in a version 5 file, layer 100 only with kJobHighLayersInOldVersions.
        if (job_.version < kFirstVersionWithHighLayers && !job_.Has(kJobHighLayersInOldVersions) &&
            position.layer > kHighestLayerBeforeV6) {
            return false;
        }
        switch (region.kind) {
        case kComponent:
            return false;
        case kRegionKind:
            return job_.version >= kFirstVersionWithPolygons;
        case kRoutingPath:
            return job_.version >= kFirstVersionWithRoutingPaths;
        default:
            return true;
        }
    }

    const JOB_FILE& job_;
    JOB_SECTION_VISITOR& visitor_;
};

} // namespace

void WalkJobSection(const JOB_FILE& job, const SET_OF_SMALL_INTS& layers,
                    JOB_SECTION_VISITOR& visitor) {
    SECTION_WALK walk(job, visitor);
    const StepCopyOffsetScope keepOffset;
    // Groups outside a block must not be moved by an offset left over from earlier work.
    StepCopyOffset = {0, 0};
    for (const int layer : layers.ToVector()) {
        // The number indexes the bank's layer entries below, so values outside 0 to 255 are passed
        // over.
        if (layer < 0 || layer > 255) {
            continue;
        }
        // Both banks of a layer come before the next layer, and element numbering depends on this
        // order.
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            const LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(layer)];
            for (const SUBLAYER* sublayer = entry.first; sublayer != nullptr;
                 sublayer = sublayer->next) {
                walk.Chain(sublayer->chain);
            }
        }
    }
}

// Flash, straight and arc have no case here and keep the store's number.
std::uint32_t JobKindCode(std::uint8_t kind) {
    switch (kind) {
    case kStepRepeat:
        return 3;
    case kRegionKind:
        return 4;
    case kTextBlock:
        return 5;
    case kRoutingPath:
        return 6;
    case kComponent:
        return 7;
    default:
        return kind;
    }
}

} // namespace kv
