/*
 * Tests the walks over REGION chains on one small board that the fixture's constructor builds.
 * Recorder turns a walk into a list of Visit values, which keep the shared walk state
 * (StepCopyOffset, the depth of walkStack and overrideSublayer) as the visitor saw it, and
 * ChainVisits gathers such a list over the sub-layers of one entry. The tests compare these lists
 * or counts by mode, stop walks early, and check that the shared state is back at rest afterwards.
 * The last test turns to the anchor points taken from flashes.
 */
#include "action_board.hpp"
#include "board/walks/guarded_visits.hpp"
#include "board/walks/region_anchors.hpp"
#include "board/walks/region_visitors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "geometry/primitives/step_repeat.hpp"

#include <vector>

namespace kv {

namespace {

// Layer 10, sub-layer 1: a 3 x 2 block (steps 100, 10) holding a 2 x 1 block
// (step 1000) of one flash, then a flash group; sub-layer 3: a draw, then a
// text block of one stroke (new groups go to the head of their chain).
class RegionVisitorTest : public ActionBoardTest {
protected:
    RegionVisitorTest() {
        OpenRegion({kUnselectedBank, 10, 1}, kFlash, d10);
        AddFlashElement({7, 7});
        // The outer level is pushed first, so the flash opened below lies in both blocks and
        // stands for 3 * 2 * 2 * 1 = 12 copies. Each push is matched by a pop before the text and
        // the draw are added.
        PushBlockLevel(SR_PTR{3, 2, 100, 10, {}}, 1);
        PushBlockLevel(SR_PTR{2, 1, 1000, 0, {}}, 2);
        OpenRegion({kUnselectedBank, 10, 1}, kFlash, d10);
        AddFlashElement({1, 1});
        PopBlockLevel();
        PopBlockLevel();
        text = AddTextBlock({kUnselectedBank, 10, 3}, d11, "Stroke", {{{0, 0}, {0, 8}}});
        OpenRegion({kUnselectedBank, 10, 3}, kStraight, d11);
        AddStraightElement({{0, 0}, {9, 9}});
    }

    // The defaulted equality compares all four members, with override compared by address.
    struct Visit {
        std::uint8_t kind;
        lPOINT offset;
        std::size_t stackDepth;
        NODE* override;

        friend bool operator==(const Visit&, const Visit&) = default;
    };

    LAYER_ENTRY& Entry() { return Board().banks[kUnselectedBank].entries[10]; }

    // stopAt counts visits from 1, and the visit that reaches it is recorded before the visitor
    // answers false. The default 0 never matches, because the list holds at least one visit by
    // then. The list is captured by reference and must outlive the visitor.
    RegionTest Recorder(std::vector<Visit>& visits, std::size_t stopAt = 0) {
        return [&visits, stopAt](REGION* region) {
            visits.push_back({region->kind, StepCopyOffset, Board().walkStack.levels.size(),
                              Board().overrideSublayer});
            return visits.size() != stopAt;
        };
    }

    std::vector<Visit> ChainVisits(unsigned mode, bool descend) {
        std::vector<Visit> visits;
        for (SUBLAYER* s = Entry().first; s != nullptr; s = s->next) {
            EXPECT_TRUE(VisitRegionChain(s->chain, false, descend, mode, Recorder(visits)));
        }
        return visits;
    }

    // This initialiser runs before the constructor body, so the value assigned there stays.
    REGION* text = nullptr;
};

TEST_F(RegionVisitorTest, StepRepeatModes) {
    NODE* block = text->contents.get();
    const Visit plain{kFlash, {0, 0}, 0, nullptr};
    const Visit stroke{kStraight, {0, 0}, 0, block};
    const Visit draw{kStraight, {0, 0}, 0, nullptr};

    // Cleared by hand, so that the zero checked after the first walk shows that this walk raised
    // no flag.
    Board().visitFlags = 0;
    EXPECT_EQ(ChainVisits(0, false), (std::vector<Visit>{plain, draw}));
    EXPECT_EQ(Board().visitFlags, 0u) << "skipped blocks are not entered";

    // Entered once, the nested flash is seen at stack depth 2, one level for each block, and its
    // offset stays zero. The block precedes the plain flash because it was added later.
    EXPECT_EQ(ChainVisits(kEnterStepRepeat, true),
              (std::vector<Visit>{{kFlash, {0, 0}, 2, nullptr}, plain, draw, stroke}));
    EXPECT_EQ(Board().visitFlags, kVisitEnteredStepRepeat | kVisitEnteredTextBlock);

    // With each copy visited, the place is carried by StepCopyOffset and the stack depth seen is
    // 0. The first copy has outer column 2, row 1 and inner column 1: 2 * 100 + 1000 = 1200 across
    // and 1 * 10 = 10 up. The inner block steps fastest, so the next copy differs by 1000 only.
    const std::vector<Visit> each = ChainVisits(kEnterStepRepeat | kEachStepCopy, true);
    ASSERT_EQ(each.size(), 12u + 3u);
    EXPECT_EQ(each[0], (Visit{kFlash, {1200, 10}, 0, nullptr})) << "last column and row first";
    EXPECT_EQ(each[1], (Visit{kFlash, {200, 10}, 0, nullptr}));
    EXPECT_EQ(each[11], (Visit{kFlash, {0, 0}, 0, nullptr}));
    EXPECT_EQ((std::vector<Visit>(each.begin() + 12, each.end())),
              (std::vector<Visit>{plain, draw, stroke}));
    EXPECT_EQ(StepCopyOffset, (lPOINT{0, 0}));
    EXPECT_TRUE(Board().walkStack.levels.empty());
    EXPECT_EQ(Board().overrideSublayer, nullptr);
}

// The guarded walk is the chain walk in mode 3 over the entry's sub-layers.
TEST_F(RegionVisitorTest, GuardedWalkMatchesModeThree) {
    std::vector<Visit> guarded;
    EXPECT_TRUE(VisitRegionGuarded(Entry(), false, true, Recorder(guarded)));
    EXPECT_EQ(guarded, ChainVisits(kEnterStepRepeat | kEachStepCopy, true));
}

TEST_F(RegionVisitorTest, FalseStopsTheWalkAndRestoresState) {
    struct Case {
        const char* name;
        std::size_t stopAt;
        unsigned mode;
    };
    // Entered once, the visits run nested flash, plain flash, draw, stroke, so the fourth lies in
    // the text block and the first in the nested block. With each copy, the fifth of the 12 is
    // still inside the block.
    const Case cases[] = {
        {"inside the text block", 4, kEnterStepRepeat},
        {"inside a copy", 5, kEnterStepRepeat | kEachStepCopy},
        {"inside a block entered once", 1, kEnterStepRepeat},
    };
    for (const Case& c : cases) {
        std::vector<Visit> visits;
        bool walked = true;
        // Without the test of walked, the next sub-layer's walk would overwrite the false result
        // and add visits beyond stopAt.
        for (SUBLAYER* s = Entry().first; s != nullptr && walked; s = s->next) {
            walked = VisitRegionChain(s->chain, false, true, c.mode, Recorder(visits, c.stopAt));
        }
        EXPECT_FALSE(walked) << c.name;
        EXPECT_EQ(visits.size(), c.stopAt) << c.name;
        EXPECT_EQ(Board().overrideSublayer, nullptr) << c.name;
        EXPECT_EQ(StepCopyOffset, (lPOINT{0, 0})) << c.name;
        EXPECT_TRUE(Board().walkStack.levels.empty()) << c.name;
    }
}

TEST_F(RegionVisitorTest, InspectorDecidesHowFarToDescend) {
    struct Case {
        const char* name;
        InspectResp blocks;
        std::size_t flashes;
        bool result;
    };
    // The plain flash is counted in the first three cases; the block adds 0, 1 or 12 to it. In the
    // last case the block heads the chain, so the walk ends before a flash is seen.
    const Case cases[] = {
        {"skip", InspectResp::kSkip, 1, true},
        {"enter once", InspectResp::kEnter, 2, true},
        {"each copy", InspectResp::kEnterEachCopy, 13, true},
        {"stop on the first REGION, a block", InspectResp::kStop, 0, false},
    };
    for (const Case& c : cases) {
        std::size_t flashes = 0;
        std::size_t strokes = 0;
        bool result = true;
        for (SUBLAYER* s = Entry().first; s != nullptr && result; s = s->next) {
            result = InspectRegionChain(s->chain, [&](REGION* region) {
                flashes += region->kind == kFlash ? 1U : 0U;
                // The stroke is known by its owner, the text block's contents. The block answer
                // governs the text block too, which is why skipping leaves no stroke.
                strokes += region->owner == text->contents.get() ? 1U : 0U;
                return IsBlockKind(region->kind) ? c.blocks : InspectResp::kEnter;
            });
        }
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(flashes, c.flashes) << c.name;
        EXPECT_EQ(strokes,
                  c.blocks == InspectResp::kEnter || c.blocks == InspectResp::kEnterEachCopy ? 1u
                                                                                             : 0u)
            << c.name;
        EXPECT_EQ(StepCopyOffset, (lPOINT{0, 0}));
        EXPECT_TRUE(Board().walkStack.levels.empty());
    }
    std::size_t asked = 0;
    EXPECT_FALSE(InspectBankRegions(kUnselectedBank, [&](REGION*) {
        ++asked;
        return InspectResp::kStop;
    }));
    EXPECT_EQ(asked, 1u) << "answer 3 on the first REGION visits nothing else";
}

TEST_F(RegionVisitorTest, EntryAndBankVariants) {
    std::vector<Visit> visits;
    EXPECT_TRUE(VisitLayerEntryRegions(Entry(), false, false, true, Recorder(visits)));
    EXPECT_EQ(visits.size(), 2u) << "blocks left out";
    visits.clear();
    EXPECT_TRUE(VisitLayerEntryRegions(Entry(), false, true, true, Recorder(visits)));
    EXPECT_EQ(visits.size(), 4u);

    std::size_t regions = 0;
    EXPECT_TRUE(ForEachUnselectedAndSelectedRegion(false, true, [&](REGION*) {
        ++regions;
        return true;
    }));
    EXPECT_EQ(regions, 3u * 2u + 1u + 4u);

    SUBLAYER* third = FindSublayerInBank(
        kUnselectedBank, [](SUBLAYER* s) { return s->ownerEntry->layer == 10 && s->number == 3; });
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->chain->next, text);
    // The exception thrown by the predicate does not leave the guarded search: it comes back as a
    // null result with the silent error number set.
    EXPECT_EQ(FindSublayerGuarded(Entry(), [](SUBLAYER*) -> bool { ThrowUserCancel(); }), nullptr);
    EXPECT_EQ(LastErrorNumber(), kErrSilent);
}

TEST_F(RegionVisitorTest, AnchorsLeaveOutPointsOutOfRange) {
    OpenRegion({kUnselectedBank, 11, 1}, kFlash, d10);
    for (const std::int32_t x : {0, 10, 20}) {
        AddFlashElement({x, -5});
    }
    REGION* flashes = Board().banks[kUnselectedBank].entries[11].first->chain;
    {
        const StepCopyOffsetScope offset;
        StepCopyOffset = {999999990, 0};
        // The flashes come newest first, x = 20, 10, 0. Shifted by 999999990 they become
        // 1000000010, 1000000000 and 999999990; the first is left out, while exactly 1000000000
        // still counts as in range.
        EXPECT_EQ(MakeRegionAnchorList(flashes),
                  (std::vector<lPOINT>{{1000000000, -5}, {999999990, -5}}));
    }
    // Two gaps of 10 between the three flashes give 20, measured after the shifted offset's scope
    // has closed.
    EXPECT_DOUBLE_EQ(RegionAnchorPathLength(flashes), 20.0);
    EXPECT_EQ(MakeLayerAnchorList(10).size(), 1u + 12u + 2u) << "every copy of the blocks";
}

} // namespace

} // namespace kv
