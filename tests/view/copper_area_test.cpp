/*
 * Runs the copper area calculation on small boards whose copper can be worked out by hand, and
 * checks areas, percentages, report lines and message boxes. A test makes layers, flashes D-codes
 * on them, picks the layers and calls Run, which renders the frame into rasters, fills the shared
 * result and writes the report. Frame, view, units, renderer and report name are global, so the
 * fixture sets them up first and resets them at the end. The last test measures an imported layer
 * and compares it with the exact area of its outlines.
 */
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/files/report_file.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/services.hpp"
#include "raster/raster_renderer.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"
#include "scratch_fixture.hpp"
#include "view/navigate/copper_area.hpp"
#include "view/navigate/copper_area_members.hpp"
#include "view/navigate/selection_area.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/render/renderer.hpp"
#include "view/selection/selection_automation.hpp"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv::view {
namespace {

class CopperJobShell final : public ShellServices {
public:
    // The report names the job with another extension: board.gbr here is expected as board.bin in
    // its first line.
    std::string JobPathName() override { return "/jobs/board.gbr"; }
};

// D-codes: a 2-inch square that covers the frame, a 0.2-inch square opening,
// plated tool T1 and non-plated tool T2, both 0.04 inch.
constexpr std::int32_t kCoverSquare = 10;
constexpr std::int32_t kOpening = 11;
constexpr std::int32_t kPlatedTool = 20;
constexpr std::int32_t kNonPlatedTool = 21;

// Layer types the outer methods look for.
constexpr std::uint8_t kTopCopper = 5;
constexpr std::uint8_t kBottomCopper = 6;
constexpr std::uint8_t kTopMask = 9;
constexpr std::uint8_t kDrill = 2;

// A frame of 1 x 0.5 inch over an inch database in inch units, the report
// file in the scratch folder, the view's renderer drawing into the rasters.
class CopperAreaTest : public ScratchTest {
protected:
    CopperAreaTest() {
        SetShellServices(&shell);
        SetMessageLevel(1);
        SetLastErrorNumber(kErrNone);
        // The units come before the frame and the shapes, because Inch() multiplies by the units
        // per display unit in force when it is called.
        BindDisplayUnits(&units_);
        SetDisplayUnits(kUnitsInch);
        ReportFileName() = root + "/report.txt";
        UpdateViewScale(TheView());
        InstallRasterRenderer(&TheRenderer());
        TheFrame().rect = {0, 0, Inch(1), Inch(0.5)};
        DCODE_TABLE& table = *scope.board().dcodes;
        table.SetDCodeShape(kCoverSquare, MakeShape(kShapeSquare, Inch(2), 0));
        table.SetDCodeShape(kOpening, MakeShape(kShapeSquare, Inch(0.2), 0));
        // The last argument of a tool shape is its tool number, 1 or 2, and tools.type at that
        // index says whether the holes are plated.
        table.SetDCodeShape(kPlatedTool, MakeShape(kShapeTool, Inch(0.04), 1));
        table.SetDCodeShape(kNonPlatedTool, MakeShape(kShapeTool, Inch(0.04), 2));
        scope.board().tools.type[1] = kToolPlated;
        scope.board().tools.type[2] = kToolNonPlated;
    }
    ~CopperAreaTest() override {
        InstallRasterRenderer(nullptr);
        TheFrame() = savedFrame_;
        TheView() = savedView_;
        // The shell and the bound units are members of this fixture, so both are let go here,
        // before the members are destroyed.
        SetShellServices(nullptr);
        BindDisplayUnits(nullptr);
        SetDisplayUnits(kUnitsInch);
        ReportFileName().clear();
    }

    static std::int32_t Inch(double inches) { return RoundToInt(inches * UnitsPerDisplayUnit()); }

    // A shown layer of its own board layer with the type and a name.
    static void MakeLayer(int layer, std::uint8_t type, const char* name) {
        LYDESC& desc = WritableLayerDesc(layer);
        // The state is assigned as a whole, so flags set in it earlier are lost; tests pick their
        // layers after making them.
        desc.cfg.state = kLayerVisible;
        // No two layers share a number here, so the method that works layer by layer sees each one
        // as a board layer of its own.
        desc.cfg.bnum = static_cast<std::uint8_t>(layer);
        desc.cfg.type = type;
        SetLayerName(desc, name);
    }

    void Flash(int layer, std::int32_t dcode, double x, double y) {
        // Each call opens a region for one D-code and puts a single flash in it, so the D-code
        // must have its shape by then.
        OpenRegion({kUnselectedBank, layer, 1}, kFlash, scope.board().dcodes->GetDCodeIndex(dcode));
        AddFlashElement({Inch(x), Inch(y)});
    }

    // A top copper layer 1 that covers the frame, its mask 2 with one 0.2-inch
    // opening, and drill layer 3 with holes outside the opening.
    void OuterLayerBoard(std::int32_t tool) {
        MakeLayer(1, kTopCopper, "TOP");
        // Centred in the frame, the 2-inch square reaches from -0.5 to 1.5 in x and from -0.75 to
        // 1.25 in y, well past every edge of the frame.
        Flash(1, kCoverSquare, 0.5, 0.25);
        MakeLayer(2, kTopMask, "MASK");
        Flash(2, kOpening, 0.5, 0.25);
        MakeLayer(3, kDrill, "DRILL");
        // The opening spans 0.4 to 0.6 in x and 0.15 to 0.35 in y, so neither hole takes copper
        // out of it, and a change in area can come from the hole walls only.
        Flash(3, tool, 0.1, 0.1);
        Flash(3, tool, 0.9, 0.1);
    }

    // The report's lines after its dated title.
    std::vector<std::string> ReportLines() const {
        std::vector<std::string> lines;
        std::string line;
        // A line counts once its newline is read, so text after the last newline is left out;
        // carriage returns are dropped.
        for (const char c : Read(ReportFileName())) {
            if (c == '\n') {
                lines.push_back(line);
                line.clear();
            } else if (c != '\r') {
                line += c;
            }
        }
        // The minimum keeps the erase within bounds for a report of fewer than four lines, which
        // then gives an empty list.
        lines.erase(lines.begin(), lines.begin() + std::min<std::ptrdiff_t>(std::ssize(lines), 4));
        return lines;
    }

    // Gives back the copper percentage, or -1 when the run ends with an error or a cancel; the
    // areas in square inches are left in result.
    double Run(const char* method, double thickness, double resolution = 10.0) {
        return AutomationCopperArea(method, resolution, thickness, false, result);
    }

    std::string LastBox() const {
        // Calling back() on an empty list is undefined, so no box at all reads as an empty text.
        return platform.BoxTexts().empty() ? std::string() : platform.BoxTexts().back();
    }

    CopperJobShell shell;
    JobScope scope;
    COPPER_AREA_RESULT result;

private:
    std::int8_t units_ = kUnitsInch;
    // Frame and view are copied by member initialisers, which run before the constructor body
    // changes them.
    VIEW_FRAME savedFrame_ = TheFrame();
    VIEW_STATE savedView_ = TheView();
};

// The parentheses matter: with braces this would be the two characters 65 and '-' instead of 65
// dashes.
const std::string kRule(65, '-');

// A rendered square may cover one more row and column of 10-mil pixels than
// its size: 0.2 inch of edge in each.
constexpr double kOpeningArea = 0.04;
constexpr double kOpeningPixelEdge = 0.4 * 0.01 + 0.0002;

TEST_F(CopperAreaTest, AFullyCoveredLayerIsAHundredPercentAndTheReportSaysSo) {
    MakeLayer(1, kTopCopper, "TOP");
    Flash(1, kCoverSquare, 0.5, 0.25);
    SetLayerFlagBits(1, true, kLayerPicked);
    EXPECT_DOUBLE_EQ(Run("Layer by layer", 0), 100.0);
    // The frame is 1 x 0.5 inch, so full cover is 0.5 square inch.
    EXPECT_DOUBLE_EQ(result.areas[1], 0.5);
    EXPECT_EQ(ReportLines(), (std::vector<std::string>{
                                 "Job: /jobs/board.bin",
                                 "Frame = 0.5: (0, 0) (1, 0.5) inch",
                                 "Resolution = 10 (mils)",
                                 "Method: Layer by layer",
                                 kRule,
                                 "B# Pos  COPPER(%)  (sq. inch)  Name",
                                 kRule,
                                 "1   P    100.000%       0.500    TOP",
                                 kRule,
                             }));
    EXPECT_EQ(CopperAreaValuesText(result, kCopperLayerByLayer), "1) 100.0%   0.500");
    EXPECT_NE(platform.StatusText().find("Done"), std::string::npos) << platform.StatusText();
}

TEST_F(CopperAreaTest, CombinedLayersOfTwoBoardLayersAreOredIntoOneRow) {
    MakeLayer(1, kTopCopper, "LEFT");
    Flash(1, kOpening, 0.2, 0.25);
    MakeLayer(2, kBottomCopper, "RIGHT");
    Flash(2, kOpening, 0.8, 0.25);
    // This square lies exactly on the one of layer 1. Three squares are flashed but only two
    // places are covered, which gives about 0.08 square inch and not 0.12.
    Flash(2, kOpening, 0.2, 0.25);
    SetLayerFlagBits(1, true, kLayerPicked);
    SetLayerFlagBits(2, true, kLayerPicked);
    const double percent = Run("Combined", 0);
    EXPECT_NEAR(result.areas[1], 2 * kOpeningArea, 2 * kOpeningPixelEdge)
        << "two squares, the one both layers cover counted once";
    // With a frame of 0.5 square inch, area / 0.5 * 100 is the area times 200.
    EXPECT_DOUBLE_EQ(percent, result.areas[1] * 200.0);
    const std::vector<std::string> lines = ReportLines();
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[7], FormatString("         %5.3f%%     %7.3f    All layers combined", percent,
                                     result.areas[1]));
}

TEST_F(CopperAreaTest, UpperLowerCountsTheMaskOpeningAndAddsPlatedHoleWalls) {
    OuterLayerBoard(kPlatedTool);
    SET_OF_SMALL_INTS({[](int layer) { return layer <= 3; }}).ForEach([](int layer) {
        SetLayerFlagBits(layer, true, kLayerPicked);
    });
    Run("Upper/Lower", 0);
    const double opening = result.areas[1];
    EXPECT_NEAR(opening, kOpeningArea, kOpeningPixelEdge) << "only copper in the opening";
    // The first run's report is removed so that the line numbers below can only refer to the
    // second run.
    std::filesystem::remove(ReportFileName());
    Run("Upper/Lower", 0.0625);
    // The two holes of 0.04 inch have 0.08 inch of diameter together. Thickness times diameter
    // times pi would be their whole walls; pi / 2 takes half of that, about 0.00785 square inch,
    // for this side.
    const double walls = 0.0625 * 0.08 * 1.5707963267948966;
    // The opening was measured by the same rendering in the first run, so its pixel error cancels
    // out and the tolerance can be tiny.
    EXPECT_NEAR(result.areas[1], opening + walls, 1e-12);
    const std::vector<std::string> lines = ReportLines();
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[3], "Method: Upper/Lower");
    EXPECT_EQ(lines[4], "Board thickness = 0.0625 inch");
    EXPECT_EQ(lines[5], kRule) << "only plated holes: no note";
    // The thickness line moves everything after it down by one, so the first row is at index 8 and
    // not 7.
    EXPECT_EQ(lines[8], FormatString("1   P    %5.3f%%     %7.3f    TOP", result.areas[1] * 200.0,
                                     result.areas[1]));
}

TEST_F(CopperAreaTest, ThicknessZeroWritesNoThicknessLine) {
    OuterLayerBoard(kPlatedTool);
    for (const int layer : {1, 2, 3}) {
        SetLayerFlagBits(layer, true, kLayerPicked);
    }
    // The opening alone is 0.04 of 0.5 square inch, about 8 percent.
    EXPECT_NEAR(Run("Upper/Lower", 0), kOpeningArea * 200.0, kOpeningPixelEdge * 200.0);
    const std::vector<std::string> lines = ReportLines();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[3], "Method: Upper/Lower");
    EXPECT_EQ(lines[4], kRule);
}

TEST_F(CopperAreaTest, OnlyNonPlatedHolesWriteTheThicknessAndWarning27) {
    OuterLayerBoard(kNonPlatedTool);
    for (const int layer : {1, 2, 3}) {
        SetLayerFlagBits(layer, true, kLayerPicked);
    }
    Run("OnlyUpper", 0.0625);
    EXPECT_NEAR(result.areas[1], kOpeningArea, kOpeningPixelEdge) << "no walls of non-plated holes";
    const std::vector<std::string> lines = ReportLines();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[4], "Board thickness = 0.0625 inch");
    EXPECT_EQ(lines[5], "Board thickness was ignored because there were no plated holes.");
    // The note takes one more line after the thickness, so the rule comes at index 6.
    EXPECT_EQ(lines[6], kRule);
}

TEST_F(CopperAreaTest, ErrorsEndTheRunWithEveryLayerAsItWas) {
    // One failing run: its arguments, the frame, whether the layers are hidden, and a part of the
    // message expected.
    struct Case {
        const char* name;
        const char* method;
        double resolution;
        lRECT frame;
        bool hidden;
        const char* text;
    };
    const lRECT frame{0, 0, Inch(1), Inch(0.5)};
    const std::vector<Case> cases{
        {"zero-width frame",
         "Upper/Lower",
         10,
         {0, 0, 0, Inch(0.5)},
         false,
         "Frame must have non-zero area\nPlease set the frame first (\"Setup/Frame\")"},
        {"OnlyLower without CopperLower", "OnlyLower", 10, frame, false,
         "Copper Area Calculation: No CPx layer selected"},
        {"mask below the copper", "OnlyUpper", 10, frame, false,
         "Soldermask layer (2) must follow the CPx layers\n(must have a higher layer number)"},
        {"bad resolution", "OnlyUpper", 30, frame, false,
         "Invalid resolution (30).\nMust be between 0.005 and 20"},
        {"unknown method", "Sideways", 10, frame, false,
         "ActiveX arguments are out of range or invalid:\n\"Sideways\""},
        {"nothing visible", "Combined", 10, frame, true, "There is no data to process"},
    };
    // Unlike in OuterLayerBoard, the mask on layer 2 comes before the copper on layer 3, which
    // OnlyUpper rejects, and there is no bottom copper for OnlyLower. The rows for the frame and
    // the resolution use this same board and expect their own messages, so those two checks must
    // come before the one on layer order.
    MakeLayer(1, kDrill, "DRILL");
    Flash(1, kPlatedTool, 0.5, 0.25);
    MakeLayer(2, kTopMask, "MASK");
    Flash(2, kOpening, 0.5, 0.25);
    MakeLayer(3, kTopCopper, "TOP");
    Flash(3, kCoverSquare, 0.5, 0.25);
    for (const int layer : {1, 2, 3}) {
        SetLayerFlagBits(layer, true, kLayerPicked);
    }
    for (const Case& c : cases) {
        TheFrame().rect = c.frame;
        for (const int layer : {1, 2, 3}) {
            // Set in both directions for each row, so no row depends on the visibility the one
            // before it left.
            SetLayerFlagBits(layer, !c.hidden, kLayerVisible);
        }
        // Taken after the visibility is set, so any difference found later was left behind by the
        // run itself.
        LAYER_SNAPSHOT before{};
        SaveLayerAttributes(before);
        EXPECT_EQ(Run(c.method, 0.0625, c.resolution), -1.0) << c.name;
        // A failed run shows \"?\" so that it cannot be mistaken for a measured area of zero.
        EXPECT_EQ(CopperAreaValuesText(result, FindCopperAreaMethod(c.method)), "?") << c.name;
        // Boxes of earlier rows stay in the list, so only the latest is compared.
        EXPECT_NE(LastBox().find(c.text), std::string::npos) << c.name << ": " << LastBox();
        LAYER_SNAPSHOT after{};
        SaveLayerAttributes(after);
        EXPECT_EQ(after, before) << c.name;
    }
}

TEST_F(CopperAreaTest, ACancelWhileRenderingPutsTheMaskAndDrillLayersBack) {
    OuterLayerBoard(kPlatedTool);
    for (const int layer : {1, 2, 3}) {
        SetLayerFlagBits(layer, true, kLayerPicked);
    }
    // The layers are already picked here, so the two snapshots can differ only by what the
    // cancelled run failed to put back.
    LAYER_SNAPSHOT before{};
    SaveLayerAttributes(before);
    platform.pump.abortKeysDuringWork = 1;
    EXPECT_EQ(Run("Upper/Lower", 0.0625), -1.0);
    LAYER_SNAPSHOT after{};
    SaveLayerAttributes(after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(CopperAreaValuesText(result, kCopperUpperLower), "?");
}

TEST_F(CopperAreaTest, SelectionOutlinesWithoutASelectionGive125AndZero) {
    MakeLayer(1, kTopCopper, "TOP");
    Flash(1, kOpening, 0.5, 0.25);
    // The layer holds a flash, but nothing is selected: both sums are zero, a message appears, and
    // the text form below is empty.
    const AREA_AND_CIRCUMFERENCE sums = SelectionAreaAndCircumference();
    EXPECT_EQ(sums.area, 0.0);
    EXPECT_EQ(sums.circumference, 0.0);
    EXPECT_NE(LastBox().find("There are no selected elements"), std::string::npos) << LastBox();
    EXPECT_EQ(AreaAndCircumferenceOfSelection(), "");
}

TEST_F(CopperAreaTest, ARealLayerAtOneMilMatchesItsMergedOutlinesWithinAPixelOfTheEdge) {
    KV_SKIP_WITHOUT_SAMPLES();
    const int layer = ImportSampleGerber("kicad-older/chibi_2024-F.Cu.gbr");
    ASSERT_NE(layer, 0);
    // The flag is or-ed in, which keeps the other state the import gave the layer.
    WritableLayerDesc(layer).cfg.state |= kLayerVisible;
    SetLayerFlagBits(layer, true, kLayerPicked);
    // The frame is the extent of this layer alone, so the raster run takes in all its copper and
    // can be compared with the outlines of the whole layer.
    const lRECT box =
        GetLayerSetExtent(SET_OF_SMALL_INTS({[layer](int l) { return l == layer; }}), true, true);
    TheFrame().rect = box;
    ASSERT_GT(Run("Layer by layer", 0, 1.0), 0.0);
    const double copper = result.areas[static_cast<std::size_t>(layer)];
    ASSERT_GT(SelectGlobalEx(CurrentJob(), "s"), 0);
    const AREA_AND_CIRCUMFERENCE exact = SelectionAreaAndCircumference();
    const double factor = UnitsPerDisplayUnit();
    // The exact area is in square database units and is divided by the factor twice; the
    // circumference is a length and is divided once.
    const double exactArea = exact.area / (factor * factor);
    const double pixel = 0.001;
    ASSERT_GT(exactArea, 0.0);
    // Raster and outline can disagree only in pixels along the edge, so the limit is a strip one
    // pixel wide: an edge of 100 inches allows 0.1 square inch.
    EXPECT_LE(std::abs(copper - exactArea), exact.circumference / factor * pixel)
        << "copper " << copper << " exact " << exactArea;
}

} // namespace
} // namespace kv::view
