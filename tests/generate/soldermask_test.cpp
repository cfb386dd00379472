/*
 * Checks how soldermask pads are made from a padmaster layer: the aperture's shape is swollen, a
 * D-code of that shape is found or defined, and a pad with it is placed on the mask layer. The
 * swelling is first tried alone on single shapes. The board tests then start from the same four
 * pads on layer 1, alter the run's settings, and compare the returned counts, the message boxes or
 * the mask layer's sorted flashes; some go on to undo the run. The last one uses a real board,
 * whose own mask layer gives the expected pads.
 */
#include "../board/board_fixture.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/thermal_shapes.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "generate/mask/soldermask_run.hpp"
#include "recording_view.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"
#include "unit_gerber.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace kv {

namespace {

// A flash reduced to what the tests compare. The order is by x, then y, then D-code, which fixes
// the indices the tests use no matter how regions and records are chained.
struct PAD {
    lPOINT at;
    std::int32_t dcode;
    friend bool operator<(const PAD& a, const PAD& b) {
        return std::tie(a.at.x, a.at.y, a.dcode) < std::tie(b.at.x, b.at.y, b.dcode);
    }
};

// The flashes of the layer's unselected entry with their D-code numbers.
std::vector<PAD> Pads(int layer) {
    std::vector<PAD> pads;
    for (const SUBLAYER* s = BankLayerEntry(kUnselectedBank, layer).first; s != nullptr;
         s = s->next) {
        for (const REGION* r = s->chain; r != nullptr; r = r->next) {
            // A region of another kind starts the loop at null and gives nothing; this test also
            // makes the cast to FLASH_RECORD below valid.
            for (const ELEMENT_RECORD* e = r->kind == kFlash ? r->records : nullptr; e != nullptr;
                 e = e->next) {
                pads.push_back({static_cast<const FLASH_RECORD*>(e)->point,
                                static_cast<std::int32_t>(BoardDCodes().Record(r->dcode).number)});
            }
        }
    }
    std::sort(pads.begin(), pads.end());
    return pads;
}

// Takes the shape by value, so a caller's shape stays as it was and can be swollen again by
// another method.
DC_SHAPE Swollen(const SOLDERMASK_PARAMS& params, DC_SHAPE shape) {
    EXPECT_TRUE(params.Swell(shape));
    return shape;
}

SOLDERMASK_PARAMS ByPercentage(double percentage, MaskSwellMethod method) {
    SOLDERMASK_PARAMS params;
    params.byFixedAmount = false;
    params.percentage = percentage;
    params.method = method;
    return params;
}

// Pads of D10 (round 1000), D11 (square 2000) and D12 (rectangle 3000 x
// 1000) on layer 1.
class SoldermaskTest : public BoardTest {
protected:
    SoldermaskTest() {
        dcodes().SetDCodeShape(10, MakeShape(kShapeRound, 1000, 0));
        dcodes().SetDCodeShape(11, MakeShape(kShapeSquare, 2000, 0));
        dcodes().SetDCodeShape(12, MakeShape(kShapeRect, 3000, 1000));
        Flash(10, {0, 0});
        Flash(10, {5000, 0});
        Flash(11, {0, 5000});
        Flash(12, {5000, 5000});
        run.padmasterLayer = 1;
        run.soldermaskLayer = 2;
        run.params.fixedAmount = 100;
        // D11 is already in use, so numbering new D-codes has to skip ahead.
        run.firstNewDCode = 11;
    }

    void Flash(std::int32_t number, lPOINT at) {
        OpenRegion({kUnselectedBank, 1, 1}, kFlash, dcodes().GetDCodeIndex(number));
        ASSERT_TRUE(AddFlashElement(at));
    }

    std::string LastBox() const {
        const std::vector<std::string> boxes = platform.BoxTexts();
        return boxes.empty() ? std::string() : boxes.back();
    }

    SOLDERMASK_RUN run;
};

} // namespace

TEST(SoldermaskSwellTest, PercentageMethodsGrowAsTheirNamesSay) {
    kv::platform::RecordingPlatform platform;
    JobScope scope;
    struct CASE {
        double percentage;
        MaskSwellMethod method;
        std::int32_t x;
        std::int32_t y;
    };
    // The side is 10, the area 100. By area, 400 % is an area of 400, side 20, and 50 % is an area
    // of 50, whose root 7.07 becomes 7. The dimension methods take the percentage as the new size,
    // so 100 % changes nothing and ScaleXY at 200 % gives 20.
    const CASE cases[] = {
        {400, MaskSwellMethod::GrowAreaEvenly, 20, 20},
        {50, MaskSwellMethod::GrowAreaEvenly, 7, 7},
        {100, MaskSwellMethod::GrowByMaxDimension, 10, 10},
        {100, MaskSwellMethod::GrowIndependently, 10, 10},
        {200, MaskSwellMethod::ScaleXY, 20, 20},
        {400, MaskSwellMethod::ScaleArea, 20, 20},
    };
    for (const CASE& c : cases) {
        const DC_SHAPE shape =
            Swollen(ByPercentage(c.percentage, c.method), MakeShape(kShapeSquare, 10, 0));
        EXPECT_EQ(shape.x, c.x) << c.percentage << " % by method " << static_cast<int>(c.method);
    }
    // Each side by its own share; by the larger side the same amount on both.
    const DC_SHAPE rect = MakeShape(kShapeRect, 100, 50);
    // 50 grown by its own 20 % is 60; 20 % of the larger side is 20, and 50 + 20 is 70.
    EXPECT_EQ(Swollen(ByPercentage(120, MaskSwellMethod::GrowIndependently), rect).y, 60);
    EXPECT_EQ(Swollen(ByPercentage(120, MaskSwellMethod::GrowByMaxDimension), rect).y, 70);
    SOLDERMASK_PARAMS fixed;
    // The amount is added once to the whole dimension, not once at either end: 100 - 20 = 80.
    fixed.fixedAmount = -20;
    EXPECT_EQ(Swollen(fixed, rect).x, 80);
    // A shrink past nothing fails and keeps the shape.
    DC_SHAPE small = MakeShape(kShapeRound, 10, 0);
    fixed.fixedAmount = -20;
    EXPECT_FALSE(fixed.Swell(small));
    EXPECT_EQ(small.x, 10);
}

TEST_F(SoldermaskTest, NewDCodesAreNumberedFromTheFirstSkippingUsedOnes) {
    const SOLDERMASK_RESULT result = RunGenerateSoldermask(run);
    // Four pads but three shapes: the two D10 pads share one new D-code.
    EXPECT_EQ(result.created, 4);
    EXPECT_EQ(result.dcodesDefined, 3);
    EXPECT_EQ(LastBox(), "Pads/traces created = 4\nD Codes changed = 3");
    // Sorted by place: the rounds at (0, 0) and (5000, 0), the square, the
    // rectangle; D11 and D12 are in use, so the new ones are 13 to 15.
    const std::vector<PAD> mask = Pads(2);
    ASSERT_EQ(mask.size(), 4u);
    // Pads orders by x before y, so index 1 is the square at (0, 5000), 2 the second round at
    // (5000, 0) and 3 the rectangle.
    EXPECT_EQ(mask[0].dcode, mask[2].dcode);
    const std::set<std::int32_t> numbers{mask[0].dcode, mask[1].dcode, mask[3].dcode};
    EXPECT_EQ(numbers, (std::set<std::int32_t>{13, 14, 15}));
    const DC_SHAPE& round = dcodes().FindDCode(mask[0].dcode)->shape;
    const DC_SHAPE& square = dcodes().FindDCode(mask[1].dcode)->shape;
    const DC_SHAPE& rect = dcodes().FindDCode(mask[3].dcode)->shape;
    EXPECT_EQ(std::make_tuple(round.kind, round.x), std::make_tuple(kShapeRound, 1100));
    EXPECT_EQ(std::make_tuple(square.kind, square.x), std::make_tuple(kShapeSquare, 2100));
    EXPECT_EQ(std::make_tuple(rect.x, rect.y), std::make_tuple(3100, 1100));
    // The new layer is named and typed after the padmaster's.
    EXPECT_EQ(LayerDesc(2).cfg.type, 9);
    EXPECT_EQ(Pads(1).size(), 4u);
    // One undo step takes it all back.
    ASSERT_TRUE(UndoLastStep());
    EXPECT_TRUE(Pads(2).empty());
    EXPECT_EQ(Pads(1).size(), 4u);
}

TEST_F(SoldermaskTest, ExistingDCodesAreTakenWithinTheTolerance) {
    // The ~ widens to int, hence the cast back. Without this option a swollen shape has to match a
    // D-code already in the table.
    run.options &= static_cast<std::uint8_t>(~kMaskCreateNewDCodes);
    run.params.byFixedAmount = false;
    // Growing to 100 % leaves the shapes as they are, so each pad finds its own D-code again; the
    // list follows Pads' order by place.
    run.params.percentage = 100;
    run.params.method = MaskSwellMethod::GrowByMaxDimension;
    const SOLDERMASK_RESULT result = RunGenerateSoldermask(run);
    EXPECT_EQ(result.created, 4);
    EXPECT_EQ(result.dcodesDefined, 0);
    std::vector<std::int32_t> numbers;
    for (const PAD& pad : Pads(2)) {
        numbers.push_back(pad.dcode);
    }
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{10, 11, 10, 12}));
}

// Yes goes on without the pads that found no D-code and commits the rest; no
// commits nothing, shows no summary and leaves one closed step.
TEST_F(SoldermaskTest, AnApertureWithoutDCodeIsLeftOutOnYesAndEndsTheRunOnNo) {
    // This is D10 swollen by 100. The square at 2100 and the rectangle at 3100 x 1100 have no
    // counterpart, so D11 and D12 fail and two of the four pads remain.
    dcodes().SetDCodeShape(20, MakeShape(kShapeRound, 1100, 0));
    run.options &= static_cast<std::uint8_t>(~kMaskCreateNewDCodes);
    run.params.tolerance = 10;
    for (const bool goOn : {true, false}) {
        SCOPED_TRACE(goOn);
        using kv::platform::BoxAnswer;
        const BoxAnswer answer = goOn ? BoxAnswer::Yes : BoxAnswer::No;
        // Each error box takes an Ok; the warnings scope asks once.
        platform.boxes.answers = {BoxAnswer::Ok, answer, BoxAnswer::Ok, BoxAnswer::Ok};
        const std::size_t boxesBefore = platform.BoxTexts().size();
        const SOLDERMASK_RESULT result = RunGenerateSoldermask(run);
        const std::vector<std::string> boxes = platform.BoxTexts();
        const std::vector<std::string> shown(boxes.begin() + static_cast<long>(boxesBefore),
                                             boxes.end());
        ASSERT_GE(shown.size(), 2u);
        EXPECT_NE(shown[0].find("Cannot generate shape"), std::string::npos) << shown[0];
        EXPECT_NE(shown[1].find("Can't swell D Code 1"), std::string::npos) << shown[1];
        if (goOn) {
            EXPECT_EQ(result.created, 2);
            EXPECT_EQ(shown.back(), "Pads/traces created = 2\nD Codes changed = 0\n"
                                    "D Codes left out: D11, D12");
            EXPECT_EQ(Pads(2).size(), 2u);
            // Undone so that the No pass starts with an empty mask layer and its HasUndo check
            // sees no step of this pass.
            ASSERT_TRUE(UndoLastStep());
        } else {
            EXPECT_EQ(result.created, -1);
            EXPECT_EQ(shown.size(), 2u);
            EXPECT_FALSE(HasUndo());
        }
        EXPECT_TRUE(Pads(2).empty());
        EXPECT_EQ(Board().banks[kNewUnselectedBank].highestUsedLayer, 0);
    }
}

TEST_F(SoldermaskTest, AnUndefinedApertureEndsTheRunAtOnce) {
    // An empty DC_SHAPE counts as undefined. The four good pads are not made either, and the run
    // returns -1 as it does after a No.
    dcodes().SetDCodeShape(30, DC_SHAPE{});
    Flash(30, {9000, 9000});
    const SOLDERMASK_RESULT result = RunGenerateSoldermask(run);
    EXPECT_EQ(result.created, -1);
    EXPECT_NE(LastBox().find("The shape of D30 is undefined"), std::string::npos) << LastBox();
    EXPECT_TRUE(Pads(2).empty());
}

// An NC-tool aperture's pad becomes a round mask pad of the tool's size,
// swollen.
TEST_F(SoldermaskTest, AToolApertureBecomesARoundPad) {
    ClearBank(kUnselectedBank, false);
    dcodes().SetDCodeShape(14, MakeShape(kShapeTool, 1000, 0));
    Flash(14, {0, 0});
    EXPECT_EQ(RunGenerateSoldermask(run).created, 1);
    const std::vector<PAD> mask = Pads(2);
    ASSERT_EQ(mask.size(), 1u);
    const DC_SHAPE& shape = dcodes().FindDCode(mask[0].dcode)->shape;
    EXPECT_EQ(std::make_tuple(shape.kind, shape.x), std::make_tuple(kShapeRound, 1100));
}

// Only the pads inside the reference frame, when asked.
TEST_F(SoldermaskTest, TheReferenceFrameKeepsThePadsInsideIt) {
    polyfill::RecordingView view;
    // The frame spans y from -1000 to 1000, which holds the two round pads; the square and the
    // rectangle lie at y = 5000.
    view.frame = {-1000, -1000, 6000, 1000};
    SetBoardViewServices(&view);
    run.options |= kMaskInsideFrame;
    EXPECT_EQ(RunGenerateSoldermask(run).created, 2);
    // The view is a local, so the pointer to it is taken back before it goes out of scope.
    SetBoardViewServices(nullptr);
}

TEST_F(SoldermaskTest, OnThePadmasterLayerTheMaskPadsGoBesideThePads) {
    WritableLayerDesc(1).cfg.type = 1;
    run.soldermaskLayer = 1;
    // Source and target are one layer here, so clearing it would remove the pads to copy; they
    // stay in spite of the option. The 8 flashes are the four pads and their four mask pads.
    run.options |= kMaskClearFirst;
    EXPECT_EQ(RunGenerateSoldermask(run).created, 4);
    EXPECT_EQ(Pads(1).size(), 8u);
    EXPECT_EQ(LayerDesc(1).cfg.type, 1);
}

// A thermal pad and a draw beside the four pads: each is copied only with its
// option; the current-D-code option keeps D10's pads alone.
TEST_F(SoldermaskTest, TheOptionsChooseWhatIsCopied) {
    DC_SHAPE thermal;
    MakeThermalShape(thermal, ThermalParamsDefault(100000, 70000));
    ASSERT_EQ(thermal.kind, kShapeThermal);
    dcodes().SetDCodeShape(13, thermal);
    Flash(13, {9000, 9000});
    OpenRegion({kUnselectedBank, 1, 1}, kStraight, dcodes().GetDCodeIndex(10));
    ASSERT_TRUE(AddStraightElement({{0, 9000}, {4000, 9000}}));
    struct CASE {
        std::uint8_t options;
        int created;
    };
    // Counts start from the four flashes: the thermal adds one, the draw one, both two. With
    // kMaskCurrentDCodeOnly the two D10 flashes and the D10 draw are left, 3. Clearing first keeps
    // the runs' pads from piling up on layer 2.
    const std::uint8_t base = kMaskClearFirst | kMaskCreateNewDCodes;
    for (const CASE c :
         {CASE{base, 4}, CASE{base | kMaskHeatReliefs, 5}, CASE{base | kMaskTraces, 5},
          CASE{base | kMaskHeatReliefs | kMaskTraces, 6},
          CASE{base | kMaskTraces | kMaskCurrentDCodeOnly, 3}}) {
        SCOPED_TRACE(static_cast<int>(c.options));
        run.options = c.options;
        run.currentDCode = 10;
        EXPECT_EQ(RunGenerateSoldermask(run).created, c.created);
    }
}

// chibi's F.Cu swollen by 0.4 mm gives F.Mask's openings: each of its flashes
// has a generated pad of its size at its place; the others are on the vias,
// which the mask leaves covered.
TEST_F(SoldermaskTest, ChibiFrontCopperGivesTheFrontMask) {
    KV_SKIP_WITHOUT_SAMPLES();
    const int copper = ImportSampleGerber("kicad-older/chibi_2024-F.Cu.gbr");
    ASSERT_NE(copper, 0);
    const int mask = ImportSampleGerber("kicad-older/chibi_2024-F.Mask.gbr");
    ASSERT_NE(mask, 0);
    run.padmasterLayer = static_cast<std::uint32_t>(copper);
    run.soldermaskLayer = static_cast<std::uint32_t>(mask + 1);
    run.params.fixedAmount = DbMm(0.4);
    run.firstNewDCode = 500;
    const SOLDERMASK_RESULT result = RunGenerateSoldermask(run);
    const std::vector<PAD> generated = Pads(mask + 1);
    EXPECT_EQ(result.created, static_cast<int>(generated.size()));
    const std::vector<PAD> wanted = Pads(mask);
    EXPECT_EQ(wanted.size(), 337u);
    // A multimap, because several pads may share one centre and a map would keep just the first.
    std::multimap<std::pair<std::int32_t, std::int32_t>, std::int32_t> byPlace;
    for (const PAD& pad : generated) {
        byPlace.emplace(std::make_pair(pad.at.x, pad.at.y), pad.dcode);
    }
    constexpr std::int32_t kMicron = 1000;
    int matched = 0;
    for (const PAD& pad : wanted) {
        const DC_SHAPE& want = dcodes().FindDCode(pad.dcode)->shape;
        const auto [first, last] = byPlace.equal_range({pad.at.x, pad.at.y});
        // The place must match exactly; only the dimensions may differ, by up to 1000 units each.
        // No pad at the place is an empty range and so not found.
        const bool found = std::any_of(first, last, [&](const auto& entry) {
            const DC_SHAPE& got = dcodes().FindDCode(entry.second)->shape;
            return got.kind == want.kind && std::abs(got.x - want.x) <= kMicron &&
                   std::abs(got.y - want.y) <= kMicron;
        });
        matched += found ? 1 : 0;
        EXPECT_TRUE(found) << "D" << pad.dcode << " at " << pad.at.x << ", " << pad.at.y;
    }
    EXPECT_EQ(matched, 337);
    // One mask pad for each copper pad, the vias' among them.
    const std::vector<PAD> pads = Pads(copper);
    EXPECT_EQ(generated.size(), pads.size());
    // byPlace holds the generated pads, so this counts the copper flashes of D41 and D42 that got
    // a mask pad at their centre.
    const auto vias = std::count_if(pads.begin(), pads.end(), [&](const PAD& pad) {
        return (pad.dcode == 41 || pad.dcode == 42) && byPlace.count({pad.at.x, pad.at.y}) != 0;
    });
    EXPECT_EQ(vias, 214);
}

} // namespace kv
