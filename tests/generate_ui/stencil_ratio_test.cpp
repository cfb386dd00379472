/*
 * Checks the ratio texts computed from the selected pads and the stencil wall thickness held in
 * the CAM settings. The fixture fixes that thickness at 0.125 mm and puts the earlier value back
 * afterwards, because the settings are shared by the whole process. Cases add pads to the selected
 * bank and read the text for one kind of ratio at a time.
 */
#include "../board/command_board.hpp"
#include "foundation/numbers/units.hpp"
#include "generate/ui/stencil_ratio_commands.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <gtest/gtest.h>

namespace kv {
namespace {

class StencilRatioTest : public CommandBoardTest {
protected:
    StencilRatioTest() {
        SetDisplayUnits(kUnitsMm);
        // Read before the next line overwrites it, so that the destructor has the original value
        // to restore.
        saved = CamSettings().Get(settings::kStencilWallThickness);
        CamSettings().Set(settings::kStencilWallThickness, DIM_UNITS(0.125, kUnitsMm));
    }
    ~StencilRatioTest() override {
        CamSettings().Set(settings::kStencilWallThickness, saved);
        SetDisplayUnits(kUnitsInch);
    }

    static std::int32_t mm(double v) { return RoundToInt(v * UnitsToDatabaseFactor(kUnitsMm)); }

    DIM_UNITS saved;
};

TEST_F(StencilRatioTest, RatiosOfTheSelectionForTheWallThickness) {
    // Nothing selected: nothing to measure.
    EXPECT_EQ(StencilRatioText(StencilRatio::Area), "0.00000");
    // A 0.3 mm square: 0.09 / (2 x 1.2 x 0.125) and 0.3 / 0.125.
    Square({kSelectedBank, 1, 1}, {0, 0}, mm(0.3));
    // The opening's area is 0.3 x 0.3 = 0.09 and its wall is the perimeter 1.2 times 0.125 = 0.15,
    // so 0.09 / 0.15 = 0.6.
    EXPECT_EQ(StencilRatioText(StencilRatio::Area), "0.60000");
    EXPECT_EQ(StencilRatioText(StencilRatio::Aspect), "2.40000");
    EXPECT_EQ(StencilRatioText(StencilRatio::SurfaceArea), "0.60000");
    // A thickness of 0 gives no ratio rather than a division by it.
    CamSettings().Set(settings::kStencilWallThickness, DIM_UNITS(0, kUnitsMm));
    EXPECT_EQ(StencilRatioText(StencilRatio::Area), "0.00000");
}

// For a circle of diameter d, area over wall is d / (4 x thickness), the same as for a square of
// side d: 0.3 / 0.5 = 0.6. Both kinds of ratio must therefore print the same text.
TEST_F(StencilRatioTest, ARoundPadsSurfaceRatioMatchesItsBoxRatio) {
    dcodes().SetDCodeShape(30, MakeShape(kShapeRound, mm(0.3), 0));
    Pad({kSelectedBank, 1, 1}, {mm(5), mm(5)}, dcodes().GetDCodeIndex(30));
    EXPECT_EQ(StencilRatioText(StencilRatio::Area), "0.60000");
    EXPECT_EQ(StencilRatioText(StencilRatio::SurfaceArea), "0.60000");
}

} // namespace
} // namespace kv
