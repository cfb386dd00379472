// The stencil check plot over a board of stencil, paste and copper layers.
#include "../board/command_board.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "dialog_driver.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "generate/ui/stencil_check_plot.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "test_fonts.hpp"
#include "units_fixture.hpp"
#include "user_input.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {
namespace {

// Upper side: stencil openings 10 x 40 mil on layer 1 (STU), the paste pads
// under them on layer 2 (SPU), copper pads 12 x 42 mil on layer 3 (CPU);
// three pads 20 mil apart. Display units mil.
class StencilCheckPlotTest : public CommandBoardTest {
protected:
    StencilCheckPlotTest() : units_(kUnitsMil, ResolutionFactor()) {
        fonts_.Write("dmpl", StandardFont(EveryCharacterGlyphs()));
        dcodes().SetDCodeShape(20, MakeShape(kShapeRect, Mil(10), Mil(40)));
        dcodes().SetDCodeShape(21, MakeShape(kShapeRect, Mil(12), Mil(42)));
        for (const double x : {0.0, 20.0, 40.0}) {
            Pad({kUnselectedBank, 1, 1}, {Mil(x), 0}, dcodes().GetDCodeIndex(20));
            Pad({kUnselectedBank, 2, 1}, {Mil(x), 0}, dcodes().GetDCodeIndex(20));
            Pad({kUnselectedBank, 3, 1}, {Mil(x), 0}, dcodes().GetDCodeIndex(21));
        }
        Side(0);
    }

    static std::int32_t Mil(double v) { return RoundToInt(v * UnitsToDatabaseFactor(kUnitsMil)); }

    // The layers typed as the side's stencil, paste and copper and shown.
    static void Side(int side) {
        const std::uint8_t types[] = {146, 11, 5};
        for (int layer = 1; layer <= 3; ++layer) {
            SetLayerType(layer, static_cast<std::uint8_t>(types[layer - 1] + side));
            SetLayerFlagBits(layer, true, kLayerVisible);
        }
    }

    // A box of mil corners.
    static std::vector<lPOINT> Corners(double x0, double y0, double x1, double y1) {
        return {{Mil(x0), Mil(y0)}, {Mil(x1), Mil(y0)}, {Mil(x1), Mil(y1)}, {Mil(x0), Mil(y1)}};
    }

    static int TextBlocks(int layer) {
        int blocks = 0;
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            for (const SUBLAYER* s = BankLayerEntry(bank, layer).first; s != nullptr; s = s->next) {
                for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                    blocks += r->kind == kTextBlock ? 1 : 0;
                }
            }
        }
        return blocks;
    }

    DisplayUnitsScope units_;
    TEST_FONT_FOLDER fonts_;
    const CHECKPLOT_OPTIONS options_{DIM_UNITS(5, kUnitsMil), 2};
};

} // namespace

TEST_F(StencilCheckPlotTest, AnAreaGivesItsRowsAndALabel) {
    STENCIL_CHECKPLOT plot(options_);
    EXPECT_EQ(plot.Layers().copper, 3);
    ASSERT_GT(plot.PlotLayer(), 3);
    EXPECT_EQ(LayerDesc(plot.PlotLayer()).name, "stencil-checkplot");

    ASSERT_TRUE(plot.CheckPlotArea("U1", Corners(-10, -30, 50, 30)));
    ASSERT_EQ(plot.Rows().size(), 1U);
    EXPECT_EQ(plot.CsvText(),
              "U1, 20, 40, 10, RE, 0.8, 2, 42, 12, RE, 0.93, 2.4, 40, 10, RE, 0.8, 2, THK 5 mil");
    EXPECT_EQ(TextBlocks(plot.PlotLayer()), 1);

    // The plot layer is found again by its name.
    const STENCIL_CHECKPLOT again(options_);
    EXPECT_EQ(again.PlotLayer(), plot.PlotLayer());
}

// A draw in the paste layer refuses the area; so does an area without
// openings. Nothing is added either way.
TEST_F(StencilCheckPlotTest, AnAreaThatDoesNotServeAddsNothing) {
    STENCIL_CHECKPLOT plot(options_);
    OpenRegion({kUnselectedBank, 2, 1}, kStraight, dcodes().GetDCodeIndex(20));
    AddStraightElement({{Mil(100), 0}, {Mil(120), 0}});
    EXPECT_FALSE(plot.CheckPlotArea("D1", Corners(-10, -30, 130, 30)));
    ASSERT_FALSE(platform.BoxTexts().empty());
    EXPECT_EQ(platform.BoxTexts().back(),
              "The picked area must contain only pads or polys in paste layer 2");
    EXPECT_FALSE(plot.CheckPlotArea("E1", Corners(200, 200, 300, 300)));
    EXPECT_EQ(platform.BoxTexts().back(),
              "The picked area contains no pads or polygons in paste layer 2");
    EXPECT_TRUE(plot.Rows().empty());
    EXPECT_EQ(TextBlocks(plot.PlotLayer()), 0);
}

TEST_F(StencilCheckPlotTest, TheSideIsTheFirstWithStencilAndPaste) {
    Side(1);
    SetLayerFlagBits(3, false, kLayerVisible);
    EXPECT_EQ(FindCheckPlotLayers().stencil, 1);
    EXPECT_EQ(FindCheckPlotLayers().copper, -1);
    SetLayerFlagBits(2, false, kLayerVisible);
    try {
        FindCheckPlotLayers();
        ADD_FAILURE() << "no side was refused";
    } catch (const QXT_EXCEPTION& e) {
        EXPECT_EQ(e.Text(),
                  "There is no visible combination of stencil (STx) and paste (SPx) layers");
    }
}

} // namespace kv

namespace kv {
namespace {

using CheckPlotOptionsTest = DialogTest;

// A wall of 0 would make every ratio a division by 0: it is refused and the
// dialog stays; the corrected values go into the settings.
TEST_F(CheckPlotOptionsTest, AWallOfZeroIsRefused) {
    const CAM_SETTINGS saved = CamSettings();
    bool refused = false;
    WhenShown<CDialogStencilCheckplot>([&refused](CDialogStencilCheckplot& dialog) {
        SetEdit(dialog, "wall", "0");
        PressKey(Qt::Key_Return);
        refused = dialog.isVisible();
        SetEdit(dialog, "wall", "4 mil");
        SetEdit(dialog, "decimals", "3");
        PressKey(Qt::Key_Return);
    });
    const std::optional<CHECKPLOT_OPTIONS> options = AskCheckPlotOptions(nullptr);
    EXPECT_TRUE(refused);
    EXPECT_FALSE(LastBox().empty());
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->thickness.ToDatabaseSize(),
              RoundToInt(4 * UnitsToDatabaseFactor(kUnitsMil)));
    EXPECT_EQ(options->decimals, 3);
    EXPECT_EQ(CamSettings().Get(settings::kStencilCheckPlotDecimals), 3);
    CamSettings() = saved;
}

} // namespace
} // namespace kv
