// The HPGL reader on small plots of our own and on the real plots of
// formats/hpgl/, read as File Import reads an HPGL file.
#include "automation/option_texts.hpp"
#include "board/dcodes/import_dcodes.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/numbers/database_units.hpp"
#include "geometry/primitives/rotation.hpp"
#include "import_fixture.hpp"
#include "io/drive/cutter_hpgl.hpp"
#include "io/export/export_file.hpp"
#include "io/hpgl/hpgl_reader.hpp"
#include "io/import/import_fill.hpp"
#include "io/import/import_run.hpp"
#include "io/import/install_readers.hpp"
#include "io/open/open_file.hpp"
#include "job/settings/settings_fields.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"
#include "test_fonts.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace kv {

namespace {

// A plotter unit (0.025 mm) in the test's job: metric units of 10 nm.
constexpr std::int32_t kPlu = 2500;

lPOINT P(std::int32_t x, std::int32_t y) {
    return {x * kPlu, y * kPlu};
}

struct DRAWN {
    // D-code number and segment of each draw.
    std::vector<std::pair<std::uint32_t, END_PTS>> draws;
    std::vector<lARC> arcs;
    std::vector<lPOINT> flashes;

    std::size_t Count() const { return draws.size() + arcs.size() + flashes.size(); }
    // The draws of one D-code in the order filed.
    std::vector<END_PTS> Of(std::uint32_t number) const {
        std::vector<END_PTS> of;
        for (const auto& [dcode, draw] : draws) {
            if (dcode == number) {
                of.push_back(draw);
            }
        }
        return of;
    }
};

class HpglReaderTest : public ImportTest {
protected:
    HpglReaderTest()
        : savedResolution_(ResolutionFactor()), savedMetric_(MetricDatabase()),
          fillScope_(SetImportPolygonFill(
              [this](const IMPORT_POLYGON_FILL& fill) { fills.push_back(fill); })) {
        InstallImportReaders();
        CamSettings().Set(settings::kHpglPenScale, 101);
        SetMetricDatabase(true);
        SetResolutionFactor(100);
        Answer({});
    }
    ~HpglReaderTest() override {
        SetImportPolygonFill(fillScope_);
        SetResolutionFactor(savedResolution_);
        SetMetricDatabase(savedMetric_);
    }

    bool Read(const std::string& text, std::uint8_t flags = 0x1A) {
        CamSettings().Set(settings::kHpglImportFlags, flags);
        return ReadFile(Write("plot.plt", text));
    }
    bool ReadFile(const std::string& path) {
        return ImportFileAsKind(CurrentJob(), ImportKind::kHpgl, {.path = path}, false);
    }

    static DRAWN Drawn() {
        DRAWN drawn;
        SET_OF_SMALL_INTS all;
        for (int layer = 1; layer < 256; ++layer) {
            all.Set(layer, true);
        }
        VisitAllRecordsWhile(all, [&drawn] {
            const DBP& dbp = Board().currentDbp;
            const REGION& region = *dbp.region;
            switch (region.kind) {
            case kFlash:
                drawn.flashes.push_back(static_cast<const FLASH_RECORD*>(dbp.element)->point);
                break;
            case kStraight:
                drawn.draws.emplace_back(BoardDCodes().Record(region.dcode).number,
                                         static_cast<const STRAIGHT_RECORD*>(dbp.element)->segment);
                break;
            case kArc:
                drawn.arcs.push_back(static_cast<const ARC_RECORD*>(dbp.element)->arc);
                break;
            default:
                break;
            }
            return true;
        });
        return drawn;
    }

    static std::int32_t PenSize(std::uint32_t number) {
        const DIX_DESC* record = FindImportDCode(static_cast<std::int32_t>(number));
        return record != nullptr ? record->shape.x : -1;
    }

    std::vector<IMPORT_POLYGON_FILL> fills;

private:
    int savedResolution_;
    bool savedMetric_;
    ImportPolygonFill fillScope_;
};

// Counts of what a plot gives, one row per behaviour.
TEST_F(HpglReaderTest, PlotsGiveTheirDrawsArcsAndPads) {
    struct CASE {
        const char* name;
        const char* text;
        std::uint8_t flags;
        std::size_t draws;
        std::size_t arcs;
        std::size_t flashes;
    };
    const CASE cases[] = {
        {"AA 360 is one circle", "IN;PU100,0;PD;AA0,0,360;", 0x1A, 0, 1, 0},
        {"CI30 one arc", "IN;PU0,0;CI30;", 0x1A, 0, 1, 0},
        {"CI30,5 72 chords", "IN;PU0,0;CI30,5;", 0x1A, 72, 0, 0},
        // The radius is an integer token: 2, then a chord angle of 0.5 degree.
        {"CI2.5 720 chords", "IN;PU0,0;CI2.5;", 0x1A, 720, 0, 0},
        {"CT1 tolerance equal to the radius 4 chords", "IN;CT1;PU0,0;CI30,30;", 0x1A, 4, 0, 0},
        {"CT1 tolerance over twice the radius one arc", "IN;CT1;PU0,0;CI30,61;", 0x1A, 0, 1, 0},
        {"zero-length draw with Make pads", "IN;PU10,10;PD10,10;", 0x1E, 0, 0, 1},
        {"zero-length draw with Ignore", "IN;PU10,10;PD10,10;", 0x1A, 0, 0, 0},
        {"EA draws four edges", "IN;PU0,0;EA100,50;", 0x1A, 4, 0, 0},
        {"EW draws the arc and two radii", "IN;PU0,0;EW100,0,90;", 0x1A, 2, 1, 0},
        {"a file ending inside PM draws nothing", "IN;PU0,0;PM0;PD100,0,100,100", 0x1A, 0, 0, 0},
        {"ignored and dropped commands", "IN;VS5;CO\"x\";QZ;PU0,0;PD10,0;", 0x1A, 1, 0, 0},
    };
    for (const CASE& c : cases) {
        JobScope job;
        EXPECT_TRUE(Read(c.text, c.flags)) << c.name;
        const DRAWN drawn = Drawn();
        EXPECT_EQ(drawn.draws.size(), c.draws) << c.name;
        EXPECT_EQ(drawn.arcs.size(), c.arcs) << c.name;
        EXPECT_EQ(drawn.flashes.size(), c.flashes) << c.name;
        EXPECT_EQ(TakeBoxes(), std::vector<std::string>{}) << c.name;
    }
}

// Where points land: separators, numbers split by a line break, relative
// moves, quarter-turn rotation and isotropic scaling.
TEST_F(HpglReaderTest, PointsMapThroughSeparatorsRotationAndScaling) {
    struct CASE {
        const char* name;
        const char* text;
        END_PTS draw;
    };
    const CASE cases[] = {
        {"commas", "IN;PA100,200PD300,200;", {P(100, 200), P(300, 200)}},
        {"blanks", "IN;PA100 200PD300 200;", {P(100, 200), P(300, 200)}},
        {"a line break inside a number", "IN;PU0,0;PD12\n34,0;", {P(0, 0), P(1234, 0)}},
        {"signs", "IN;PU+10,-0;PD-20,+30;", {P(10, 0), P(-20, 30)}},
        {"fractions", "IN;PU10.5,0;PD20.25,0;", {{26250, 0}, {50625, 0}}},
        {"more digits than a double holds exactly",
         "IN;PU0,0;PD00000000000000000030,40;",
         {P(0, 0), P(30, 40)}},
        {"the file's last number", "IN;PU0,0;PD30,40", {P(0, 0), P(30, 40)}},
        {"lower case", "in;pu0,0;pd30,40;", {P(0, 0), P(30, 40)}},
        {"relative", "IN;PU10,10;PR;PD5,-5;", {P(10, 10), P(15, 5)}},
        {"RO90 turns a quarter", "IN;RO90;PU0,0;PD100,0;", {P(0, 0), P(0, 100)}},
        {"RO45 turns nothing", "IN;RO45;PU0,0;PD100,0;", {P(0, 0), P(100, 0)}},
        // P2 - P1 = (1,000,000, 500,000) units: isotropic scales of 50,000 per
        // user unit.
        {"SC isotropic", "IN;IP0,0,400,200;SC0,10,0,10;PU0,0;PD10,10;", {{0, 0}, {500000, 500000}}},
        {"AA 360 leaves the point", "IN;PU100,0;PD;AA0,0,360;PD200,0;", {P(100, 0), P(200, 0)}},
    };
    for (const CASE& c : cases) {
        JobScope job;
        const double rotation = GLOBAL_ROTATION.angle;
        EXPECT_TRUE(Read(c.text)) << c.name;
        const DRAWN drawn = Drawn();
        ASSERT_EQ(drawn.draws.size(), 1u) << c.name;
        EXPECT_EQ(drawn.draws[0].second, c.draw) << c.name;
        EXPECT_EQ(GLOBAL_ROTATION.angle, rotation) << c.name;
    }
}

TEST_F(HpglReaderTest, PenWidthsDefineThePenApertures) {
    // PW without a pen number sets pen 1's width only.
    EXPECT_TRUE(Read("IN;SP2;PW0.5;PU0,0;PD10,0;SP1;PD20,0;"));
    const DRAWN drawn = Drawn();
    ASSERT_EQ(drawn.draws.size(), 2u);
    EXPECT_EQ(drawn.Of(102), (std::vector<END_PTS>{{P(0, 0), P(10, 0)}}));
    EXPECT_EQ(drawn.Of(101), (std::vector<END_PTS>{{P(10, 0), P(20, 0)}}));
    EXPECT_EQ(PenSize(102), 30000);
    EXPECT_EQ(PenSize(101), 50000);
}

// PM with a PM1 inside holds two subpolygons: FP hands both to the fill
// engine, EP draws both closed back to their first points.
TEST_F(HpglReaderTest, PolygonModeFillsAndEdgesBothSubpolygons) {
    EXPECT_TRUE(Read("IN;PU0,0;PM0;PD100,0,100,100,0,100;PM1;PU200,0;PD300,0,300,100;PM2;"
                     "FT;FP;EP;"));
    ASSERT_EQ(fills.size(), 1u);
    const std::vector<std::vector<lPOINT>> polygons = {{P(0, 0), P(100, 0), P(100, 100), P(0, 100)},
                                                       {P(200, 0), P(300, 0), P(300, 100)}};
    EXPECT_EQ(fills[0].polygons, polygons);
    EXPECT_EQ(fills[0].dcode, 101u);
    // The pen's 0.3 mm less one mil.
    EXPECT_EQ(fills[0].width, 30000 - 2540);
    const DRAWN drawn = Drawn();
    std::vector<END_PTS> edges = drawn.Of(101);
    std::vector<END_PTS> expected = {
        {P(0, 0), P(100, 0)},     {P(100, 0), P(100, 100)}, {P(100, 100), P(0, 100)},
        {P(0, 100), P(0, 0)},     {P(200, 0), P(300, 0)},   {P(300, 0), P(300, 100)},
        {P(300, 100), P(200, 0)},
    };
    const auto order = [](const END_PTS& a, const END_PTS& b) {
        return std::tie(a.start.x, a.start.y, a.end.x, a.end.y) <
               std::tie(b.start.x, b.start.y, b.end.x, b.end.y);
    };
    std::sort(edges.begin(), edges.end(), order);
    std::sort(expected.begin(), expected.end(), order);
    EXPECT_EQ(edges, expected);
}

TEST_F(HpglReaderTest, WedgesAndFilledRectanglesGoToTheFillEngine) {
    for (const char* text :
         {"IN;PU0,0;WG100,0,90;", "IN;PU0,0;TG100,0,90;", "IN;PU0,0;UG100,0,90;"}) {
        fills.clear();
        JobScope job;
        EXPECT_TRUE(Read(text)) << text;
        ASSERT_EQ(fills.size(), 1u) << text;
        ASSERT_EQ(fills[0].polygons.size(), 1u) << text;
        const std::vector<lPOINT>& wedge = fills[0].polygons[0];
        EXPECT_EQ(wedge.front(), P(100, 0)) << text;
        EXPECT_EQ(wedge[wedge.size() - 3], P(0, 100)) << text;
        EXPECT_EQ(wedge[wedge.size() - 2], P(0, 0)) << text;
        EXPECT_EQ(Drawn().Count(), 0u) << text;
    }
    fills.clear();
    EXPECT_TRUE(Read("IN;PU0,0;FT4,10,30;RA100,50;"));
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].width, 10 * kPlu);
    EXPECT_EQ(fills[0].firstAngle, 30);
    EXPECT_EQ(fills[0].secondAngle, 90);
    fills.clear();
    EXPECT_TRUE(Read("IN;PU0,0;RA100,50;", 0x1A | kHpglIgnorePolygonFills));
    EXPECT_TRUE(fills.empty());
}

TEST_F(HpglReaderTest, ALabelKeepsItsFirst150Characters) {
    const TEST_FONT_FOLDER fonts;
    fonts.Write("dmpl", StandardFont(EveryCharacterGlyphs()));
    EXPECT_TRUE(Read("IN;PU0,0;LB" + std::string(200, 'A') + "\x03;PD0,100;"));
    const DRAWN drawn = Drawn();
    // One stroke per character, then the pen's draw from the label's end.
    EXPECT_EQ(drawn.Of(201).size(), 150u);
    const std::vector<END_PTS> after = drawn.Of(101);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_GT(after[0].start.x, P(100, 0).x);
}

// Refusals leave the job as it was: an unsupported command (the stand-in
// translator refuses too), an SC window of no width, an escape that leaves
// X as a command, a coordinate beyond the range, PM with a bad digit.
TEST_F(HpglReaderTest, FailuresKeepNothingOfTheFile) {
    struct CASE {
        const char* text;
        const char* box;
    };
    const CASE cases[] = {
        {"IN;PU0,0;PD10,0;\nGM1,2;", "HPGL command GM at line 2 is not supported"},
        {"IN;PU0,0;PD10,0;LA1,4;", "HPGL command LA at line 1 is not supported"},
        {"IN;PU0,0;PD10,0;SC0,0,0,10;PD5,5;", "HPGL command SC at line 1 is not supported"},
        {"IN;PU0,0;PD10,0;SC0,10;", "HPGL command SC at line 1 is not supported"},
        {"\x1b%-12345X@PJL\nIN;PD10,10;", "HPGL command XP at line 1 is not supported"},
        {"IN;PU0,0;PD10,0;\nPD500000000,0;",
         "Error in line 2 col 14:\nPD500000000,0;\nLargest possible coordinate=400000"},
        {"IN;PU0,0;PM0;PD10,0;PM3;", "Error in line 1 col 23:\nIN;PU0,0;PM0;PD10,0;PM3"},
        // The excerpt shows the line in pieces of 30 characters: the last one read.
        {"IN;PU0,0;PU0,0;PU0,0;PU0,0;PM0;PD10,0;PM3;", "Error in line 1 col 41:\n;PD10,0;PM3"},
        {"IN;\r\nPU0,0;PM0;PD10,0;PM3;", "Error in line 2 col 20:\nPU0,0;PM0;PD10,0;PM3"},
    };
    for (const CASE& c : cases) {
        JobScope job;
        EXPECT_FALSE(Read(c.text)) << c.text;
        EXPECT_EQ(Drawn().Count(), 0u) << c.text;
        EXPECT_EQ(TakeBoxes(), std::vector<std::string>{c.box}) << c.text;
    }
}

// The real plots: those using only supported commands read without a
// message, the others fail whole.
TEST_F(HpglReaderTest, SamplePlotsReadOrFailWhole) {
    KV_SKIP_WITHOUT_SAMPLES();
    const TEST_FONT_FOLDER fonts;
    fonts.Write("dmpl", StandardFont(EveryCharacterGlyphs()));
    struct CASE {
        const char* file;
        const char* box;
    };
    const CASE cases[] = {
        {"arcs.hp", ""},
        {"ci.hp", ""},
        {"lt.hp", ""},
        {"pw.hpg", ""},
        {"pages.hp", ""},
        {"fill.plt", ""},
        {"la.hp", "HPGL command LA at line"},
        // Both set line attributes (LA) before their first encoded polyline.
        {"HSG_ISO.plt", "HPGL command LA at line"},
        {"PLOTFILE.plt", "HPGL command LA at line"},
    };
    for (const CASE& c : cases) {
        JobScope job;
        fills.clear();
        CamSettings().Set(settings::kHpglImportFlags, std::uint8_t{0x1A});
        const bool read = ReadFile(SamplesFolder() + "/formats/hpgl/" + c.file);
        const std::vector<std::string> boxes = TakeBoxes();
        if (*c.box == '\0') {
            EXPECT_TRUE(read) << c.file;
            EXPECT_EQ(boxes, std::vector<std::string>{}) << c.file;
            EXPECT_GT(Drawn().Count() + fills.size(), 0u) << c.file;
        } else {
            EXPECT_FALSE(read) << c.file;
            ASSERT_EQ(boxes.size(), 1u) << c.file;
            EXPECT_EQ(boxes[0].rfind(c.box, 0), 0u) << boxes[0];
            EXPECT_EQ(Drawn().Count(), 0u) << c.file;
        }
    }
}

TEST_F(HpglReaderTest, TheFillSampleHandsSixteenFillsAndDrawsTheirEdges) {
    KV_SKIP_WITHOUT_SAMPLES();
    const TEST_FONT_FOLDER fonts;
    fonts.Write("dmpl", StandardFont(EveryCharacterGlyphs()));
    CamSettings().Set(settings::kHpglImportFlags, std::uint8_t{0x1A});
    EXPECT_TRUE(ReadFile(SamplesFolder() + "/formats/hpgl/fill.plt"));
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{});
    EXPECT_EQ(fills.size(), 16u);
    // EP's 96 triangle edges and the frame's four (EA), beside the labels'
    // strokes in their own D-code. Relative moves add up in whole user
    // units, so each triangle ends short of its start and EP closes it with
    // a draw shorter than a plotter unit.
    std::size_t edges = 0;
    std::size_t closings = 0;
    for (const auto& [number, draw] : Drawn().draws) {
        if (number < 201) {
            const bool shortDraw = std::abs(draw.end.x - draw.start.x) < kPlu &&
                                   std::abs(draw.end.y - draw.start.y) < kPlu;
            (shortDraw ? closings : edges) += 1;
        }
    }
    EXPECT_EQ(edges, 100u);
    EXPECT_EQ(closings, 32u);
}

// Three pages, each a label and an edged rectangle (EA): the labels' strokes
// in their own D-code stand on three baselines, the rectangles give 12 edges.
TEST_F(HpglReaderTest, ThePagesSampleGivesThreeLabelsAndTwelveEdges) {
    KV_SKIP_WITHOUT_SAMPLES();
    const TEST_FONT_FOLDER fonts;
    fonts.Write("dmpl", StandardFont(EveryCharacterGlyphs()));
    CamSettings().Set(settings::kHpglImportFlags, std::uint8_t{0x1A});
    EXPECT_TRUE(ReadFile(SamplesFolder() + "/formats/hpgl/pages.hp"));
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{});
    std::size_t edges = 0;
    std::set<std::int32_t> baselines;
    for (const auto& [number, draw] : Drawn().draws) {
        if (number < 201) {
            ++edges;
        } else {
            baselines.insert(std::min(draw.start.y, draw.end.y));
        }
    }
    EXPECT_EQ(edges, 12u);
    EXPECT_EQ(baselines.size(), 3u);
}

// A board's copper plotted by a PCB program: absolute moves in plotter units
// and pens up to 0.4 mm. The layer's extent is the box of the file's PA
// points grown by at most the widest pen's half width.
TEST_F(HpglReaderTest, TheBoardPlotFillsOneLayerOverItsCoordinates) {
    KV_SKIP_WITHOUT_SAMPLES();
    const std::string path = SamplesFolder() + "/formats/hpgl/pic_programmer-F_Cu.plt";
    // The box of every "PA x,y" of the file, in database units.
    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    lRECT named = kEmptyRect;
    for (std::size_t at = text.find("PA"); at != std::string::npos; at = text.find("PA", at)) {
        at = text.find_first_not_of(' ', at + 2);
        int x = 0;
        int y = 0;
        const char* end = text.data() + text.size();
        const auto first = std::from_chars(text.data() + at, end, x);
        if (first.ec == std::errc() && first.ptr < end && *first.ptr == ',' &&
            std::from_chars(first.ptr + 1, end, y).ec == std::errc()) {
            named.IncludePoint(x * kPlu, y * kPlu);
        }
    }
    ASSERT_LT(named.minx, named.maxx);
    EXPECT_TRUE(ReadFile(path));
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{});
    EXPECT_EQ(HighestUsedLayer(), 1);
    SET_OF_SMALL_INTS first;
    first.Set(1, true);
    const lRECT box = GetLayerSetExtent(first, true, true);
    constexpr std::int32_t kHalfPen = 20000; // 0.2 mm
    EXPECT_GE(box.minx, named.minx - kHalfPen);
    EXPECT_GE(box.miny, named.miny - kHalfPen);
    EXPECT_LE(box.maxx, named.maxx + kHalfPen);
    EXPECT_LE(box.maxy, named.maxy + kHalfPen);
    // What is drawn spans nearly all of it: the outermost points are pads'
    // centres, reached with the pen up.
    EXPECT_GT(box.maxx - box.minx, (named.maxx - named.minx) * 9 / 10);
    EXPECT_GT(box.maxy - box.miny, (named.maxy - named.miny) * 9 / 10);
}

// A board outline written as cutter HPGL and read back: the draws end where
// the Gerber file's do, within a plotter unit.
TEST_F(HpglReaderTest, ACutterPlotOfABoardOutlineReadsBackToItsDraws) {
    KV_SKIP_WITHOUT_SAMPLES();
    const std::string gerber = SampleBoardPath("kicad-older/chibi_2024-Edge.Cuts.gbr");
    const std::string plot = root + "/edge.plt";
    EXPORT_RUN run;
    ASSERT_TRUE(OutputCutterHPGLFile(gerber, plot, kCutterNoPads, run));
    ASSERT_TRUE(OpenAnyFile(CurrentJob(), {.path = gerber}));
    const DRAWN original = Drawn();
    ASSERT_GT(original.draws.size(), 0u);
    JobScope job;
    EXPECT_TRUE(ReadFile(plot));
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{});
    const DRAWN read = Drawn();
    ASSERT_EQ(read.draws.size(), original.draws.size());
    EXPECT_EQ(read.arcs.size(), original.arcs.size());
    const auto near = [](lPOINT a, lPOINT b) {
        return std::abs(a.x - b.x) <= kPlu && std::abs(a.y - b.y) <= kPlu;
    };
    for (const auto& [number, draw] : read.draws) {
        const bool found =
            std::any_of(original.draws.begin(), original.draws.end(), [&](const auto& o) {
                return (near(draw.start, o.second.start) && near(draw.end, o.second.end)) ||
                       (near(draw.start, o.second.end) && near(draw.end, o.second.start));
            });
        EXPECT_TRUE(found) << draw.start.x << "," << draw.start.y << " " << draw.end.x << ","
                           << draw.end.y;
    }
}

} // namespace

} // namespace kv
