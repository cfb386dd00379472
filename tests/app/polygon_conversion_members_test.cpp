#include "app/document/module_engines.hpp"
#include "app/document/polygon_conversion_members.hpp"
#include "app/document/polygon_conversions.hpp"
#include "convert/f_to_polygons_options.hpp"
#include "foundation/numbers/units.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "script_run_fixture.hpp"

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
        ModuleEngines().convertSelection = {};
        RememberedFToPolygons() = F_TO_POLYGONS{};
        PolygonConversionValues() = POLYGON_CONVERSION_VALUES{};
    }

    // A fake engine that answers 7 produced and 3 acted.
    void InstallEngine() {
        ModuleEngines().convertSelection = [this](int operation, std::int32_t argument) {
            calls.emplace_back(operation, argument);
            return CONVERSION_COUNTS{7, 3};
        };
    }

    std::vector<std::pair<int, std::int32_t>> calls;
};

TEST_F(PolygonConversionMembersTest, WithoutTheEngineTheyAreNotAvailable) {
    EXPECT_EQ(Run("CAM.LastErrorNumber = 0\nDebug.Print CAM.PolygonsToStrips\n"
                  "Debug.Print CAM.LastErrorNumber\n"),
              "-1\n142\n");
}

// Arguments are checked before the engine runs; what the conversion reads is
// stored first; each answers its count.
TEST_F(PolygonConversionMembersTest, ArgumentsAreCheckedThenTheConversionRuns) {
    InstallEngine();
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
    const auto units = [](double v) {
        return static_cast<std::int32_t>(std::lround(v * UnitsPerDisplayUnit()));
    };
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
    EXPECT_EQ(PolygonConversionValues().fTraceDCode, 20);
    EXPECT_EQ(CamSettings().Get(settings::kPolygonFillDCode), 30);
    // Flags 10: hole rule 2 (mode 3) and continue at overlaps.
    const F_TO_POLYGONS& options = RememberedFToPolygons();
    EXPECT_TRUE(options.nest);
    EXPECT_EQ(options.holeMode, 3);
    EXPECT_TRUE(options.continueAtOverlap);
    EXPECT_EQ(options.tolerance.ToDatabase(), units(0.001));
    Run("CAM.FToPolygons 0.001, -1\n");
    EXPECT_TRUE(options.nest);
    EXPECT_FALSE(options.continueAtOverlap);
    EXPECT_EQ(options.holeMode, 3);
}

} // namespace
} // namespace kv
