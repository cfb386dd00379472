/*
 * Builds a small board with six test places 12 mm apart, runs the thermal check on it and compares
 * the marker positions with the places that should fail. The fixture draws the copper through a
 * Gerber writer, writes a drill file, imports both and puts the two layers into the set to be
 * checked. Each test may then change the rules or the layer set before it calls Run, which returns
 * one point for each marker in the job.
 */
#include "board/job.hpp"
#include "board/store/markers.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "checks/rules/thermal_rule.hpp"
#include "checks/run/dfm_rules.hpp"
#include "checks/run/dfm_run.hpp"
#include "reporting_fixture.hpp"
#include "unit_gerber.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

struct RELIEF {
    std::int32_t cx;
    std::int32_t cy;
    // Right, top, left, bottom; 0 for none.
    std::array<double, 4> spokes;
};

// Plane reliefs: a 1 mm pad in a 2 mm clearance of an 8 mm plane, joined by
// spokes of the given widths. The planes first, then every clearance, then
// the pads: the reader keeps one level per polarity change.
void Reliefs(UNIT_GERBER& copper, const std::vector<RELIEF>& reliefs) {
    // Coordinates are rounded to whole database units before they are added, so every edge is an
    // integer offset from the relief's centre.
    const auto mm = [](double v) { return DbMm(v); };
    for (const RELIEF& r : reliefs) {
        copper.Rectangle(r.cx - mm(4), r.cy - mm(4), r.cx + mm(4), r.cy + mm(4), false);
    }
    for (const RELIEF& r : reliefs) {
        copper.Rectangle(r.cx - mm(1), r.cy - mm(1), r.cx + mm(1), r.cy + mm(1), true);
    }
    // Pads and spokes are drawn after the clearances, since dark copper drawn earlier would be cut
    // away by them. Each spoke runs from 0.4 to 1.1 mm from the centre. The pad ends at 0.5 mm and
    // the clearance at 1.0 mm, so a spoke overlaps pad and plane by 0.1 mm each and really joins
    // them.
    for (const RELIEF& r : reliefs) {
        copper.Rectangle(r.cx - mm(0.5), r.cy - mm(0.5), r.cx + mm(0.5), r.cy + mm(0.5), false);
        for (std::size_t side = 0; side < 4; ++side) {
            if (r.spokes[side] == 0) {
                continue;
            }
            // Integer halving can make an odd width one unit narrower, because the spoke is drawn
            // as centre plus and minus this half.
            const std::int32_t half = mm(r.spokes[side]) / 2;
            // Sides 0 and 1 (right, top) point in the positive direction, 2 and 3 (left, bottom)
            // in the negative. Even sides run along x, odd ones along y.
            const std::int32_t sign = side < 2 ? 1 : -1;
            const std::int32_t from = sign * mm(0.4);
            const std::int32_t to = sign * mm(1.1);
            if (side % 2 == 0) {
                // For a negative side the far end is the smaller number, as with -1.1 against
                // -0.4, so min and max keep the corners in ascending order.
                copper.Rectangle(r.cx + std::min(from, to), r.cy - half, r.cx + std::max(from, to),
                                 r.cy + half, false);
            } else {
                copper.Rectangle(r.cx - half, r.cy + std::min(from, to), r.cx + half,
                                 r.cy + std::max(from, to), false);
            }
        }
    }
}

class ThermalRuleTest : public ReportingTest {
protected:
    void SetUp() override {
        UseFactorySettingsForImports();
        const std::int32_t y = DbMm(10);
        // Place n lies at 12n mm. The planes are 8 mm wide, so neighbours stay 4 mm apart and
        // cannot feed each other's pads.
        const auto at = [](int place) { return DbMm(12.0 * place); };
        const std::array<double, 4> thin = {0.15, 0.15, 0.15, 0.15};
        UNIT_GERBER copper;
        Reliefs(copper, {
                            // 1: every spoke narrower than the width less 5 units.
                            {at(1), y, thin},
                            // 2: one spoke as wide as the limit.
                            {at(2), y, {0.15, kWidthMm, 0.15, 0.15}},
                            // 3: a two-hole pad on thin spokes.
                            {at(3), y, thin},
                            // 5: a non-plated hole on thin spokes.
                            {at(5), y, thin},
                            // 6: one hit drilled twice on thin spokes.
                            {at(6), y, thin},
                        });
        // 4: a plain pad with a hole, no plane about it.
        copper.Flash(copper.Aperture('C', DbMm(1.0)), at(4), y);
        copperLayer = copper.Import(5, 1);
        ASSERT_GT(copperLayer, 0);

        // Both tools drill 0.3 mm, so plating is the only difference between them.
        std::string drill =
            "M48\nMETRIC,TZ\n;TYPE=PLATED\nT1C0.300\n;TYPE=NON_PLATED\nT2C0.300\n%\nT1\n";
        const auto hit = [&](double x) { drill += "X" + std::to_string(x) + "Y10.0\n"; };
        // Place 3 gets two hits 0.25 mm either side of 36 mm, both inside its 1 mm pad, and 72 mm
        // is listed twice on purpose.
        for (const double x : {12.0, 24.0, 36.0 - 0.25, 36.0 + 0.25, 48.0, 72.0, 72.0}) {
            hit(x);
        }
        drill += "T2\n";
        // Place 5 is drilled with the second tool, which makes its hole the non-plated one.
        hit(60.0);
        drill += "M30\n";
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() /
            ("kv-thermal-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             ".drl");
        // The temporary stream is destroyed at the end of this statement, so the text is flushed
        // and the file closed before the import reads it.
        std::ofstream(file) << drill;
        drillLayer = PrepareSampleImport();
        const bool read =
            ImportFileAsKind(CurrentJob(), ImportKind::kDrillRout, {.path = file.string()}, false);
        // The result is asserted only after the removal, so that an import returning false does
        // not leave the file behind.
        std::filesystem::remove(file);
        ASSERT_TRUE(read);
        WritableLayerDesc(drillLayer).cfg.type = 2;
        for (const int layer : {copperLayer, drillLayer}) {
            WritableLayerDesc(layer).cfg.state |= kLayerVisible;
            layers.Set(layer, true);
        }
        rules.thermalSpoke = DbMm(kWidthMm);
    }

    // Returns the first corner of each marker's box, which the tests compare with pad centres. The
    // text is checked on the way, so a marker of another kind fails the test too.
    std::vector<lPOINT> Run() {
        DFM_RUN run(job, rules, layers);
        RunThermalViolations(run, "0.25 mm");
        std::vector<lPOINT> points;
        for (const GX_MARKER& marker : job.markers.items) {
            EXPECT_EQ(marker.text, "Thermal violation");
            points.push_back(MarkerBox(marker).first);
        }
        return points;
    }

    static constexpr double kWidthMm = 0.25;
    // The job must be declared before the scope that refers to it, so that it is built first and
    // destroyed last.
    Job job;
    CurrentJobScope scope{job};
    int copperLayer = 0;
    int drillLayer = 0;
    SET_OF_SMALL_INTS layers;
    DFM_RULES rules;
};

// Places 1 and 6 remain: thin spokes about one plated spot. The hit drilled twice at 72 mm gives a
// single marker, and places 2 to 5 give none. Sorting by x makes the comparison independent of
// marker order.
TEST_F(ThermalRuleTest, OnlyStarvedSingleSpotsAreViolations) {
    std::vector<lPOINT> found = Run();
    std::sort(found.begin(), found.end(),
              [](const lPOINT& a, const lPOINT& b) { return a.x < b.x; });
    EXPECT_EQ(found, (std::vector<lPOINT>{{DbMm(12), DbMm(10)}, {DbMm(72), DbMm(10)}}));
}

TEST_F(ThermalRuleTest, AWidthUnder7UnitsChecksNothing) {
    // The empty case goes first, because Run clears no markers itself and would return those of an
    // earlier run.
    rules.thermalSpoke = 6;
    EXPECT_TRUE(Run().empty());
    rules.thermalSpoke = DbMm(kWidthMm);
    EXPECT_FALSE(Run().empty());
}

TEST_F(ThermalRuleTest, ACopperLayerWithoutDrillOrMaskLayersIsAskedAbout) {
    // The drill layer stays visible but leaves the set, so the copper has no partner. The question
    // is answered No, and the run must end without markers.
    layers.Set(drillLayer, false);
    SetMessageLevel(1);
    Answer({kv::platform::BoxAnswer::No});
    EXPECT_TRUE(Run().empty());
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("No matching layers for thermals"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("because there are no matching drill or soldermask layers"),
              std::string::npos);
}

} // namespace

} // namespace kv
