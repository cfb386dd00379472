/*
 * Checks the import of KiCad footprint text into packages, mostly by comparing the bounding boxes
 * of the resulting pin and courtyard polygons. Small helpers assemble the module text, so that a
 * test spells out only the pads or lines it is about. ImportKicadFootprint turns one text into a
 * package, while ImportFootprintFile reads a file, adds the package to a list and returns how many
 * were added. Both report bad input by throwing, and the tests compare the message.
 */
#include "../job/job_tables_fixture.hpp"
#include "camcommon/import/kicad_footprint.hpp"
#include "camcommon/packages/package_list.hpp"
#include "foundation/numbers/units.hpp"
#include "sample_skip.hpp"

#include <gtest/gtest.h>
#include <stdexcept>

namespace kv::QXT {
namespace {

// The box of a package polygon's vertices.
struct BOX {
    // Starts inside out so that the first point sets all four limits. A polygon without points
    // would leave it that way, with a negative width.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
};
// Arc centres count like vertices, but the bulge of an arc does not. The box therefore matches a
// rounded shape only where its arcs end at the outermost points.
BOX BoxOf(const PackagePolygon& polygon) {
    BOX box;
    for (const PackagePoint& p : polygon.points) {
        box.minX = std::min(box.minX, p.x);
        box.maxX = std::max(box.maxX, p.x);
        box.minY = std::min(box.minY, p.y);
        box.maxY = std::max(box.maxY, p.y);
    }
    return box;
}

// Returns the message instead of throwing, so a text that imports without error shows up as a
// plain mismatch with "no error". Exceptions not derived from std::runtime_error pass through.
std::string Failure(const std::string& text) {
    try {
        ImportKicadFootprint(text);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no error";
}

// A rectangle from (-2, -1) to (2, 1) whose sides are not listed in running order: the first line
// ends at (2, -1), where the fourth one starts. Joining them needs a search for matching ends.
constexpr const char* kCourtyard =
    "  (fp_line (start -2 -1) (end 2 -1) (layer F.CrtYd) (width 0.05))\n"
    "  (fp_line (start -2 1) (end -2 -1) (layer F.CrtYd) (width 0.05))\n"
    "  (fp_line (start 2 1) (end -2 1) (layer F.CrtYd) (width 0.05))\n"
    "  (fp_line (start 2 -1) (end 2 1) (layer F.CrtYd) (width 0.05))\n";

// The fixed name also carries a pitch of 1.27. Each line of the body has to bring its own line
// break.
std::string Module(const std::string& body) {
    return "(module X_P1.27mm (layer F.Cu)\n" + body + ")\n";
}

// The rest holds the shape and its (at ...) and (size ...) items, so the error cases can leave one
// out. The name goes in as given, quotes included.
std::string Pad(const std::string& name, const std::string& rest) {
    return "  (pad " + name + " smd " + rest + " (layers F.Cu F.Paste F.Mask))\n";
}

class KicadFootprintTest : public JobTablesTest {
protected:
    KicadFootprintTest() { UseCoarseInchJob(); }
};

TEST_F(KicadFootprintTest, SamplesGiveTheirPackageOrTheirError) {
    KV_SKIP_WITHOUT_SAMPLES();
    const std::string folder = SampleFormatPath("kicad_mod/");
    PackageList& packages = JobPackages();
    std::map<int, int> map;
    ASSERT_EQ(ImportFootprintFile(packages, folder + "SOT23EBC.kicad_mod", map), 1);
    const PackageInfo& sot = packages[0];
    EXPECT_EQ(sot.name, "SOT23EBC");
    EXPECT_EQ(sot.units, kUnitsMm);
    // The keywords as they stand after "(tags", untrimmed.
    EXPECT_EQ(sot.manufacturerPartNumber, " CMS SOT");
    ASSERT_EQ(sot.pins.size(), 3U);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sot.pins[i].name, std::to_string(i + 1));
        const BOX pin = BoxOf(*sot.pins[i].outline);
        EXPECT_NEAR(pin.maxX - pin.minX, 0.9144, 1e-4);
        EXPECT_NEAR(pin.maxY - pin.minY, 0.9144, 1e-4);
    }
    ASSERT_EQ(sot.outlines.size(), 1U);
    const BOX courtyard = BoxOf(*sot.outlines[0]);
    EXPECT_NEAR(courtyard.maxX - courtyard.minX, 3.5, 1e-4);
    EXPECT_NEAR(courtyard.maxY - courtyard.minY, 3.0, 1e-4);
    // Four corners, with the first repeated at the end to close the outline.
    EXPECT_EQ(sot.outlines[0]->points.size(), 5U);
    // The package's limits follow the courtyard: 3.5 wide about the origin gives -1.75, and 3.0
    // high gives 1.5.
    EXPECT_NEAR(sot.minX, -1.75, 1e-4);
    EXPECT_NEAR(sot.maxY, 1.5, 1e-4);

    const struct {
        const char* file;
        const char* error;
    } failures[] = {{"tux.kicad_mod", "No data found"},
                    {"R_0603_1608Metric.kicad_mod", "Expecting module"}};
    for (const auto& failure : failures) {
        try {
            ImportFootprintFile(packages, folder + failure.file, map);
            ADD_FAILURE() << failure.file;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), failure.error) << failure.file;
        }
    }
    // The two failed imports must leave the list as it was, with only the first package in it.
    EXPECT_EQ(packages.Count(), 1);
}

TEST_F(KicadFootprintTest, PadsAndCourtyardsOfSmallFootprints) {
    // Courtyard lines in any order and direction close into one rectangle.
    PackageInfoPtr p = ImportKicadFootprint(
        Module(kCourtyard + Pad("10", "rect (at 1 0) (size 0.5 0.5)") +
               Pad("2", "circle (at 0 0 270) (size 0.6 0.6) (net 1 rect_net)") +
               Pad("\"1\"", "oval (at -1 0 90) (size 1.95 0.6)") +
               "  (pad \"\" np_thru_hole circle (at 0 0) (size 1 1) (layers *.Mask))\n"));
    EXPECT_EQ(p->name, "X_P1.27mm");
    EXPECT_DOUBLE_EQ(p->pitch, 1.27);
    ASSERT_EQ(p->outlines.size(), 1U);
    const BOX courtyard = BoxOf(*p->outlines[0]);
    EXPECT_NEAR(courtyard.minX, -2, 1e-4);
    EXPECT_NEAR(courtyard.maxY, 1, 1e-4);
    EXPECT_EQ(p->outlines[0]->points.size(), 5U);
    // Four pads go in, but the unnamed hole makes no pin.
    ASSERT_EQ(p->pins.size(), 3U);
    // Pins come out in numeric order although the file lists 10, 2, 1; sorted as text, 10 would
    // stand before 2. The quotes around "1" are gone.
    EXPECT_EQ(p->pins[0].name, "1");
    EXPECT_EQ(p->pins[1].name, "2");
    EXPECT_EQ(p->pins[2].name, "10");
    // Turned by 90: 0.6 wide, 1.95 high.
    const BOX oval = BoxOf(*p->pins[0].outline);
    EXPECT_NEAR(oval.maxX - oval.minX, 0.6, 1e-3);
    EXPECT_NEAR(oval.maxY - oval.minY, 1.95, 1e-3);
    // The net's name says rect; the pad stays round (arc centres present).
    bool arcs = false;
    for (const PackagePoint& point : p->pins[1].outline->points) {
        arcs = arcs || point.kind != PointKind::VERTEX;
    }
    EXPECT_TRUE(arcs);

    // 270 is not applied; no courtyard gives the pads' box.
    p = ImportKicadFootprint(Module(Pad("1", "rect (at 0 0 270) (size 1.95 0.6)")));
    const BOX pin = BoxOf(*p->pins[0].outline);
    EXPECT_NEAR(pin.maxX - pin.minX, 1.95, 1e-3);
    const BOX body = BoxOf(*p->outlines[0]);
    EXPECT_NEAR(body.maxX - body.minX, 1.95, 1e-3);
    EXPECT_NEAR(body.maxY - body.minY, 0.6, 1e-3);

    // A ratio of 0.25 on 1.0 by 0.6 is limited to a third of 0.6.
    p = ImportKicadFootprint(
        Module(Pad("1", "roundrect (at 0 0) (size 1 0.6) (roundrect_rratio 0.25)")));
    const BOX rounded = BoxOf(*p->pins[0].outline);
    EXPECT_NEAR(rounded.maxX - rounded.minX, 1.0, 1e-3);
    // The straight part of the long side runs 1.0 - 2 * 0.2.
    double straightTop = 0;
    const auto& points = p->pins[0].outline->points;
    for (std::size_t i = 1; i < points.size(); ++i) {
        // An arc has its centre between its two vertices, so two vertices in a row mark a straight
        // edge. Both must lie at the top of the box. If no such edge exists, straightTop stays 0
        // and the check fails.
        if (points[i].kind == PointKind::VERTEX && points[i - 1].kind == PointKind::VERTEX &&
            std::abs(points[i].y - rounded.maxY) < 1e-4 &&
            std::abs(points[i - 1].y - rounded.maxY) < 1e-4) {
            straightTop = std::abs(points[i].x - points[i - 1].x);
        }
    }
    // This value pins the limit on the radius: a quarter of the long side would leave 0.5, and a
    // quarter of the short side 0.7.
    EXPECT_NEAR(straightTop, 0.6, 1e-3);
}

TEST_F(KicadFootprintTest, BadFilesNameWhatIsWrong) {
    const struct {
        std::string text;
        // Only the start of the message. For the trapezoid it is the pad line without its two
        // leading blanks, cut to 60 characters.
        std::string error;
    } cases[] = {
        {"", "Expected at least 2 items"},
        {"(module\n", "Expected at least 2 items"},
        {"(footprint \"R\" (layer F.Cu)\n", "Expecting module"},
        {Module("  (fp_line (start 0 0) (layer F.CrtYd))\n"), "Expecting end"},
        {Module("  (fp_line (end 0 0) (layer F.CrtYd))\n"), "Expecting start"},
        {Module(Pad("1", "rect (size 1 1)")), "Expecting at"},
        {Module(Pad("1", "rect (at 1 1)")), "Expecting size"},
        {Module(Pad("1", "roundrect (at 1 1) (size 1 1)")), "Expecting roundrect_rratio"},
        {Module(Pad("1", "rect (at 1) (size 1 1)")), "Expecting coordinates"},
        {Module(Pad("1", "rect (at 1x 2) (size 1 1)")), "Expecting coordinates"},
        {Module(Pad("1", "rect (at 1e30 2) (size 1 1)")), "Expecting coordinates"},
        {Module(Pad("1", "trapezoid (at 0 0) (size 1 1)")),
         "Unknown shape in\n" + Pad("1", "trapezoid (at 0 0) (size 1 1)").substr(2, 60)},
        {Module("  (fp_circle (center 0 0) (end 1 0) (layer F.CrtYd))\n"), "No data found"},
    };
    for (const auto& c : cases) {
        const std::string message = Failure(c.text);
        // Comparing just the expected length lets a message go on, for instance with the line at
        // fault.
        EXPECT_EQ(message.substr(0, c.error.size()), c.error) << c.text;
    }
}

TEST_F(KicadFootprintTest, ImportingTwiceAddsOnce) {
    const std::string path =
        Write("two.kicad_mod", Module(kCourtyard + Pad("1", "rect (at 0 0) (size 1 1)")));
    PackageList& packages = JobPackages();
    std::map<int, int> map;
    EXPECT_EQ(ImportFootprintFile(packages, path, map), 1);
    // The return value counts added packages, so finding the same one again gives 0.
    EXPECT_EQ(ImportFootprintFile(packages, path, map), 0);
    // Maps the package's number in the file to its index in the list. at() throws on a missing
    // entry, where [] would insert a 0 and pass.
    EXPECT_EQ(map.at(0), 0);
    EXPECT_EQ(packages.Count(), 1);
}

// The pitch needs "_P", a digit, a decimal point and "mm": "_P2.mm" counts, but "_P2mm", "_P.5mm"
// and "_P1.27" give 0 for no pitch. A "_P" that starts no number is passed over, so "X_Pa_P0.65mm"
// still yields 0.65.
TEST(FootprintPitch, TheNameStatesIt) {
    const struct {
        const char* name;
        double pitch;
    } cases[] = {{"SOIC-8_P1.27mm", 1.27},
                 {"PinHeader_1x04_P2.54mm_Vertical", 2.54},
                 {"X_P2mm", 0},
                 {"X_P2.mm", 2},
                 {"X_P.5mm", 0},
                 {"QFN_P0.5mm_EP3.45x3.45mm", 0.5},
                 {"X_Pa_P0.65mm", 0.65},
                 {"X_P1.27", 0}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(PitchFromFootprintName(c.name), c.pitch) << c.name;
    }
}

} // namespace
} // namespace kv::QXT
