/*
 * Runs the soldermask adjustment on small imported boards and checks the layers, D-codes and
 * messages it produces. The fixture imports copper and mask as visible layers of one side; a test
 * may then change visibility, type or polarity, or add layers, before it calls the adjustment.
 * Results go to new layers above the highest used one, so HighestUsedLayer taken beforehand tells
 * where they appear, or that none were made.
 */
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/undo.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "checks/pads/soldermask_adjustment.hpp"
#include "reporting_fixture.hpp"
#include "unit_gerber.hpp"

#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace kv {

namespace {

// Top copper: a round and a rectangular pad under openings of the top mask,
// and a round pad without one. Sizes in database units; a mil is the grid.
class SoldermaskAdjustmentTest : public ReportingTest {
protected:
    void SetUp() override {
        UseFactorySettingsForImports();
        UNIT_GERBER copper;
        const int round = copper.Aperture('C', 20000);
        const int rect = copper.Aperture('R', 20000, 10000);
        copper.Flash(round, 100000, 100000);
        copper.Flash(rect, 200000, 100000);
        copper.Flash(round, 300000, 100000);
        copperLayer = copper.Import(5, 1);
        UNIT_GERBER mask;
        mask.Flash(mask.Aperture('C', 30000), 100000, 100000);
        mask.Flash(mask.Aperture('R', 30000, 20000), 200000, 100000);
        maskLayer = mask.Import(9, 1);
        ASSERT_TRUE(copperLayer > 0 && maskLayer > 0);
        // Only visible layers are paired, so a hidden copper or mask layer would leave nothing to
        // adjust.
        for (const int layer : {copperLayer, maskLayer}) {
            WritableLayerDesc(layer).cfg.state |= kLayerVisible;
        }
        SetMessageLevel(1);
    }

    // The D-code numbers of the layer's flashes, in layer order.
    static std::vector<std::int32_t> FlashDCodes(int layer) {
        std::vector<std::int32_t> numbers;
        ForEachRegionInBankLayers(kUnselectedBank, SingleLayerSet(layer), [&](REGION* region) {
            for (ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                // The number belongs to the region, so it is added once for each record: two
                // flashes in one region give it twice.
                numbers.push_back(
                    static_cast<std::int32_t>(BoardDCodes().Record(region->dcode).number));
            }
        });
        // Sorted so that the comparison does not depend on the order in which the walk meets the
        // regions.
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }

    Job job;
    CurrentJobScope scope{job};
    int copperLayer = 0;
    int maskLayer = 0;
};

TEST_F(SoldermaskAdjustmentTest, PadsWithAndWithoutOpeningsGetLayersOfTheirOwnInOneStep) {
    const int before = HighestUsedLayer();
    ASSERT_TRUE(AdjustExistingSoldermask());
    const int adjusted = before + 1;
    const int missing = before + 2;
    EXPECT_EQ(Boxes(),
              std::vector<std::string>{FormatString("Soldermask adjusted:\nL#%d -> L#%d + L#%d",
                                                    maskLayer, adjusted, missing)});
    EXPECT_EQ(LayerDesc(adjusted).name, "Adjusted upper soldermask");
    EXPECT_EQ(LayerDesc(missing).name, "Missing upper soldermask");
    EXPECT_EQ(LayerDesc(adjusted).cfg.type, 9);
    EXPECT_EQ(LayerDesc(missing).cfg.bnum, 1);
    EXPECT_EQ(FlashDCodes(adjusted), (std::vector<std::int32_t>{1100, 1101}));
    // Each layer draws from 1100 up; the adjusted layer's stay taken.
    EXPECT_EQ(FlashDCodes(missing), (std::vector<std::int32_t>{1102}));
    // 20000 grows to 21909, 20000 by 10000 by 1279 on each; a mil's grid
    // (1000 units).
    std::vector<std::tuple<int, std::int32_t, std::int32_t>> shapes;
    // Which of the two shapes gets 1100 is left open, so both are collected and sorted before the
    // comparison. The growth adds a fifth to the pad's area: 21909 squared is about 1.2 times
    // 20000 squared, and 21279 by 11279 is about 1.2 times 20000 by 10000. Rounding to 1000 then
    // gives 22000, 21000 and 11000.
    for (const std::int32_t number : {1100, 1101}) {
        const DC_SHAPE& shape = *BoardDCodes().GetDCodeShape(number);
        shapes.emplace_back(shape.kind, shape.x, shape.y);
    }
    std::sort(shapes.begin(), shapes.end());
    EXPECT_EQ(shapes, (std::vector<std::tuple<int, std::int32_t, std::int32_t>>{
                          {kShapeRound, 22000, 0}, {kShapeRect, 21000, 11000}}));
    // The round pad without an opening ends at the same size as the round pad that had one.
    EXPECT_EQ(BoardDCodes().GetDCodeShape(1102)->x, 22000);
    EXPECT_TRUE(IsLayerShown(adjusted) && IsLayerShown(missing) && IsLayerShown(maskLayer));
    EXPECT_FALSE((LayerDesc(copperLayer).cfg.state & kLayerVisible) != 0);

    // A single undo has to take back both layers and all three D-codes.
    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(HighestUsedLayer(), before);
    for (const std::int32_t number : {1100, 1101, 1102}) {
        EXPECT_EQ(BoardDCodes().FindDCode(number), nullptr) << number;
    }
    EXPECT_EQ(LayerDesc(adjusted).name, "");
    // This test does not fill layer 255, so its type serves as that of an unused layer.
    EXPECT_EQ(LayerDesc(missing).cfg.type, LayerDesc(255).cfg.type);
}

// The lower side's copper is negative: the upper side, which could be made,
// is not made either.
TEST_F(SoldermaskAdjustmentTest, AFailingSideLeavesTheBoardAsItWas) {
    UNIT_GERBER lower;
    lower.Flash(lower.Aperture('C', 20000), 100000, 300000);
    const int lowerCopper = lower.Import(6, 2);
    UNIT_GERBER lowerMask;
    lowerMask.Flash(lowerMask.Aperture('C', 30000), 100000, 300000);
    const int lowerMaskLayer = lowerMask.Import(10, 2);
    for (const int layer : {lowerCopper, lowerMaskLayer}) {
        WritableLayerDesc(layer).cfg.state |= kLayerVisible;
    }
    // The lower pair is otherwise complete and visible, so the negative flag alone makes it fail.
    WritableLayerDesc(lowerCopper).cfg.state |= kLayerNegative;
    SetMessageLevel(1);
    const int before = HighestUsedLayer();
    // A copy, not a reference, since it must keep the state from before the call.
    const LYDESC next = LayerDesc(before + 1);
    EXPECT_FALSE(AdjustExistingSoldermask());
    EXPECT_EQ(HighestUsedLayer(), before);
    EXPECT_EQ(LayerDesc(before + 1), next);
    EXPECT_EQ(BoardDCodes().FindDCode(1100), nullptr);
    const std::vector<std::string> boxes = Boxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(
        boxes.back().find("Component layer " + std::to_string(lowerCopper) + " must be positive"),
        std::string::npos)
        << boxes.back();
}

TEST_F(SoldermaskAdjustmentTest, WithoutPairsOrPadsNothingIsMade) {
    WritableLayerDesc(maskLayer).cfg.state &= static_cast<std::uint8_t>(~kLayerVisible);
    EXPECT_FALSE(AdjustExistingSoldermask());
    EXPECT_EQ(Boxes(), std::vector<std::string>{
                           "There is no visible pair of component and soldermask layers"});
    WritableLayerDesc(maskLayer).cfg.state |= kLayerVisible;
    // Type 13 takes the copper with the pads out of the pairing. The new layer of type 5 replaces
    // it, but holds a rectangle and no flashes, so there is a pair without pads.
    WritableLayerDesc(copperLayer).cfg.type = 13;
    UNIT_GERBER plane;
    plane.Rectangle(0, 0, 50000, 50000, false);
    const int planeLayer = plane.Import(5, 1);
    WritableLayerDesc(planeLayer).cfg.state |= kLayerVisible;
    SetMessageLevel(1);
    const int before = HighestUsedLayer();
    // True means that the check went through, not that layers were added.
    EXPECT_TRUE(AdjustExistingSoldermask());
    EXPECT_EQ(Boxes().back(), "Existing soldermask is acceptable.\nNo adjustment needed");
    EXPECT_EQ(HighestUsedLayer(), before);
}

} // namespace

} // namespace kv
