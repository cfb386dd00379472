/*
 * Runs the polygon conversion members from script text and checks what they print, which error
 * they leave and what they hand on. Most conversions go through the convertSelection hook, which a
 * test fills with a fake that records each call; values the hook's two arguments don't carry
 * travel through the settings or the remembered options. Arc conversion and outlines run on a
 * small board built in the test instead. Much of this state is shared by the program, so the
 * fixture and the tests put back what later tests would trip over.
 */
#include "app/document/module_engines.hpp"
#include "app/document/polygon_conversion_members.hpp"
#include "app/document/polygon_conversions.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/traversal.hpp"
#include "convert/f_to_polygons_options.hpp"
#include "edit/polygon_outlines.hpp"
#include "foundation/numbers/units.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "script_run_fixture.hpp"
#include "view/overlays/view_frame.hpp"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace kv {
namespace {

class PolygonConversionMembersTest : public ScriptRunTest {
protected:
    PolygonConversionMembersTest() { BindPolygonConversionMembers(table_); }
    ~PolygonConversionMembersTest() override {
        // The fake engine captures this fixture and appends to its calls. The hook outlives the
        // test, so it has to be emptied before the fixture goes.
        ModuleEngines().convertSelection = {};
        RememberedFToPolygons() = F_TO_POLYGONS{};
        PolygonConversionValues() = POLYGON_CONVERSION_VALUES{};
        CamSettings().Set(settings::kToolsNewDCode, savedToolsDCode_);
    }

    // A fake engine that answers 7 produced and 3 acted.
    void InstallEngine() {
        ModuleEngines().convertSelection = [this](int operation, std::int32_t argument) {
            // The operation and argument are kept in call order, so a test can check both what was
            // asked and that refused calls never got here.
            calls.emplace_back(operation, argument);
            return CONVERSION_COUNTS{7, 3};
        };
    }

    std::vector<std::pair<int, std::int32_t>> calls;
    // The initializer runs before the constructor body and before any script, so it holds the
    // value from before the test changed it.
    std::int32_t savedToolsDCode_ = CamSettings().Get(settings::kToolsNewDCode);
};

// No engine is installed here, so the member answers -1 and sets error 142. The error number is
// zeroed first so that the printed 142 can only come from this call.
TEST_F(PolygonConversionMembersTest, WithoutTheEngineTheyAreNotAvailable) {
    EXPECT_EQ(Run("CAM.LastErrorNumber = 0\nDebug.Print CAM.PolygonsToStrips\n"
                  "Debug.Print CAM.LastErrorNumber\n"),
              "-1\n142\n");
}

// Arguments are checked before the engine runs; what the conversion reads is
// stored first; each answers its count.
TEST_F(PolygonConversionMembersTest, ArgumentsAreCheckedThenTheConversionRuns) {
    InstallEngine();
    // The first two calls are refused, each with its own error number: D-code 3 gives 18 and a
    // negative length 136. After that the printed 7 is the fake's produced count.
    // CombineShortStraights alone prints 3, as it answers the acted count. OffsetSelectedPolygons
    // is called as a statement and prints nothing.
    EXPECT_EQ(Run("CAM.LastErrorNumber = 0\nDebug.Print CAM.PolygonsToF(3)\n"
                  "Debug.Print CAM.LastErrorNumber\n"
                  "CAM.LastErrorNumber = 0\nDebug.Print CAM.ChordsToArcs(-1)\n"
                  "Debug.Print CAM.LastErrorNumber\n"
                  "Debug.Print CAM.PolygonsToF(20)\nDebug.Print CAM.FillSolid(30)\n"
                  "Debug.Print CAM.ChordsToArcs(0.001)\n"
                  "Debug.Print CAM.CombineShortStraights(0.002)\n"
                  "CAM.OffsetSelectedPolygons 0.003\n"
                  "Debug.Print CAM.PolygonHoles(1)\nDebug.Print CAM.PolygonHoles(0)\n"
                  "Debug.Print CAM.MakeSelectedPolygonsWellFormed\n"
                  "Debug.Print CAM.PolygonsToSkeleton\n"
                  "Debug.Print CAM.FToPolygons(0.001, 10)\n"),
              "-1\n18\n-1\n136\n7\n7\n7\n3\n7\n7\n7\n7\n7\n");
    // Lengths in scripts are in display units and reach the engine as whole database units, so the
    // expected values are rounded the same way.
    const auto units = [](double v) {
        return static_cast<std::int32_t>(std::lround(v * UnitsPerDisplayUnit()));
    };
    // Ten calls for twelve script calls: the two refused ones are missing. PolygonsToF, FillSolid
    // and FToPolygons pass 0, because their D-code or tolerance is stored where the checks below
    // look for it. PolygonHoles chooses between two operations: 1 attaches, 0 separates.
    EXPECT_EQ(calls,
              (std::vector<std::pair<int, std::int32_t>>{{kOpPolygonsToFTraces, 0},
                                                         {kOpFillWithTraces, 0},
                                                         {kOpChordsToArcs, units(0.001)},
                                                         {kOpCombineShortStraights, units(0.002)},
                                                         {kOpOffset, units(0.003)},
                                                         {kOpAttachHoles, 0},
                                                         {kOpSeparateHoles, 0},
                                                         {kOpMakeWellFormed, 0},
                                                         {kOpSkeletons, 0},
                                                         {kOpFTracesToPolygons, 0}}));
    EXPECT_EQ(CamSettings().Get(settings::kToolsNewDCode), 20);
    EXPECT_EQ(CamSettings().Get(settings::kPolygonFillDCode), 30);
    // Flags 10: hole rule 2 (mode 3) and continue at overlaps.
    const F_TO_POLYGONS& options = RememberedFToPolygons();
    EXPECT_TRUE(options.nest);
    EXPECT_EQ(options.holeMode, 3);
    EXPECT_TRUE(options.continueAtOverlap);
    EXPECT_EQ(options.tolerance.ToDatabase(), units(0.001));
    // Read as bits, -1 would also turn on continuing at overlaps; it comes out false, so -1 is a
    // case of its own. The reference still shows the live record, so this second run can be
    // checked through it.
    Run("CAM.FToPolygons 0.001, -1\n");
    EXPECT_TRUE(options.nest);
    EXPECT_FALSE(options.continueAtOverlap);
    EXPECT_EQ(options.holeMode, 3);
}

// The selected half circle becomes two quarters, which the chords over the
// frame cut in two each; a bad method or angle converts nothing, and the
// draws' record keeps the parsed method.
TEST_F(PolygonConversionMembersTest, ArcDrawsConvertOverTheFrame) {
    const ARC_CHORD_PARAMS saved = GetArcChordParams(kElementArcChordsBlock);
    const view::VIEW_FRAME savedFrame = view::TheFrame();
    // The frame reaches 200000 each way from the origin, so the half circle of radius 100000 lies
    // wholly inside it.
    view::TheFrame().rect = {-200000, -200000, 200000, 200000};
    SetLayerFlagBits(1, true, kLayerVisible);
    const std::uint32_t d10 = BoardDCodes().GetOrAddDCodeIndex(10);
    OpenRegion({kSelectedBank, 1, 1}, kArc, d10);
    lARC half{{-100000, 0}, {100000, 0}, {0, 0}, 100000, 0};
    // The mask is worked out from the arc's points first, so that the arc is complete when it is
    // added.
    half.ComputeQuadrantMask();
    AddArcElement(half);
    // The quadrant step answers 1 for the one arc it split, not 2 for the quarters it made. An
    // angle of 91 is refused, and 45 is accepted.
    EXPECT_EQ(
        Run("Debug.Print CAM.SelectedArcsToQuadrants\n"
            "CAM.LastErrorNumber = 0\nDebug.Print CAM.ConvertArcsToChords(\"Curved\", 1, 30)\n"
            "Debug.Print CAM.LastErrorNumber\n"
            "Debug.Print CAM.ConvertArcsToChords(\"Angle\", 0, 91)\n"
            "Debug.Print CAM.ConvertArcsToChords(\"Angle\", 0, 45)\n"),
        "1\nFalse\n136\nFalse\nTrue\n");
    // Two quarters of 90 degrees at 45 degrees a chord make 2 * 2 = 4 elements. Both banks are
    // added up, so the check doesn't depend on whether the chords stay selected.
    EXPECT_EQ(CountElementsInEntryUpTo(Board().banks[kUnselectedBank].entries[1], 0xFFFFFFFFU) +
                  CountElementsInEntryUpTo(Board().banks[kSelectedBank].entries[1], 0xFFFFFFFFU),
              4U);
    EXPECT_EQ(GetArcChordParams(kElementArcChordsBlock).method, kChordByAngle);
    EXPECT_DOUBLE_EQ(GetArcChordParams(kElementArcChordsBlock).chordAngle, 45);
    // The checks above are EXPECTs, which carry on after a failure, so these two shared values are
    // put back even then.
    SetArcChordParams(kElementArcChordsBlock, saved);
    view::TheFrame() = savedFrame;
}

// The settings text is read whole or not at all (error 136), and
// GenerateOutlines runs over the picked layers with it.
TEST_F(PolygonConversionMembersTest, OutlinesTakeTheirSettingsTextThenRun) {
    const OUTLINES_SETTINGS saved = OutlinesSettingsOf(CamSettings());
    SetLayerFlagBits(1, true, kLayerVisible | kLayerPicked);
    BoardDCodes().SetDCodeShape(10, MakeShape(kShapeRound, 1000, 0));
    OpenRegion({kUnselectedBank, 1, 1}, kFlash, BoardDCodes().GetDCodeIndex(10));
    AddFlashElement({0, 0});
    // The first text is printed back in full, which shows that it was taken. XMargin=99999 is
    // refused, so GenerateOutlines still works with the margins of 0 set before it.
    EXPECT_EQ(Run("CAM.OutlinesSettings = \"TracesAlso=False, F=False, MinSize=0, XMargin=0, "
                  "YMargin=0\"\nDebug.Print CAM.OutlinesSettings\n"
                  "CAM.LastErrorNumber = 0\nCAM.OutlinesSettings = \"XMargin=99999\"\n"
                  "Debug.Print CAM.LastErrorNumber\nCAM.GenerateOutlines 0, 0, 0, 0\n"),
              "TracesAlso=False, F=False, MinSize=0, XMargin=0, YMargin=0\n136\n");
    std::vector<std::uint8_t> kinds;
    // The pad was put in the unselected bank, so whatever this walk finds in the selected one was
    // made by GenerateOutlines. Each sublayer has its own chain of regions, and one entry in kinds
    // means one region.
    for (const SUBLAYER* s = Board().banks[kSelectedBank].entries[1].first; s != nullptr;
         s = s->next) {
        for (const REGION* region = s->chain; region != nullptr; region = region->next) {
            kinds.push_back(region->kind);
        }
    }
    EXPECT_EQ(kinds, std::vector<std::uint8_t>{kRegionKind}) << "the pad's outline, selected";
    SetLayerFlagBits(1, false, kLayerPicked);
    StoreOutlinesSettings(CamSettings(), saved);
}

} // namespace
} // namespace kv
