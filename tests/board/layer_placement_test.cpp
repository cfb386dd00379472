/*
 * Tests how the import placement, a shared transformation, is applied to the elements of one
 * layer. Each test draws a few elements, sets the placement and transforms the layer through one
 * helper, then checks the elements, the number removed and the counts per kind. Elements that
 * shrink to nothing or leave the coordinate range are deleted together with regions and sub-layers
 * they leave empty. A placement that cannot be used is refused as a whole, before any element
 * changes.
 */
#include "action_board.hpp"
#include "board/edit/layer_placement.hpp"
#include "board/store/text_block_services.hpp"
#include "geometry/placement/import_placement.hpp"
#include "geometry/primitives/point_transforms.hpp"
#include "routing_path_maker.hpp"

#include <limits>
#include <string>
#include <vector>

namespace kv {

namespace {

LAYER_ENTRY& PlacedEntry(int layer) {
    return Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)];
}

// Every test leaves the import placement as it found it: the identity.
class LayerPlacementTest : public ActionBoardTest {
protected:
    // The placement is global and would otherwise be applied in whatever test runs next.
    ~LayerPlacementTest() override { IMPORT_PLACEMENT = {}; }

    // Sets the global placement and applies it to the layer. The transform in use must be the
    // identity again afterwards, also when the placement was refused.
    LAYER_PLACEMENT_RESULT Place(const TWO_D_TRANSFORMATION& t, int layer) {
        IMPORT_PLACEMENT = t;
        const LAYER_PLACEMENT_RESULT result = TransformLayerTreeByPlacement(PlacedEntry(layer));
        EXPECT_TRUE(IsCurrentTransformIdentity());
        return result;
    }
};

TEST_F(LayerPlacementTest, CollapsedDrawGoesWithItsEmptyRegionAndSublayer) {
    OpenRegion({kUnselectedBank, 10, 1}, kStraight, d11);
    AddStraightElement({{0, 0}, {1000, 0}});
    AddStraightElement({{0, 0}, {1000000, 0}});
    OpenRegion({kUnselectedBank, 10, 2}, kStraight, d10);
    AddStraightElement({{0, 0}, {0, 1000}});
    ASSERT_EQ(PlacedEntry(10).count, 2u);

    // At a scale of 1/10000 a length of 1000 becomes 0.1 and rounds to 0, so two of the three
    // draws collapse. The long one becomes 100. Sub-layer 2 held nothing else and disappears,
    // which takes the count from 2 to 1.
    const LAYER_PLACEMENT_RESULT result = Place(TWO_D_TRANSFORMATION::Scaling(1e-4, 1e-4), 10);
    EXPECT_FALSE(result.refused);
    EXPECT_EQ(result.removed, 2);
    ASSERT_EQ(PlacedEntry(10).count, 1u);
    const REGION* kept = PlacedEntry(10).first->chain;
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->next, nullptr);
    EXPECT_EQ(static_cast<const STRAIGHT_RECORD*>(kept->records)->segment,
              (END_PTS{{0, 0}, {100, 0}}));
    EXPECT_EQ(kept->records->next, nullptr);
    // The box is worked out anew from the placed segment. It has no height, so the width of the
    // aperture is not part of it.
    EXPECT_EQ(kept->box, (lRECT{0, 0, 100, 0}));
    EXPECT_EQ(Board().layerKindCounts[10][kStraight], 1u);
}

TEST_F(LayerPlacementTest, ElementsLeavingTheRangeAreRemoved) {
    OpenRegion({kUnselectedBank, 11, 1}, kFlash, d10);
    AddFlashElement({200000, 0});
    AddFlashElement({10, 10});
    OpenRegion({kUnselectedBank, 11, 1}, kRegionKind, 10000);
    AddRegionElement(NewSquareGroup({1000000, 0}, 10));
    AddRegionElement(NewSquareGroup({0, 0}, 10));
    OpenRegion({kUnselectedBank, 11, 1}, kArc, d11);
    AddArcElement(lARC::SetCircle({300000, 0}, 100));
    OpenRegion({kUnselectedBank, 11, 1}, kRoutingPath, 0);
    AddRecordToCurrentRegion(NewPathRecord({{0, 0}, {500000, 0}}, 1));

    // The flash lands at 2,000,000,000, which would still fit a signed 32-bit number, so the
    // accepted range is narrower than that. The square goes to 10 billion and the arc centre to 3
    // billion. The path starts at the origin, but one point outside is enough to remove it.
    const LAYER_PLACEMENT_RESULT result = Place(TWO_D_TRANSFORMATION::Scaling(1e4, 1e4), 11);
    EXPECT_EQ(result.removed, 4);
    EXPECT_EQ(Board().layerKindCounts[11][kFlash], 1u);
    EXPECT_EQ(Board().layerKindCounts[11][kRegionKind], 1u);
    EXPECT_EQ(Board().layerKindCounts[11][kArc], 0u);
    EXPECT_EQ(Board().layerKindCounts[11][kRoutingPath], 0u);
    // Regions emptied by the removal are gone from the chain too, so the arc and path kinds must
    // not turn up here.
    for (const REGION* r = PlacedEntry(11).first->chain; r != nullptr; r = r->next) {
        EXPECT_TRUE(r->kind == kFlash || r->kind == kRegionKind) << int{r->kind};
        if (r->kind == kFlash) {
            EXPECT_EQ(static_cast<const FLASH_RECORD*>(r->records)->point,
                      (lPOINT{100000, 100000}));
        }
    }
}

TEST_F(LayerPlacementTest, SingularOrNaNPlacementIsRefused) {
    OpenRegion({kUnselectedBank, 12, 1}, kFlash, d10);
    AddFlashElement({10, 20});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A scale of 0 cannot be inverted, and a NaN gives no usable coordinates. The same flash
    // serves both rounds, as a refusal leaves it at (10, 20).
    for (const TWO_D_TRANSFORMATION& t :
         {TWO_D_TRANSFORMATION::Scaling(0, 0), TWO_D_TRANSFORMATION{nan, 0, 0, 0, 1, 0, 1}}) {
        const LAYER_PLACEMENT_RESULT result = Place(t, 12);
        EXPECT_TRUE(result.refused);
        EXPECT_EQ(result.removed, 0);
        EXPECT_EQ(static_cast<const FLASH_RECORD*>(PlacedEntry(12).first->chain->records)->point,
                  (lPOINT{10, 20}));
    }
}

TEST_F(LayerPlacementTest, MirroredArcStaysClockwise) {
    OpenRegion({kUnselectedBank, 13, 1}, kArc, d11);
    // Start and end are relative to the centre, so this quarter runs clockwise from the right of
    // the centre to below it.
    lARC quarter{{100, 0}, {0, -100}, {1000, 1000}, 100, 0};
    quarter.ComputeQuadrantMask();
    AddArcElement(quarter);
    EXPECT_EQ(Place(TWO_D_TRANSFORMATION::Mirror(true), 13).removed, 0);
    const lARC& arc = static_cast<const ARC_RECORD*>(PlacedEntry(13).first->chain->records)->arc;
    EXPECT_EQ(arc.centre, (lPOINT{-1000, 1000}));
    // Mirroring alone would give a run from (-100, 0) to (0, -100), which is counter-clockwise.
    // Start and end are therefore exchanged, and the arc covers the same quarter clockwise.
    EXPECT_EQ(arc.start, (lPOINT{0, -100}));
    EXPECT_EQ(arc.end, (lPOINT{-100, 0}));
}

// Builds the font "Stroke" and records the builds; any other font fails.
class RecordingTextBlocks : public TextBlockServices {
public:
    bool BuildTextBlockGeometry(REGION& block) override {
        const auto& node = static_cast<const TEXT_BLOCK_NODE&>(*block.contents);
        if (node.fontName != "Stroke") {
            return false;
        }
        // The origin is noted at the time of the build, which shows whether it had already been
        // placed by then.
        calls.push_back("build " + std::to_string(node.origin.x) + " " +
                        std::to_string(node.origin.y));
        return true;
    }
    std::vector<std::string> calls;
};

TEST_F(LayerPlacementTest, TextBlocksFollowTheirFormOrAreBlocks) {
    RecordingTextBlocks textBlocks;
    SetTextBlockServices(&textBlocks);
    REGION* text = AddTextBlock({kUnselectedBank, 14, 1}, d11, "Stroke", {{{0, 0}, {0, 8}}});
    auto& form = static_cast<TEXT_BLOCK_NODE&>(*text->contents);
    form.origin = {10, 0};
    form.form = {100, 30, false, {40, 50}};
    REGION* block = AddTextBlock({kUnselectedBank, 14, 1}, d11, "Block", {{{0, 0}, {0, 8}}});

    // A quarter turn takes the origin (10, 0) to (0, 10) and doubling makes it (0, 20), the point
    // recorded by the build. In the form, the lengths double and the angle goes from 30 to 120.
    Place(TWO_D_TRANSFORMATION::Rotation(90).Then(TWO_D_TRANSFORMATION::Scaling(2, 2)), 14);
    EXPECT_EQ(textBlocks.calls, (std::vector<std::string>{"build 0 20"}));
    EXPECT_EQ(form.form, (TEXT_BLOCK_FORM{200, 120, false, {80, 100}}));
    // The build fails for this font, so the strokes themselves are transformed: (0, 8) turns to
    // (-8, 0) and doubles to (-16, 0).
    const auto* stroke = static_cast<const STRAIGHT_RECORD*>(block->contents->chain->records);
    EXPECT_EQ(stroke->segment, (END_PTS{{0, 0}, {-16, 0}}));
    SetTextBlockServices(nullptr);
}

} // namespace

} // namespace kv
