/*
 * Checks the text that WriteGDSText produces from a job's layers, both line by line and by reading
 * it back in. The tests fill layers with a hand-built region or with imported Gerber data, then
 * write them through Gds, which leaves the result in out.txt under the fixture's root and returns
 * its lines. Boundaries and FileAreas parse those lines, one into a string per element for checks
 * of order and direction, the other into an area per layer. The round trip reopens the same
 * out.txt, so Gds must run before it.
 */
#include "board/elements/element_adding.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "geometry/records/poly_builder.hpp"
#include "gerber_fixture.hpp"
#include "io/export/export_file.hpp"
#include "io/gds/gds_text_writer.hpp"
#include "io/open/import_commands.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"
#include "text_lines.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace kv::gds_text_writer_test {
namespace {

// The square of the side with its lower left corner at the point, counter-
// clockwise.
lPOLY Square(lPOINT corner, std::int32_t side) {
    POLY_BUILDER builder(nullptr);
    builder.AddPoint(corner.x, corner.y);
    builder.AddPoint(corner.x + side, corner.y);
    builder.AddPoint(corner.x + side, corner.y + side);
    builder.AddPoint(corner.x, corner.y + side);
    return builder.ToPoly(0);
}

// A metric job of 1 nm units.
class GdsTextWriterTest : public GerberReaderTest {
protected:
    std::vector<std::string> Gds(std::initializer_list<int> layers) {
        SET_OF_SMALL_INTS set;
        for (const int layer : layers) {
            set.Set(layer, true);
        }
        EXPORT_RUN run;
        run.SetOverwriteConfirmed(true);
        const std::string path = root + "/out.txt";
        // A failed write is recorded but does not stop the helper, so callers still get whatever
        // lines the path yields.
        EXPECT_TRUE(WriteGDSText(run, path, set, DIM_UNITS(1, kUnitsMicron)));
        return TextLines(Read(path));
    }
    // The point lines of every BOUNDARY, each element's lines joined by "|".
    static std::vector<std::string> Boundaries(const std::vector<std::string>& lines) {
        std::vector<std::string> found;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] != "BOUNDARY") {
                continue;
            }
            std::string joined;
            // Moves the outer loop's index too, so the search resumes after this element's ENDEL.
            // The LAYER and DATATYPE lines come first in the joined text, as in "LAYER 2;|DATATYPE
            // 0;|XY  0: 0|".
            for (++i; i < lines.size() && lines[i] != "ENDEL"; ++i) {
                joined += lines[i] + "|";
            }
            found.push_back(joined);
        }
        return found;
    }
};

TEST_F(GdsTextWriterTest, AHoledSquareIsItsOutlineClockwiseThenItsHole) {
    BindDisplayUnits(CamSettings().DisplayUnitsField());
    CamSettings().Set(settings::kDisplayUnits, std::int8_t{kUnitsMm});
    ASSERT_EQ(DisplayUnits(), kUnitsMm);
    // Square gives both rings counter-clockwise, so the clockwise outline expected below cannot
    // come straight from the input.
    auto* group = new lPOLYGROUP(Square({0, 0}, 4000));
    group->AddHole(new lPOLY(Square({1000, 1000}, 1000)));
    OpenRegion({kUnselectedBank, 2, 1}, kRegionKind, 0);
    ASSERT_TRUE(AddRegionElement(group));
    const std::vector<std::string> lines = Gds({2});
    BindDisplayUnits(nullptr);
    // Keeps the seven-line header slice and the two-line tail slice within the vector.
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7),
              (std::vector<std::string>{"HEADER;", "BGNLIB", "LIBNAME lib;", "UNITS 0.001 1e-09;",
                                        "BGNSTR", "STRNAME cell;", ""}));
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
              (std::vector<std::string>{"ENDSTR", "ENDLIB"}));
    const std::vector<std::string> boundaries = Boundaries(lines);
    ASSERT_EQ(boundaries.size(), 2u);
    // The points as a ring read twice, so that a run of vertices can be
    // looked for wherever the ring starts.
    const auto twice = [](const std::string& b) {
        // The first ";" after the points ends the closing point, and the "|" before it ends the
        // last distinct one. So "0: 0|0: 4000|4000: 4000|4000: 0|0: 0;|" loses its repeated point,
        // and doubling the rest puts a "|" before every vertex at least once, which the searches
        // below rely on.
        const std::size_t xy = b.find("XY  ") + 4;
        const std::string ring = b.substr(xy, b.rfind('|', b.find(';', xy)) - xy + 1);
        return ring + ring;
    };
    EXPECT_EQ(boundaries[0].substr(0, 20), "LAYER 2;|DATATYPE 0;") << boundaries[0];
    // Outline clockwise: from (0,0) up to (0,4000); hole counter-clockwise.
    EXPECT_NE(twice(boundaries[0]).find("|0: 0|0: 4000|"), std::string::npos) << boundaries[0];
    EXPECT_NE(twice(boundaries[1]).find("|1000: 1000|2000: 1000|"), std::string::npos)
        << boundaries[1];
    for (const std::string& b : boundaries) {
        // Five point lines, the last repeating the first with ";".
        const std::size_t xy = b.find("XY  ") + 4;
        const std::string first = b.substr(xy, b.find('|', xy) - xy);
        EXPECT_NE(b.find("|" + first + ";|"), std::string::npos) << b;
        // One "|" each for LAYER and DATATYPE, then five for the points.
        EXPECT_EQ(std::count(b.begin(), b.end(), '|'), 2 + 5) << b;
    }
}

// The step and repeat has 2 columns 5 mm apart and 3 rows 3 mm apart. The 1 mm pad at the origin
// has its corner at -500000 nm, so columns start at -500000 and 4500000, and rows at -500000,
// 2500000 and 5500000. The expected order runs up the first column and down the second.
TEST_F(GdsTextWriterTest, ABlockIsWrittenOncePerCopyColumnByColumn) {
    ASSERT_TRUE(Import("%FSLAX46Y46*%\n%MOMM*%\n%SRX2Y3I5J3*%\n%ADD10R,1X1*%\nD10*\n"
                       "X0Y0D03*\n%SR*%\nM02*\n"));
    std::vector<std::string> corners;
    for (const std::string& b : Boundaries(Gds({1}))) {
        // The copy's lowest x and y: its pad's lower left corner.
        std::int64_t x = 1LL << 40;
        std::int64_t y = 1LL << 40;
        std::size_t at = 0;
        while ((at = b.find(": ", at)) != std::string::npos) {
            // The x starts after a "|" or, on the XY line, after a blank. Parsing of y stops by
            // itself at the "|" or ";" that follows the digits.
            const std::size_t begin = b.find_last_of("| ", at - 1) + 1;
            x = std::min<std::int64_t>(x, std::stoll(b.substr(begin, at - begin)));
            y = std::min<std::int64_t>(y, std::stoll(b.substr(at + 2)));
            // Steps past this separator, as the search would otherwise find it again without end.
            at += 2;
        }
        corners.push_back(std::to_string(x) + "," + std::to_string(y));
    }
    EXPECT_EQ(corners,
              (std::vector<std::string>{"-500000,-500000", "-500000,2500000", "-500000,5500000",
                                        "4500000,5500000", "4500000,2500000", "4500000,-500000"}));
}

TEST_F(GdsTextWriterTest, AnUnwritableTargetGivesError25AndNoMessage) {
    SET_OF_SMALL_INTS set;
    set.Set(1, true);
    EXPORT_RUN run;
    EXPECT_FALSE(WriteGDSText(run, root + "/missing/out.txt", set, DIM_UNITS(1, kUnitsMicron)));
    EXPECT_EQ(LastErrorNumber(), kErrFileAccess);
    EXPECT_FALSE(std::filesystem::exists(root + "/missing/out.txt"));
}

// The filled area of each layer of a GDS-TXT file of the writer's form: the
// outlines run clockwise and the holes counter-clockwise, so the layer's
// signed areas add up to minus its area.
std::map<int, double> FileAreas(const std::vector<std::string>& lines) {
    std::map<int, double> areas;
    int layer = 0;
    std::vector<std::pair<double, double>> ring;
    for (const std::string& line : lines) {
        double x = 0;
        double y = 0;
        if (std::sscanf(line.c_str(), "LAYER %d;", &layer) == 1) {
            // One ring is gathered per element, so the points of the previous one must go before
            // new ones arrive.
            ring.clear();
        } else if (std::sscanf(line.c_str(), "XY %lf: %lf", &x, &y) == 2 ||
                   std::sscanf(line.c_str(), "%lf: %lf", &x, &y) == 2) {
            ring.emplace_back(x, y);
        } else if (line == "ENDEL") {
            double twice = 0;
            // Sums over the edges and needs no wrap-around, because the file repeats the first
            // point at the end. A clockwise square of side 4000 gives twice = -32000000 and adds
            // 16000000 to its layer; a counter-clockwise hole of side 1000 then takes off 1000000.
            for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
                twice += ring[i].first * ring[i + 1].second - ring[i + 1].first * ring[i].second;
            }
            areas[layer] -= twice / 2;
        }
    }
    return areas;
}

// kicad-older's two copper layers give the file checked in from an earlier
// export of them, byte for byte; read back into a fresh job with the layer
// numbers kept, the same layers hold the file's areas.
TEST_F(GdsTextWriterTest, TheOlderKicadCopperLayersGiveTheExpectedFileAndReadBack) {
    KV_SKIP_WITHOUT_SAMPLES();
    ASSERT_EQ(ImportSampleGerber("kicad-older/chibi_2024-F.Cu.gbr"), 1);
    ASSERT_EQ(ImportSampleGerber("kicad-older/chibi_2024-B.Cu.gbr"), 2);
    const std::vector<std::string> lines = Gds({1, 2});
    const std::vector<std::string> expected =
        TextLines(Read(KV_TEST_DATA_DIR "/gds/chibi_copper.txt"));
    // Catches output that merely stops early: mismatch then ends at lines.end() and reports no
    // line.
    EXPECT_EQ(lines.size(), expected.size());
    const auto differ = std::mismatch(lines.begin(), lines.end(), expected.begin(), expected.end());
    if (differ.first != lines.end()) {
        ADD_FAILURE() << "line " << (differ.first - lines.begin() + 1) << ": " << *differ.first;
    }

    std::map<int, double> areas = FileAreas(lines);
    ASSERT_EQ(areas.size(), 2u);
    JobScope job;
    // With the layer numbers kept, the data goes to layers 1 and 2 and not to the given layer 5,
    // which the last check expects to be empty.
    ASSERT_TRUE(ImportGDSText(root + "/out.txt", 5, true, true));
    for (const int layer : {1, 2}) {
        double read = 0;
        ForEachElementInLayers(SingleLayerSet(layer), [&read] {
            read += PolyGroupListArea(ElementToPolyGroups(Board().currentDbp).get());
            return true;
        });
        // Without this, a layer absent from the file would count as 0 and match an empty layer
        // read back.
        EXPECT_GT(areas[layer], 0) << layer;
        EXPECT_NEAR(read, areas[layer], areas[layer] * 1e-9) << layer;
    }
    EXPECT_FALSE(LayerHasData(3));
    EXPECT_FALSE(LayerHasData(5));
}

} // namespace
} // namespace kv::gds_text_writer_test
