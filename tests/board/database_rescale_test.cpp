// Scaling every element by the job scale factor: what stays, what is split,
// replaced or removed, and the D-codes scaled all or not at all.
#include "action_board.hpp"
#include "board/edit/database_rescale.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/text_block_services.hpp"
#include "geometry/primitives/point_transforms.hpp"

#include <string>
#include <vector>

namespace kv {

namespace {

// Board with D10 as a round aperture of 100, plus helpers that read back the unselected bank after
// rescaling.
class DatabaseRescaleTest : public BoardTest {
protected:
    DatabaseRescaleTest() {
        d10 = dcodes().GetOrAddDCodeIndex(10);
        dcodes().Record(d10).shape.kind = kShapeRound;
        dcodes().Record(d10).shape.x = 100;
    }
    // The job scale factor is set apart from the call that uses it, so it is put back to 1 to keep
    // one test's factor out of the next.
    ~DatabaseRescaleTest() override { SetJobScaleFactor(1.0); }

    // RescaleBoardData takes no argument and works with the job scale factor, which must be set
    // first. The transform has to be the identity again afterwards, on failure as well as on
    // success.
    bool Rescale(double factor) {
        SetJobScaleFactor(factor);
        const bool done = RescaleBoardData();
        EXPECT_TRUE(IsCurrentTransformIdentity());
        return done;
    }

    // Looks at the first sublayer only and gives null for a layer without one.
    static const REGION* Chain(std::size_t layer) {
        const SUBLAYER* sublayer = Board().banks[kUnselectedBank].entries[layer].first;
        return sublayer != nullptr ? sublayer->chain : nullptr;
    }
    // Gives the first REGION of the kind, or null. It accepts a null chain, so the result of Chain
    // can be passed straight in.
    static const REGION* FindKind(const REGION* chain, std::uint8_t kind) {
        for (; chain != nullptr; chain = chain->next) {
            if (chain->kind == kind) {
                return chain;
            }
        }
        return nullptr;
    }
    // Empty when there is no such REGION.
    static std::vector<lARC> Arcs(const REGION* region) {
        std::vector<lARC> arcs;
        if (region == nullptr) {
            return arcs;
        }
        for (const ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
            // The cast is unchecked: the caller must pass a REGION of kind kArc.
            arcs.push_back(static_cast<const ARC_RECORD*>(r)->arc);
        }
        return arcs;
    }

    // Index of D10 in the D-code table, as Record and OpenRegion take it, not the number 10.
    std::uint32_t d10 = 0;
};

// Three quarters of a turn clockwise from the top to the left, radius 2.
lARC TinyThreeQuarterArc(lPOINT centre) {
    lARC arc = lARC::SetCircle(centre, 2);
    arc.start = {0, 2};
    arc.end = {-2, 0};
    // The mask is derived from start and end, so it is computed last.
    arc.ComputeQuadrantMask();
    return arc;
}

// A quarter turn clockwise from the top to the right.
lARC QuarterArc(lPOINT centre, std::int32_t r) {
    lARC arc = lARC::SetCircle(centre, r);
    arc.start = {0, r};
    arc.end = {r, 0};
    arc.ComputeQuadrantMask();
    return arc;
}

// Three quarters of a turn give three quarter arcs. Radius 2 and centre 1000 become 20 and 10000,
// and D10 grows from 100 to 1000 with them.
TEST_F(DatabaseRescaleTest, TinyLongArcIsSplitIntoQuartersBeforeScaling) {
    OpenRegion({kUnselectedBank, 1, 1}, kArc, d10);
    ASSERT_TRUE(AddArcElement(TinyThreeQuarterArc({1000, 1000})));

    ASSERT_TRUE(Rescale(10.0));
    const REGION* arcs = FindKind(Chain(1), kArc);
    ASSERT_NE(arcs, nullptr);
    std::vector<lARC> pieces = Arcs(arcs);
    ASSERT_EQ(pieces.size(), 3u);
    for (const lARC& piece : pieces) {
        EXPECT_EQ(piece.centre, (lPOINT{10000, 10000}));
        EXPECT_EQ(piece.radius, 20);
        EXPECT_FALSE(piece.IsMoreThanHalfTurn());
    }
    // One arc was added and three are stored, so the layer's count has to follow the split.
    EXPECT_EQ(Board().layerKindCounts[1][kArc], 3u);
    EXPECT_EQ(dcodes().Record(d10).shape.x, 1000);

    // Back at the coarse scale the quarters stay quarters of radius 2.
    ASSERT_TRUE(Rescale(0.1));
    pieces = Arcs(FindKind(Chain(1), kArc));
    ASSERT_EQ(pieces.size(), 3u);
    for (const lARC& piece : pieces) {
        EXPECT_EQ(piece.centre, (lPOINT{1000, 1000}));
        EXPECT_EQ(piece.radius, 2);
    }
}

TEST_F(DatabaseRescaleTest, CollapsingElementsAreReplacedOrRemoved) {
    OpenRegion({kUnselectedBank, 2, 1}, kStraight, d10);
    // At 0.01 the ends 1000 and 1004 both become 10, and the draw goes. The next one keeps a
    // length of 10 and stays.
    AddStraightElement({{1000, 0}, {1004, 0}});
    AddStraightElement({{0, 0}, {1000, 0}});
    // A quarter arc of radius 4 shrinks to a point: a flash takes its place.
    OpenRegion({kUnselectedBank, 2, 1}, kArc, d10);
    // The radius of 4 becomes 0.04 and rounds to 0. The centre {5000, 5000} becomes {50, 50},
    // where the flash is expected.
    ASSERT_TRUE(AddArcElement(QuarterArc({5000, 5000}, 4)));
    // Nearly a full turn whose ends meet at a tenth: closed to a circle.
    OpenRegion({kUnselectedBank, 4, 1}, kArc, d10);
    lARC nearlyFull = lARC::SetCircle({0, 0}, 1000);
    // The arc runs clockwise from the right almost all the way round. At 0.01 its end {999, 45}
    // becomes {9.99, 0.45} and rounds to {10, 0}, the same point as its start.
    nearlyFull.start = {1000, 0};
    nearlyFull.end = {999, 45};
    nearlyFull.ComputeQuadrantMask();
    // Confirms the setup: an arc of less than half a turn with meeting ends would be a case for a
    // flash, not for a full circle.
    ASSERT_TRUE(nearlyFull.IsMoreThanHalfTurn());
    ASSERT_TRUE(AddArcElement(nearlyFull));

    ASSERT_TRUE(Rescale(0.01));
    const REGION* draws = FindKind(Chain(2), kStraight);
    ASSERT_NE(draws, nullptr);
    ASSERT_NE(draws->records, nullptr);
    EXPECT_EQ(static_cast<const STRAIGHT_RECORD*>(draws->records)->segment,
              (END_PTS{{0, 0}, {10, 0}}));
    EXPECT_EQ(draws->records->next, nullptr);
    // The arc REGION on this layer lost its one record and must be gone, not left empty.
    EXPECT_EQ(FindKind(Chain(2), kArc), nullptr);
    const REGION* flashes = FindKind(Chain(2), kFlash);
    ASSERT_NE(flashes, nullptr);
    // The flash replacing the arc keeps the arc's D-code.
    EXPECT_EQ(flashes->dcode, d10);
    EXPECT_EQ(static_cast<const FLASH_RECORD*>(flashes->records)->point, (lPOINT{50, 50}));
    EXPECT_EQ(Board().layerKindCounts[2][kStraight], 1u);
    EXPECT_EQ(Board().layerKindCounts[2][kArc], 0u);
    EXPECT_EQ(Board().layerKindCounts[2][kFlash], 1u);
    const std::vector<lARC> circle = Arcs(FindKind(Chain(4), kArc));
    ASSERT_EQ(circle.size(), 1u);
    EXPECT_EQ(circle[0].mask & kFullCircleMask, kFullCircleMask);
    EXPECT_EQ(circle[0].radius, 10);
}

// The first block repeats its contents 2 * 3 = 6 times and the second 2 * 2 = 4 times, and the
// D-code counters count each copy.
TEST_F(DatabaseRescaleTest, StepRepeatBlocksScaleTheirStepOrGoWhenEmptied) {
    PushBlockLevel({2, 3, 1000, -2000, {}}, 1);
    OpenRegion({kUnselectedBank, 3, 1}, kFlash, d10);
    AddFlashElement({10, 10});
    // Becomes a flash, counted once per copy like the other.
    OpenRegion({kUnselectedBank, 3, 1}, kArc, d10);
    ASSERT_TRUE(AddArcElement(QuarterArc({5000, 5000}, 4)));
    PopBlockLevel();
    PushBlockLevel({2, 2, 50, 50, {}}, 2);
    OpenRegion({kUnselectedBank, 3, 1}, kStraight, d10);
    // At 0.1 this draw's length of 4 rounds to 0. It is the second block's whole content, so the
    // block is removed along with it.
    AddStraightElement({{0, 0}, {4, 0}});
    PopBlockLevel();
    ASSERT_EQ(dcodes().Record(d10).arcCount, 6u);
    ASSERT_EQ(dcodes().Record(d10).straightCount, 4u);

    ASSERT_TRUE(Rescale(0.1));
    const REGION* block = Chain(3);
    ASSERT_NE(block, nullptr);
    // Of the two blocks one remains. Its id of 1, checked below, shows it is the right one.
    EXPECT_EQ(block->next, nullptr);
    const auto& node = static_cast<const SR_NODE&>(*block->contents);
    EXPECT_EQ(node.blockId, 1);
    EXPECT_EQ(node.xStep, 100);
    EXPECT_EQ(node.yStep, -200);
    const REGION* flashes = FindKind(node.chain, kFlash);
    ASSERT_NE(flashes, nullptr);
    // Two flashes, the original and the one made from the arc, in six copies each.
    EXPECT_EQ(dcodes().Record(d10).flashCount, 12u);
    EXPECT_EQ(dcodes().Record(d10).arcCount, 0u);
    EXPECT_EQ(dcodes().Record(d10).straightCount, 0u);
    EXPECT_EQ(FindKind(node.chain, kArc), nullptr);
}

// Builds the font "Stroke" and counts the builds; any other font fails.
class RescaleTextBuilds : public TextBlockServices {
public:
    bool BuildTextBlockGeometry(REGION& block) override {
        // Counted before the font is looked at, so failed builds are included.
        ++builds;
        return static_cast<const TEXT_BLOCK_NODE&>(*block.contents).fontName == "Stroke";
    }
    int builds = 0;
};

TEST_F(DatabaseRescaleTest, TextBlocksScaleTheirFormAndAreRebuiltOrScaledAsBlocks) {
    RescaleTextBuilds builds;
    // The services are registered by pointer to a local object, so the registration is cleared
    // before the test ends.
    SetTextBlockServices(&builds);
    REGION* text = AddTextBlock({kUnselectedBank, 5, 1}, d10, "Stroke", {{{0, 0}, {0, 80}}});
    auto& textNode = static_cast<TEXT_BLOCK_NODE&>(*text->contents);
    textNode.origin = {1000, -1000};
    // Sizes scale but the second value, 30, stays as it is. 505 becomes 50.5 and is rounded up to
    // 51.
    textNode.form = {1000, 30, false, {400, 505}};
    REGION* block = AddTextBlock({kUnselectedBank, 5, 1}, d10, "Block", {{{0, 0}, {0, 80}}});

    ASSERT_TRUE(Rescale(0.1));
    // One attempt for each text block: "Stroke" succeeds, while "Block" fails and has its strokes
    // scaled instead.
    EXPECT_EQ(builds.builds, 2);
    EXPECT_EQ(textNode.origin, (lPOINT{100, -100}));
    EXPECT_EQ(textNode.form, (TEXT_BLOCK_FORM{100, 30, false, {40, 51}}));
    const auto* stroke = static_cast<const STRAIGHT_RECORD*>(block->contents->chain->records);
    // With no rebuilt geometry for this font, the existing stroke is scaled from 80 to 8.
    EXPECT_EQ(stroke->segment, (END_PTS{{0, 0}, {0, 8}}));
    SetTextBlockServices(nullptr);
}

TEST_F(DatabaseRescaleTest, UnscalableDCodeLeavesEveryShapeAndElementAsItWas) {
    const std::uint32_t d11 = dcodes().GetOrAddDCodeIndex(11);
    dcodes().Record(d11).shape.kind = kShapeRound;
    // 900000000 * 2.54 is 2286000000, more than the 2147483647 a signed 32-bit size can hold. D10
    // alone would scale without trouble, but it must stay at 100 because D11 cannot follow.
    dcodes().Record(d11).shape.x = 900000000;
    tools().diameter[1] = 1000;
    OpenRegion({kUnselectedBank, 1, 1}, kFlash, d10);
    AddFlashElement({100, 100});

    EXPECT_FALSE(Rescale(2.54));
    EXPECT_EQ(LastErrorNumber(), kErrCannotScaleDCode);
    // Stops the test if no message was shown, since back() needs at least one entry.
    ASSERT_FALSE(platform.BoxTexts().empty());
    EXPECT_EQ(platform.BoxTexts().back(), "Error 75:\nCan't scale D11");
    EXPECT_EQ(dcodes().Record(d10).shape.x, 100);
    EXPECT_EQ(dcodes().Record(d11).shape.x, 900000000);
    EXPECT_EQ(tools().diameter[1], 1000);
    const REGION* flashes = Chain(1);
    ASSERT_NE(flashes, nullptr);
    // The elements keep their places too, so the board is not left with some parts scaled and
    // others not.
    EXPECT_EQ(static_cast<const FLASH_RECORD*>(flashes->records)->point, (lPOINT{100, 100}));
}

} // namespace

} // namespace kv
