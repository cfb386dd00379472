#include "board/job.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "checks/pads/pad_selections.hpp"
#include "plated_drill_hits.hpp"
#include "reporting_fixture.hpp"
#include "sample_skip.hpp"
#include "unit_gerber.hpp"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace kv {

namespace {

std::vector<lPOINT> Centres(const GroupListPtr& list) {
    std::vector<lPOINT> centres;
    for (const lPOLYGROUP* group = list.get(); group != nullptr; group = group->next) {
        centres.push_back(group->polys->box.Centre());
    }
    return centres;
}

class PadSelectionsTest : public ReportingTest {
protected:
    void SetUp() override { UseFactorySettingsForImports(); }

    int ImportDrill(const std::string& text, std::uint8_t type, const std::string& name) {
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() /
            ("kv-pad-selections-" +
             std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".drl");
        std::ofstream(file) << text;
        const int layer = PrepareSampleImport();
        const bool read =
            ImportFileAsKind(CurrentJob(), ImportKind::kDrillRout, {.path = file.string()}, false);
        std::filesystem::remove(file);
        EXPECT_TRUE(read);
        WritableLayerDesc(layer).cfg.type = type;
        WritableLayerDesc(layer).name = name;
        return layer;
    }

    Job job;
    CurrentJobScope scope{job};
};

// Pads 1 mm square at 2, 4 and 6 mm along y = 2 mm on board layer 2; the
// holes of the drill files fall in the first two.
TEST_F(PadSelectionsTest, PlatedAndViaHitsThroughTheLayerFindTheirPads) {
    UNIT_GERBER copper;
    const int pad = copper.Aperture('R', DbMm(1));
    for (const double x : {2.0, 4.0, 6.0}) {
        copper.Flash(pad, DbMm(x), DbMm(2));
    }
    const int layer = copper.Import(13, 2);
    ImportDrill("M48\nMETRIC,TZ\n;TYPE=NON_PLATED\nT1C0.300\n%\nT1\nX6.0Y2.0\nM30\n", 2, "npth");
    EXPECT_TRUE(PlatedHolePoints(layer).empty());

    ImportDrill("M48\nMETRIC,TZ\n;TYPE=PLATED\nT1C0.300\n%\nT1\nX2.0Y2.0\nX2.1Y2.0\nM30\n", 2,
                "pth");
    // Vias of board layers 2 to 3 count, of 3 to 4 not.
    ImportDrill("M48\nMETRIC,TZ\n;TYPE=PLATED\nT1C0.200\n%\nT1\nX4.0Y2.0\nM30\n", 3, "L2_L3");
    ImportDrill("M48\nMETRIC,TZ\n;TYPE=PLATED\nT1C0.200\n%\nT1\nX6.0Y2.0\nM30\n", 3, "L3-L4");
    const std::vector<lPOINT> holes = PlatedHolePoints(layer);
    ASSERT_EQ(holes.size(), 3u);
    // The pad with two holes is copied once per hole.
    EXPECT_EQ(Centres(PadOutlinesHolding(layer, holes)),
              (std::vector<lPOINT>{{DbMm(2), DbMm(2)}, {DbMm(2), DbMm(2)}, {DbMm(4), DbMm(2)}}));
}

// Second-layer pads against first-layer pads: centred within 2 units, 3
// units off, overlapping two pads (the smaller decides), overlapping nothing,
// and centred on one of two equal pads while meeting the other (its own pad
// decides, whichever the tree meets first).
TEST_F(PadSelectionsTest, OffCentrePadsPairWithTheSmallestOverlappedPad) {
    const std::int32_t y = DbMm(2);
    const auto at = [](int place) { return DbMm(3.0 * place); };
    UNIT_GERBER first;
    const int pad = first.Aperture('R', DbMm(1));
    const int small = first.Aperture('R', DbMm(0.4));
    const int large = first.Aperture('R', DbMm(2));
    first.Flash(pad, at(1), y);
    first.Flash(pad, at(2), y);
    first.Flash(large, at(3), y);
    first.Flash(small, at(3) + DbMm(0.5), y);
    for (const int place : {4, 6}) {
        first.Flash(pad, at(place), y);
        first.Flash(pad, at(place) + (place == 4 ? -1 : 1) * DbMm(1.05), y);
    }
    const int firstLayer = first.Import(5);
    UNIT_GERBER second;
    const int opening = second.Aperture('R', DbMm(1.2));
    second.Flash(opening, at(1) + 2, y - 2);
    second.Flash(opening, at(2) + 3, y);
    second.Flash(opening, at(3) + DbMm(0.5), y);
    second.Flash(opening, at(5), y);
    second.Flash(opening, at(4), y);
    second.Flash(opening, at(6), y);
    const int secondLayer = second.Import(9);

    const OFF_CENTRE_PADS pads = FindOffCentrePads(firstLayer, secondLayer);
    EXPECT_EQ(Centres(pads.second), (std::vector<lPOINT>{{at(2) + 3, y}}));
    EXPECT_EQ(Centres(pads.first), (std::vector<lPOINT>{{at(2), y}}));
}

// LimeSDR's top copper with its round holes: the plated hits are the
// file's, and each lies in at most one pad of the top copper.
TEST_F(PadSelectionsTest, TheLimeSdrTopCopperHoldsItsPlatedHits) {
    KV_SKIP_WITHOUT_SAMPLES();
    const std::string drillFile =
        "altium-composite-drill/NC Drill/LimeSDR-QPCIe_1v2-RoundHoles.TXT";
    const int copper = ImportSampleGerber("altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GTL");
    const int drill = ImportSampleFile(drillFile);
    ASSERT_TRUE(copper > 0 && drill > 0);
    WritableLayerDesc(copper).cfg.type = 5;
    WritableLayerDesc(drill).cfg.type = 2;
    const std::vector<lPOINT> holes = PlatedHolePoints(copper);
    EXPECT_EQ(holes.size(), PlatedDrillHits(SampleBoardPath(drillFile)).size());
    const GroupListPtr pads = PadOutlinesHolding(copper, holes);
    std::size_t held = 0;
    for (const lPOLYGROUP* pad = pads.get(); pad != nullptr; pad = pad->next) {
        ++held;
    }
    EXPECT_GT(held, 0u);
    EXPECT_LE(held, holes.size());
}

} // namespace

} // namespace kv
