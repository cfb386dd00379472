/*
 * Runs stencil models on selected pads and checks the resulting polygons, the returned counts, the
 * messages and the undo steps. A model is run once with RunStencilModel, which also fills in what
 * it learns from the selection, and the same object is then given to ApplyStencilModelChecked for
 * further matching pads. Homebase models work on pairs, windows models on single pads, and their
 * return values count different things. Snapshots of the board taken before a run show that undo,
 * refusals and runs without a match leave it as it was. The last case checks which selections
 * qualify as a pair at all.
 */
#include "../board/command_board.hpp"
#include "board/edit/work_banks.hpp"
#include "board/store/board_database.hpp"
#include "foundation/numbers/units.hpp"
#include "generate/stencil/pair_candidate.hpp"
#include "generate/ui/stencil_run.hpp"
#include "stencil_fixture.hpp"
#include "units_fixture.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace kv {
namespace {

// Metric units of 10 nm.
class StencilRunTest : public CommandBoardTest {
protected:
    StencilRunTest() {
        SetDisplayUnits(kUnitsMm);
        dcodes().SetDCodeShape(20, MakeShape(kShapeRect, mm(1), mm(0.6)));
        pad = dcodes().GetDCodeIndex(20);
    }
    // Display units are shared by the process, so they are set back for the cases that follow.
    ~StencilRunTest() override { SetDisplayUnits(kUnitsInch); }

    static std::int32_t mm(double v) { return RoundToInt(v * UnitsToDatabaseFactor(kUnitsMm)); }

    // A pad pair 2 mm apart, selected, at the point.
    void SelectedPair(lPOINT at) const {
        Pad({kSelectedBank, 1, 1}, at, pad);
        Pad({kSelectedBank, 1, 1}, at + lPOINT{mm(2), 0}, pad);
    }

    // The nose is the first of the five dimension texts, and the last three stay blank for this
    // kind. Pads are not described here; the run takes them from the selection.
    static STENCIL_MODEL Homebase(const std::string& nose) {
        STENCIL_MODEL model(kStencilHomebase);
        model.dimensions = {nose, "0.6mm", "", "", ""};
        return model;
    }

    std::uint32_t pad = 0;
};

TEST_F(StencilRunTest, APairBecomesTwoOpeningsInOneUndoStep) {
    SelectedPair({mm(10), mm(5)});
    const std::vector<std::string> before = Snapshot();
    STENCIL_MODEL model = Homebase("0.2mm");
    // A converted pair counts as 1 although it yields two polygons.
    EXPECT_EQ(RunStencilModel(model, {dcodes(), tools()}), 1);
    EXPECT_EQ(platform.StatusText(), "One component converted");
    const std::vector<lRECT> boxes = PolygonBoxes(1);
    ASSERT_EQ(boxes.size(), 2U);
    // A 1 x 0.6 mm pad at (10, 5) spans 9.5 to 10.5 and 4.7 to 5.3. The opening's box equals the
    // pad's because nothing is reduced or expanded in this result.
    EXPECT_EQ(boxes[0], (lRECT{mm(9.5), mm(4.7), mm(10.5), mm(5.3)}));
    EXPECT_EQ(boxes[1], (lRECT{mm(11.5), mm(4.7), mm(12.5), mm(5.3)}));
    // One undo has to remove both openings and bring both pads back, which comparing the whole
    // snapshot proves.
    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(Snapshot(), before);

    // The model goes on to every repeat of the pair among the selection.
    SelectedPair({mm(30), mm(5)});
    // The undo left the first pair selected again, so with the new one there are two pairs to
    // convert and four polygons to expect. The model is the object the first run worked on, not a
    // fresh one.
    EXPECT_EQ(ApplyStencilModelChecked(model, {dcodes(), tools()}), 2);
    EXPECT_EQ(PolygonBoxes(1).size(), 4U);
}

TEST_F(StencilRunTest, ARefusedRunKeepsThePads) {
    SelectedPair({0, 0});
    const std::vector<std::string> before = Snapshot();
    // Differs from the accepted model in the nose alone, which now equals the 0.6 mm side of the
    // pad.
    STENCIL_MODEL model = Homebase("0.6mm");
    EXPECT_EQ(RunStencilModel(model, {dcodes(), tools()}), -1);
    ASSERT_FALSE(platform.BoxTexts().empty());
    EXPECT_EQ(platform.BoxTexts().back(), "Invalid nose dimension");
    EXPECT_EQ(Snapshot(), before);
}

// The layer's polygon boxes, left to right and bottom to top.
std::vector<lRECT> SortedBoxes(int layer) {
    std::vector<lRECT> boxes = PolygonBoxes(layer);
    // Ordering by left edge and then bottom edge lets the expected boxes be listed without relying
    // on the order in which the openings were made.
    std::sort(boxes.begin(), boxes.end(), [](const lRECT& a, const lRECT& b) {
        return std::tie(a.minx, a.miny) < std::tie(b.minx, b.miny);
    });
    return boxes;
}

// Windows of 2 x 2 with a 0.2 mm gap on a 2 mm square pad: four 0.9 mm
// squares 0.2 mm apart, in one undo step; a model whose description fits no
// selected pad converts nothing.
TEST_F(StencilRunTest, WindowsCutEachPadOfTheDescription) {
    // Descriptions name the display units.
    const DisplayUnitsScope units(kUnitsMm, ResolutionFactor());
    dcodes().SetDCodeShape(30, MakeShape(kShapeRect, mm(2), mm(2)));
    const std::uint32_t square = dcodes().GetDCodeIndex(30);
    STENCIL_MODEL model(kStencilWindows);
    model.options.numX = 2;
    model.options.numY = 2;
    model.options.gap = mm(0.2);
    // Zero on all four sides keeps the outer edges of the windows on the edges of the pad.
    model.options.reduceExpand = {"0", "0", "0", "0"};

    // One selected pad: its own description is taken.
    Pad({kSelectedBank, 1, 1}, {mm(10), mm(5)}, square);
    const std::vector<std::string> before = Snapshot();
    // For windows the count is of polygons, 2 x 2 on one pad.
    EXPECT_EQ(RunStencilModel(model, {dcodes(), tools()}), 4);
    EXPECT_EQ(platform.StatusText(), "One pad replaced with 4 polygons");
    EXPECT_EQ(model.shapeDescription, "R 2 2 mm");
    // Each window is (2 - 0.2) / 2 = 0.9 mm wide. The pad spans x from 9 to 11, so the columns are
    // 9 to 9.9 and 10.1 to 11; the rows follow the same way from y = 4.
    EXPECT_EQ(SortedBoxes(1), (std::vector<lRECT>{{mm(9), mm(4), mm(9.9), mm(4.9)},
                                                  {mm(9), mm(5.1), mm(9.9), mm(6)},
                                                  {mm(10.1), mm(4), mm(11), mm(4.9)},
                                                  {mm(10.1), mm(5.1), mm(11), mm(6)}}));
    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(Snapshot(), before);

    // A kept model treats only the pads of its description among many.
    model.shapeDescription = "R 2000 2000 micron";
    Pad({kSelectedBank, 1, 1}, {mm(20), mm(5)}, pad);
    EXPECT_EQ(ApplyStencilModelChecked(model, {dcodes(), tools()}), 4);
    EXPECT_EQ(SortedBoxes(1).size(), 4U);
    // The 1 x 0.6 mm pad does not fit the description and stays selected.
    EXPECT_EQ(BankLayerEntry(kSelectedBank, 1).count, 1U);

    // 60 x 40 mil is about 1.52 x 1.02 mm, which is not the size of the one pad still selected.
    // The outcome is 0 with a status text, while a refused run gives -1 and a box.
    model.shapeDescription = "R 60 40 mil";
    const std::vector<std::string> unmatched = Snapshot();
    EXPECT_EQ(ApplyStencilModelChecked(model, {dcodes(), tools()}), 0);
    EXPECT_EQ(platform.StatusText(), "No pads were converted");
    EXPECT_EQ(Snapshot(), unmatched);
}

// What the pair commands are enabled for.
TEST_F(StencilRunTest, APairCandidateIsTwoPadsOfOneShapeAlongItsSide) {
    dcodes().SetDCodeShape(21, MakeShape(kShapeRect, mm(1.2), mm(0.6)));
    const std::uint32_t other = dcodes().GetDCodeIndex(21);
    const double turn = 3.14159265358979 / 180.0;
    // The rejected rows each depart from "along x" in a single respect, so a wrong answer points
    // at the rule concerned.
    const struct {
        const char* name;
        int secondLayer;
        bool otherDCode;
        double degrees;
        bool candidate;
    } cases[] = {
        {"along x", 1, false, 0, true},
        {"along y", 1, false, 90, true},
        {"half a degree off", 1, false, 0.5, true},
        {"five degrees off", 1, false, 5, false},
        {"other D-code", 1, true, 0, false},
        {"other layer", 2, false, 0, false},
    };
    for (const auto& c : cases) {
        // Cases share one board. Clearing the bank gives each row an empty selection, which must
        // not qualify either, and keeps pads of the previous row from being counted.
        ClearBankNoUndo(kSelectedBank);
        EXPECT_FALSE(IsHomebasePairCandidate()) << c.name;
        Pad({kSelectedBank, 1, 1}, {0, 0}, pad);
        EXPECT_FALSE(IsHomebasePairCandidate()) << c.name << ": one pad";
        // The second pad sits on a circle of 2 mm around the first. Half a degree lifts it by
        // about 0.017 mm, which is tolerated; five degrees lift it by about 0.17 mm, which is not.
        const lPOINT at{RoundToInt(mm(2) * std::cos(c.degrees * turn)),
                        RoundToInt(mm(2) * std::sin(c.degrees * turn))};
        Pad({kSelectedBank, c.secondLayer, 1}, at, c.otherDCode ? other : pad);
        EXPECT_EQ(IsHomebasePairCandidate(), c.candidate) << c.name;
    }
}

} // namespace
} // namespace kv
