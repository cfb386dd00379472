// Real Gerber files read by boarddump, each into a fresh job, against what an
// independent block counter finds in them.
#include "boarddump_run.hpp"
#include "gerber_block_counter.hpp"
#include "job_dump_text.hpp"
#include "sample_skip.hpp"

#include <charconv>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace kv {

namespace {

// The slash is added here, so the relative names passed to ReadSample and SampleBytes are appended
// directly.
const std::string kSampleBoards = SampleBoardPath("") + "/";

// Database units in one inch, which must agree with the job arguments they are passed with: one
// unit is a microinch under kCoarseInchJob and a nanometre under kFineMetricJob, so 1 mm is
// 1000000 fine units. A mismatched pair would scale the counter's view differently from the dump.
constexpr double kCoarseInchUnits = 1e6;
constexpr double kFineMetricUnits = 25.4e6;
constexpr double kMmPerInch = 25.4;
constexpr int kTopCopperType = 5;
// The finer grid of the two jobs, in coarse inch units: one unit of each
// rounding on either side.
constexpr double kCoarseToFineSlack = 2 * kMmPerInch;

const std::vector<std::string> kCoarseInchJob = {"--units", "inch", "--resolution", "100"};
const std::vector<std::string> kFineMetricJob = {"--units", "mm", "--resolution", "1000"};

// Binary mode hands the counter the bytes as they are on disk, line ends included. A file that
// cannot be opened gives an empty string rather than an error.
std::string SampleBytes(const std::string& relative) {
    std::ifstream file(kSampleBoards + relative, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// One line per D-code, in number order since the map is sorted, so that a failed comparison shows
// which D-code differs. Three flashes and two draws of D10 give "D10: 3 2 0".
std::string UsesText(const std::map<int, APERTURE_USES>& uses) {
    std::string text;
    for (const auto& [number, u] : uses) {
        text += "D" + std::to_string(number) + ": " + std::to_string(u.flashes) + " " +
                std::to_string(u.draws) + " " + std::to_string(u.arcs) + "\n";
    }
    return text;
}

// boarddump reading one sample with autotranscode off, so that the D-codes
// keep the file's numbers, and the counter's view of the same bytes.
struct READ_SAMPLE {
    JOB_DUMP dump;
    GERBER_COUNT count;
    std::string output;
    int status = -1;
};

// unitsPerInch has to be the scale that the job arguments set up, because the counter converts
// coordinates with it while boarddump takes its own from the arguments.
READ_SAMPLE ReadSample(const std::string& relative, const std::vector<std::string>& job,
                       double unitsPerInch) {
    std::vector<std::string> arguments = job;
    arguments.push_back("--no-autotranscode");
    arguments.push_back(kSampleBoards + relative);
    const BOARDDUMP_RUN run = RunBoarddump(arguments);
    // The values follow the member order of READ_SAMPLE; reordering its fields means reordering
    // these too.
    return {ParseJobDump(run.output), CountGerberBlocks(SampleBytes(relative), unitsPerInch),
            run.output, run.status};
}

// Two opposite corners are enough to stretch the box over a layer's whole extent. A dump without
// layers leaves the box as it was constructed.
COUNTED_BOX UnionOfExtents(const JOB_DUMP& dump) {
    COUNTED_BOX box;
    for (const DUMPED_LAYER& layer : dump.layers) {
        box.Add(layer.extent.minX, layer.extent.minY);
        box.Add(layer.extent.maxX, layer.extent.maxY);
    }
    return box;
}

// What an aperture definition makes of its template, as far as it can be
// told without building the shape: the letter, and the sizes (database units)
// where a standard shape keeps them; -1 for a size not checked.
struct EXPECTED_SHAPE {
    char letter = '?';
    std::int64_t x = -1;
    std::int64_t y = -1;
};

// Splits the sizes of an aperture definition at each X: "0.5X0.25" gives 0.5 and 0.25, and empty
// text gives no values. A part that does not parse as a number counts as 0.
std::vector<double> Modifiers(std::string_view text) {
    std::vector<double> values;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('X'), text.size());
        double value = 0.0;
        std::from_chars(text.data(), text.data() + end, value);
        values.push_back(value);
        // The last value has no X after it, and removing one character more than the view holds
        // would be undefined, hence the limit.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return values;
}

// No value means that the template is not a single letter followed by a comma, or not one of the
// four handled below; the caller then only asks that some shape exists.
std::optional<EXPECTED_SHAPE> ExpectedShape(const std::string& definition,
                                            double unitsPerFileUnit) {
    if (definition.size() < 2 || definition[1] != ',') {
        return std::nullopt;
    }
    const std::vector<double> m = Modifiers(std::string_view(definition).substr(2));
    const auto units = [unitsPerFileUnit](double v) {
        // The sign is dropped and the size rounded to whole units: 0.02 inch at 1000000 units per
        // inch is 20000.
        return static_cast<std::int64_t>(std::round(std::fabs(v) * unitsPerFileUnit));
    };
    const std::int64_t first = m.empty() ? 0 : units(m[0]);
    // A missing second size repeats the first, so a rectangle or obround given one size is treated
    // as having equal sides.
    const std::int64_t second = m.size() < 2 ? first : units(m[1]);
    const bool secondHole = m.size() > 3;
    switch (definition[0]) {
    case 'C':
        // A third modifier means a hole with two sizes, which the round shape cannot keep, so a
        // macro shape is expected.
        if (m.size() > 2) {
            return EXPECTED_SHAPE{'M'};
        }
        // For a circle y is the hole's diameter, and 0 demands that there is none. In a metric
        // file read at 1000000 units per mm, "C,0.5X0.25" gives x 500000 and y 250000.
        return EXPECTED_SHAPE{'C', first, m.size() > 1 ? second : 0};
    case 'R':
    case 'O': {
        const bool round = definition[0] == 'O';
        // A height of 0 counts as equal to the width. The width of 0 is tested before this is
        // used, so "R,0X1" gives 'F' and not 'R'.
        const bool equal = second == 0 || second == first;
        if (first == 0) {
            return EXPECTED_SHAPE{'F'};
        }
        // The third modifier is the hole: "R,0.5X0.5X0.25" stays a square with a hole, while
        // "R,0.5X0.3X0.25" becomes a macro shape.
        if (m.size() > 2) {
            // A round hole is kept only in a round or square result.
            return equal && !secondHole ? EXPECTED_SHAPE{round ? 'C' : 'S', first, units(m[2])}
                                        : EXPECTED_SHAPE{'M'};
        }
        if (equal) {
            return EXPECTED_SHAPE{round ? 'C' : 'S', first, -1};
        }
        return EXPECTED_SHAPE{round ? 'O' : 'R', first, second};
    }
    case 'P': {
        // Modifiers of a polygon are diameter, vertex count, rotation and hole sizes. Only eight
        // vertices turned by 22.5 degrees, which puts sides parallel to the axes, give 'E', and a
        // fifth modifier, a second hole size, rules it out. Sizes are left unchecked.
        const double rotation = m.size() > 2 ? m[2] : 0.0;
        const bool octagon =
            m.size() > 1 && m[1] == 8 && std::fabs(rotation - 22.5) < 0.01 && m.size() < 5;
        return EXPECTED_SHAPE{octagon ? 'E' : 'M'};
    }
    default:
        return std::nullopt;
    }
}

// The D-codes of the job are those the file defines, each as its template
// makes it (a macro aperture has some shape); others are left unused.
void ExpectDCodesAsDefined(const READ_SAMPLE& read, double unitsPerInch) {
    // Definitions are in the file's own unit, whatever the job's. A metric file in the coarse inch
    // job has 1000000 / 25.4, about 39370 units per mm.
    const double unitsPerFileUnit = read.count.inch ? unitsPerInch : unitsPerInch / kMmPerInch;
    for (const auto& [number, dcode] : read.dump.dcodes) {
        if (read.count.apertures.count(number) == 0) {
            EXPECT_EQ(dcode.uses, APERTURE_USES{}) << "D" << number << " is used, not defined";
        }
    }
    for (const auto& [number, definition] : read.count.apertures) {
        const auto dcode = read.dump.dcodes.find(number);
        if (dcode == read.dump.dcodes.end()) {
            ADD_FAILURE() << "D" << number << " is defined, not in the job";
            // Going on reports the remaining D-codes as well, and the missing entry must not be
            // dereferenced below.
            continue;
        }
        SCOPED_TRACE("D" + std::to_string(number) + " " + definition);
        const std::optional<EXPECTED_SHAPE> expected = ExpectedShape(definition, unitsPerFileUnit);
        if (!expected) {
            EXPECT_NE(dcode->second.letter, '?');
            continue;
        }
        EXPECT_EQ(dcode->second.letter, expected->letter);
        if (expected->x >= 0) {
            // One unit of difference is allowed for rounding in the reader and in ExpectedShape.
            EXPECT_LE(std::abs(dcode->second.x - expected->x), 1);
        }
        if (expected->y >= 0) {
            EXPECT_LE(std::abs(dcode->second.y - expected->y), 1);
        }
    }
}

// The job's extent holds every position flashed or drawn and reaches beyond
// them by no more than half the largest aperture (its diagonal, for rotated
// shapes) and an arc's bulge.
void ExpectExtentAroundPositions(const READ_SAMPLE& read) {
    // Shapes of 500000 by 250000 have a diagonal of about 559017, so they may reach 279508 units
    // past a position. Where y is a hole's size the diagonal comes out larger than the shape,
    // which only loosens the bound.
    double largest = 0.0;
    for (const auto& [number, dcode] : read.dump.dcodes) {
        largest = std::max(largest,
                           std::hypot(static_cast<double>(dcode.x), static_cast<double>(dcode.y)));
    }
    const auto reach = static_cast<std::int64_t>(largest / 2) + read.count.largestArcRadius + 1;
    const COUNTED_BOX extent = UnionOfExtents(read.dump);
    const COUNTED_BOX& box = read.count.box;
    // Without any position the corners mean nothing. The assertion leaves this function only; the
    // calling test carries on.
    ASSERT_FALSE(box.empty);
    // The first four checks demand that the extent covers the positions, give or take a unit; the
    // last four limit how far it may go beyond them.
    EXPECT_LE(extent.minX, box.minX + 1);
    EXPECT_LE(extent.minY, box.minY + 1);
    EXPECT_GE(extent.maxX, box.maxX - 1);
    EXPECT_GE(extent.maxY, box.maxY - 1);
    EXPECT_GE(extent.minX, box.minX - reach);
    EXPECT_GE(extent.minY, box.minY - reach);
    EXPECT_LE(extent.maxX, box.maxX + reach);
    EXPECT_LE(extent.maxY, box.maxY + reach);
}

// Each side within slack of the expected one times scale.
void ExpectBoxNear(const COUNTED_BOX& actual, const COUNTED_BOX& expected, double scale,
                   double slack) {
    const auto near = [scale, slack](std::int64_t a, std::int64_t e) {
        return std::fabs(static_cast<double>(a) - scale * static_cast<double>(e)) <= slack;
    };
    // One expectation for all four sides, so that a failure prints both boxes whole.
    EXPECT_TRUE(near(actual.minX, expected.minX) && near(actual.minY, expected.minY) &&
                near(actual.maxX, expected.maxX) && near(actual.maxY, expected.maxY))
        << actual.minX << " " << actual.minY << " " << actual.maxX << " " << actual.maxY << " vs "
        << expected.minX << " " << expected.minY << " " << expected.maxX << " " << expected.maxY
        << " times " << scale;
}

void ExpectReadCleanly(const READ_SAMPLE& read) {
    EXPECT_EQ(read.status, 0) << read.output;
    // Sanitizer reports are looked for in the text too, since some of them do not change the exit
    // status.
    EXPECT_EQ(read.output.find("Sanitizer"), std::string::npos) << read.output;
    EXPECT_EQ(read.output.find("runtime error"), std::string::npos) << read.output;
    // front() is evaluated only when the expectation fails, that is when the list has an entry.
    EXPECT_TRUE(read.count.unread.empty()) << read.count.unread.front();
}

void ExpectCountsOfTheCounter(const READ_SAMPLE& read) {
    // Regions are compared apart from this, as a total, because they are not counted under a
    // D-code.
    EXPECT_EQ(UsesText(read.dump.Uses()), UsesText(read.count.uses));
    EXPECT_EQ(read.dump.Count("regions"), read.count.regions);
}

TEST(GerberSampleFilesTest, RealFilesGiveWhatAnIndependentCountFinds) {
    KV_SKIP_WITHOUT_SAMPLES();
    const struct {
        const char* file;
        // The layer type of the file's TF.FileFunction; -1 for files without.
        int x2Type;
    } files[] = {
        {"gerbv.gbr", -1},
        {"upverter/design_export.gtl", -1},
        {"kicad-x2-tests/x2ap/Flashpads-F_Cu.gbr", kTopCopperType},
        {"siemens-2/Gerber/EtchLayerTop.gdo", -1},
        {"zero-length-lines/charliewatch-v2.panel-F_Cu.gbr", kTopCopperType},
    };
    for (const auto& row : files) {
        SCOPED_TRACE(row.file);
        const READ_SAMPLE read = ReadSample(row.file, kCoarseInchJob, kCoarseInchUnits);
        ExpectReadCleanly(read);
        ExpectCountsOfTheCounter(read);
        ExpectDCodesAsDefined(read, kCoarseInchUnits);
        ExpectExtentAroundPositions(read);
        if (row.x2Type >= 0) {
            // front() needs a layer. A failure here ends the whole test, so the rows after it are
            // not read.
            ASSERT_FALSE(read.dump.layers.empty());
            EXPECT_EQ(read.dump.layers.front().type, row.x2Type);
        }
    }
}

struct FORMAT_EXAMPLE {
    const char* file;
    std::map<int, char> letters;
    std::uint32_t regions;
    // Polarity levels, each holding one region; 0: not checked.
    std::size_t regionLevels;
    // Fine metric units; empty: checked against the counter only.
    COUNTED_BOX extent;
};

// Failures name the file, not the row's bytes.
void PrintTo(const FORMAT_EXAMPLE& example, std::ostream* out) {
    *out << example.file;
}

// Extents are in nanometres: -5000 to 11005000 is -0.005 mm to 11.005 mm. The closing false marks
// the box as filled; without it the extent comparison would be skipped.
const FORMAT_EXAMPLE kFormatExamples[] = {
    {"example_two_square_boxes.gbr", {{10, 'C'}}, 0, 0, {-5000, -5000, 11005000, 5005000, false}},
    {"example_level_holes.gbr", {}, 4, 4, {2500000, 2500000, 17500000, 17500000, false}},
    {"example_flash_circle.gbr", {{10, 'C'}, {11, 'C'}}, 0, 0, {}},
    {"example_flash_rectangle.gbr", {{10, 'R'}, {11, 'M'}}, 0, 0, {}},
    {"example_flash_obround.gbr", {{10, 'O'}, {11, 'M'}}, 0, 0, {}},
    {"example_flash_polygon.gbr", {{10, 'M'}, {11, 'M'}}, 0, 0, {}},
    {"example_am_exposure_modifier.gbr", {{10, 'M'}, {11, 'C'}}, 0, 0, {}},
    {"example_cutin_multiple.gbr", {}, 1, 0, {}},
};

// A case per file, so that the test shards share them.
class FormatExampleTest : public ::testing::TestWithParam<FORMAT_EXAMPLE> {};

TEST_P(FormatExampleTest, GivesItsDocumentedGeometry) {
    KV_SKIP_WITHOUT_SAMPLES();
    const FORMAT_EXAMPLE& row = GetParam();
    const READ_SAMPLE read = ReadSample(row.file, kFineMetricJob, kFineMetricUnits);
    ExpectReadCleanly(read);
    ExpectCountsOfTheCounter(read);
    ExpectDCodesAsDefined(read, kFineMetricUnits);
    for (const auto& [number, letter] : row.letters) {
        // at() would throw on a missing number, so its presence is asserted first. D-codes that
        // the row does not list are not refused here.
        ASSERT_EQ(read.dump.dcodes.count(number), 1U) << "D" << number;
        EXPECT_EQ(read.dump.dcodes.at(number).letter, letter) << "D" << number;
    }
    EXPECT_EQ(read.dump.Count("regions"), row.regions);
    EXPECT_EQ(read.dump.Count("blocks"), 0U);
    if (row.regionLevels != 0) {
        ASSERT_EQ(read.dump.layers.size(), 1U);
        const std::vector<DUMPED_LEVEL>& levels = read.dump.layers.front().levels;
        EXPECT_EQ(levels.size(), row.regionLevels);
        for (const DUMPED_LEVEL& level : levels) {
            // The whole map is compared, so a level holding a second region or anything besides
            // regions fails.
            EXPECT_EQ(level.kinds, (std::map<std::string, std::uint32_t>{{"regions", 1}}));
        }
    }
    if (!row.extent.empty) {
        ExpectBoxNear(UnionOfExtents(read.dump), row.extent, 1.0, 1.0);
    }
    ExpectExtentAroundPositions(read);
}

INSTANTIATE_TEST_SUITE_P(GerberSampleFiles, FormatExampleTest, ::testing::ValuesIn(kFormatExamples),
                         [](const ::testing::TestParamInfo<FORMAT_EXAMPLE>& example) {
                             std::string name = example.param.file;
                             // Test names may hold only letters, digits and underscores, so the
                             // name is cut at the first dot: "example_flash_circle.gbr" becomes
                             // "example_flash_circle". Files must therefore differ before that
                             // dot.
                             return name.substr(0, name.find('.'));
                         });

// The holes' sizes: a round hole stays in the round shape.
TEST(GerberSampleFilesTest, FlashedCirclesKeepTheirHolesInTheRoundShape) {
    KV_SKIP_WITHOUT_SAMPLES();
    const READ_SAMPLE circles =
        ReadSample("example_flash_circle.gbr", kFineMetricJob, kFineMetricUnits);
    ASSERT_EQ(circles.dump.dcodes.size(), 2U);
    // D10 is a solid circle of 0.5 mm; D11 has the same diameter and a 0.25 mm hole, kept in y.
    EXPECT_EQ(circles.dump.dcodes.at(10).x, 500000);
    EXPECT_EQ(circles.dump.dcodes.at(10).y, 0);
    EXPECT_EQ(circles.dump.dcodes.at(11).x, 500000);
    EXPECT_EQ(circles.dump.dcodes.at(11).y, 250000);
}

TEST(GerberSampleFilesTest, AnInchJobAndAMetricJobHoldTheSameExtent) {
    KV_SKIP_WITHOUT_SAMPLES();
    for (const char* file : {"example_two_square_boxes.gbr", "gerbv.gbr"}) {
        SCOPED_TRACE(file);
        const READ_SAMPLE coarse = ReadSample(file, kCoarseInchJob, kCoarseInchUnits);
        const READ_SAMPLE fine = ReadSample(file, kFineMetricJob, kFineMetricUnits);
        ExpectReadCleanly(coarse);
        ExpectReadCleanly(fine);
        const COUNTED_BOX inch = UnionOfExtents(coarse.dump);
        // Two empty boxes could agree with each other and prove nothing.
        ASSERT_FALSE(inch.empty);
        // One microinch is 25.4 nm.
        ExpectBoxNear(UnionOfExtents(fine.dump), inch, kMmPerInch, kCoarseToFineSlack);
    }
}

} // namespace

} // namespace kv
