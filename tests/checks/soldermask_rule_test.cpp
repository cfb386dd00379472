#include "board/elements/flash_pads.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/markers.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "checks/rules/soldermask_copper.hpp"
#include "checks/rules/soldermask_rule.hpp"
#include "checks/run/dfm_rule_registry.hpp"
#include "checks/run/dfm_rules.hpp"
#include "checks/run/dfm_run.hpp"
#include "edit/layer_moves.hpp"
#include "reporting_fixture.hpp"
#include "sample_skip.hpp"
#include "unit_gerber.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace kv {

namespace {

// Text, place and second layer of a marker.
using MaskFinding = std::tuple<std::string, std::int32_t, std::int32_t, std::int32_t>;

// One place per case, 3 mm apart along x, each a mask opening (top mask)
// over copper (top copper) unless the case says otherwise.
class SoldermaskRuleTest : public ReportingTest {
protected:
    void SetUp() override {
        UseFactorySettingsForImports();
        step = DbMm(3);
        y = DbMm(2);
        const std::int32_t square = DbMm(0.5);
        const std::int32_t padSquare = DbMm(0.3);
        UNIT_GERBER mask;
        UNIT_GERBER copper;
        const int openingSquare = mask.Aperture('R', square);
        // The reader drops a flash repeated with one D-code.
        const int openingSquareAgain = mask.Aperture('R', square);
        const int openingRound = mask.Aperture('C', square);
        const int openingLarge = mask.Aperture('C', DbMm(1.0));
        const int openingSmall = mask.Aperture('C', DbMm(0.3));
        const int openingNarrow = mask.Aperture('C', DbMm(0.09));
        const int padSq = copper.Aperture('R', padSquare);
        const int padLarge = copper.Aperture('C', DbMm(0.8));
        const int padRound = copper.Aperture('C', DbMm(0.4));
        const int padTight = copper.Aperture('C', square - 2 * DbMm(0.03));
        const int trace = copper.Aperture('C', DbMm(0.1));
        auto at = [&](int place) { return place * step; };
        // 1: two identical openings.
        mask.Flash(openingSquare, at(1), y);
        mask.Flash(openingSquareAgain, at(1), y);
        // 2: a small opening inside a larger one, centred over its pad.
        mask.Flash(openingLarge, at(2), y);
        mask.Flash(openingSmall, at(2), y);
        copper.Flash(padLarge, at(2), y);
        // 3: a narrow opening that also overlaps another one; no copper.
        mask.Flash(openingNarrow, at(3), y);
        mask.Flash(openingSmall, at(3) + DbMm(0.15), y);
        // 4: openings 0.05 mm apart, each over its pad.
        mask.Flash(openingSquare, at(4), y);
        mask.Flash(openingSquare, at(4) + square + DbMm(0.05), y);
        copper.Flash(padSq, at(4), y);
        copper.Flash(padSq, at(4) + square + DbMm(0.05), y);
        // 5: touching openings, each over its pad: the pads lie 0.1 mm from
        // the neighbouring opening's rim, inside that opening.
        mask.Flash(openingSquare, at(5), y);
        mask.Flash(openingSquare, at(5) + square, y);
        copper.Flash(padSq, at(5), y);
        copper.Flash(padSq, at(5) + square, y);
        // 6: the pad one unit off the opening's centre.
        mask.Flash(openingSquare, at(6), y);
        copper.Flash(padSq, at(6) + 1, y);
        // 7: an opening over nothing.
        mask.Flash(openingSquare, at(7), y);
        // 8: a centred round pad 0.03 mm inside its opening.
        mask.Flash(openingRound, at(8), y);
        copper.Flash(padTight, at(8), y);
        // 9: a trace 0.1 mm from an opening over its own pad.
        mask.Flash(openingRound, at(9), y);
        copper.Flash(padRound, at(9), y);
        const std::int32_t traceY = y + square / 2 + DbMm(0.1) + DbMm(0.1) / 2;
        copper.Line(trace, at(9) - DbMm(1), traceY, at(9) + DbMm(1), traceY);
        copperLayer = copper.Import(5);
        maskLayer = mask.Import(9);
        ASSERT_GT(copperLayer, 0);
        ASSERT_GT(maskLayer, 0);
        WritableLayerDesc(copperLayer).cfg.state |= kLayerVisible;
        WritableLayerDesc(maskLayer).cfg.state |= kLayerVisible;
        rules.soldermaskValues[0] = DbMm(0.1);
        rules.soldermaskValues[1] = DbMm(0.075);
        rules.soldermaskValues[2] = DbMm(0.05);
        rules.soldermaskValues[3] = DbMm(0.15);
    }

    MaskFinding At(const char* text, int place, std::int32_t dx, std::int32_t second) const {
        return {text, place * step + dx, y, second};
    }

    std::vector<MaskFinding> Run() {
        SET_OF_SMALL_INTS layers;
        layers.Set(maskLayer, true);
        DFM_RUN run(job, rules, layers);
        RunSoldermaskViolations(run, false);
        std::vector<MaskFinding> found;
        for (const GX_MARKER& marker : job.markers.items) {
            const lPOINT first = MarkerBox(marker).first;
            found.emplace_back(marker.text, first.x, first.y, marker.second);
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    Job job;
    CurrentJobScope scope{job};
    int copperLayer = 0;
    int maskLayer = 0;
    std::int32_t step = 0;
    std::int32_t y = 0;
    DFM_RULES rules;
};

TEST_F(SoldermaskRuleTest, EachCaseGivesItsVerdict) {
    const std::int32_t square = DbMm(0.5);
    const std::int32_t c = copperLayer;
    std::vector<MaskFinding> expected = {
        At("Covered/duplicate soldermask", 1, 0, 0),
        At("Covered/duplicate soldermask", 2, 0, 0),
        At("Width violation", 3, 0, 0),
        At("Overlapping soldermask", 3, DbMm(0.15), 0),
        At("Min web", 4, square / 2, 0),
        At("Mask and copper centers do not match", 6, 0, c),
        At("Missing copper pad", 7, 0, c),
        At("Inner pad to mask", 8, square / 2, c),
        At("Outer copper to mask", 9, 0, c),
    };
    std::vector<MaskFinding> found = Run();
    ASSERT_EQ(found.size(), expected.size()) << [&] {
        std::string list;
        for (const auto& [text, px, py, second] : found) {
            list += text + " at " + std::to_string(px / step) + "+" + std::to_string(px % step) +
                    ", " + std::to_string(py) + " L" + std::to_string(second) + "\n";
        }
        return list;
    }();
    // The segments start somewhere on a rim: compare their texts, layers and
    // places near enough to name the case.
    std::sort(expected.begin(), expected.end());
    for (std::size_t i = 0; i < found.size(); ++i) {
        const auto& [text, px, py, second] = found[i];
        const auto& [wantText, wantX, wantY, wantSecond] = expected[i];
        EXPECT_EQ(text, wantText);
        EXPECT_EQ(second, wantSecond) << text;
        EXPECT_LE(std::abs(px - wantX), square) << text;
        EXPECT_LE(std::abs(py - wantY), square) << text;
    }
}

TEST_F(SoldermaskRuleTest, MeasuresSwitchedOffByZeroAreSkipped) {
    rules.soldermaskValues[2] = 0;
    rules.soldermaskValues[3] = 0;
    for (const auto& [text, px, py, second] : Run()) {
        EXPECT_NE(text, "Inner pad to mask");
        EXPECT_NE(text, "Outer copper to mask");
    }
}

TEST_F(SoldermaskRuleTest, ASwitchedOffCopperLayerLeavesOnlyTheMaskFindings) {
    WritableLayerDesc(copperLayer).cfg.state &= static_cast<std::uint8_t>(~kLayerVisible);
    SOLDERMASK_CHECK_RESULT result;
    result.minOpening = static_cast<std::uint32_t>(DbMm(0.1));
    FindSoldermaskCopperViolations(result, maskLayer);
    EXPECT_EQ(result.copperLayer, -1);
    EXPECT_EQ(result.messages, std::vector<std::string>{"No matching copper layer for layer " +
                                                        std::to_string(maskLayer)});
    EXPECT_EQ(result.covered.size(), 2u);
    EXPECT_TRUE(result.missingPad.empty());
}

TEST_F(SoldermaskRuleTest, AMaskLayerWithoutPadsSaysSo) {
    SOLDERMASK_CHECK_RESULT result;
    FindSoldermaskCopperViolations(result, copperLayer + 40);
    EXPECT_EQ(result.messages.size(), 1u);
    EXPECT_TRUE(result.messages[0].starts_with("There are no pads in the soldermask layer"));
}

// kicad-older's front mask over its front copper: every mask flash sits on
// a copper flash centre, so only a move of the mask makes them off centre,
// each opening that no mask finding took.
TEST(SoldermaskSampleTest, MovingTheMaskOneUnitPutsEveryUnreportedOpeningOffCentre) {
    KV_SKIP_WITHOUT_SAMPLES();
    Job job;
    const CurrentJobScope scope(job);
    const int copper = ImportSampleGerber("kicad-older/chibi_2024-F.Cu.gbr");
    const int mask = ImportSampleGerber("kicad-older/chibi_2024-F.Mask.gbr");
    ASSERT_TRUE(copper > 0 && mask > 0);
    WritableLayerDesc(copper).cfg.type = 5;
    WritableLayerDesc(mask).cfg.type = 9;
    for (const int layer : {copper, mask}) {
        WritableLayerDesc(layer).cfg.state |= kLayerVisible;
    }
    const auto check = [&] {
        SOLDERMASK_CHECK_RESULT result;
        result.minOpening = static_cast<std::uint32_t>(DbMm(0.05));
        FindSoldermaskCopperViolations(result, mask);
        EXPECT_TRUE(result.messages.empty());
        EXPECT_TRUE(result.missingPad.empty());
        return result;
    };
    const SOLDERMASK_CHECK_RESULT centred = check();
    EXPECT_TRUE(centred.offCentre.empty());
    ASSERT_TRUE(centred.covered.empty()) << "the count below needs no dropped openings";
    CListE<SIMPLE_PAD> openings;
    CollectFlashPads(mask, openings);
    const std::size_t unreported = static_cast<std::size_t>(openings.count) -
                                   centred.overlapping.size() - centred.narrow.size();
    ASSERT_GT(unreported, 0u);

    ASSERT_TRUE(MoveLayersBy({1, 0}, SingleLayerSet(mask)));
    const SOLDERMASK_CHECK_RESULT moved = check();
    EXPECT_EQ(moved.offCentre.size(), unreported);
    EXPECT_EQ(moved.overlapping.size(), centred.overlapping.size());
}

} // namespace

} // namespace kv
