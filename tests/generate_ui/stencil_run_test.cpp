#include "../board/command_board.hpp"
#include "board/store/board_database.hpp"
#include "foundation/numbers/units.hpp"
#include "generate/ui/stencil_run.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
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
    ~StencilRunTest() override { SetDisplayUnits(kUnitsInch); }

    static std::int32_t mm(double v) { return RoundToInt(v * UnitsToDatabaseFactor(kUnitsMm)); }

    // A pad pair 2 mm apart, selected, at the point.
    void SelectedPair(lPOINT at) const {
        Pad({kSelectedBank, 1, 1}, at, pad);
        Pad({kSelectedBank, 1, 1}, at + lPOINT{mm(2), 0}, pad);
    }

    static STENCIL_MODEL Homebase(const std::string& nose) {
        STENCIL_MODEL model(kStencilHomebase);
        model.dimensions = {nose, "0.6mm", "", "", ""};
        return model;
    }

    // The boxes of the layer's polygons, both banks, from left to right.
    static std::vector<lRECT> PolygonBoxes(int layer) {
        std::vector<lRECT> boxes;
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            const LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(layer)];
            for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
                for (const REGION* region = s->chain; region != nullptr; region = region->next) {
                    for (const ELEMENT_RECORD* r = region->kind == kRegionKind ? region->records
                                                                               : nullptr;
                         r != nullptr; r = r->next) {
                        boxes.push_back(static_cast<const REGION_RECORD*>(r)->group.polys->box);
                    }
                }
            }
        }
        std::sort(boxes.begin(), boxes.end(),
                  [](const lRECT& a, const lRECT& b) { return a.minx < b.minx; });
        return boxes;
    }

    std::uint32_t pad = 0;
};

TEST_F(StencilRunTest, APairBecomesTwoOpeningsInOneUndoStep) {
    SelectedPair({mm(10), mm(5)});
    const std::vector<std::string> before = Snapshot();
    STENCIL_MODEL model = Homebase("0.2mm");
    EXPECT_EQ(RunStencilModel(model, {dcodes(), tools()}), 1);
    EXPECT_EQ(platform.StatusText(), "One component converted");
    const std::vector<lRECT> boxes = PolygonBoxes(1);
    ASSERT_EQ(boxes.size(), 2U);
    EXPECT_EQ(boxes[0], (lRECT{mm(9.5), mm(4.7), mm(10.5), mm(5.3)}));
    EXPECT_EQ(boxes[1], (lRECT{mm(11.5), mm(4.7), mm(12.5), mm(5.3)}));
    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(Snapshot(), before);

    // The model goes on to every repeat of the pair among the selection.
    SelectedPair({mm(30), mm(5)});
    EXPECT_EQ(ApplyStencilModelChecked(model, {dcodes(), tools()}), 2);
    EXPECT_EQ(PolygonBoxes(1).size(), 4U);
}

TEST_F(StencilRunTest, ARefusedRunKeepsThePads) {
    SelectedPair({0, 0});
    const std::vector<std::string> before = Snapshot();
    STENCIL_MODEL model = Homebase("0.6mm");
    EXPECT_EQ(RunStencilModel(model, {dcodes(), tools()}), -1);
    ASSERT_FALSE(platform.BoxTexts().empty());
    EXPECT_EQ(platform.BoxTexts().back(), "Invalid nose dimension");
    EXPECT_EQ(Snapshot(), before);
}

} // namespace
} // namespace kv
