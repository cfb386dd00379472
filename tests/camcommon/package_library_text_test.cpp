/*
 * Checks the text form of a package library in both directions: packages built in memory are
 * written and read back, hand-written text is read in, and malformed text is matched against its
 * exact error message. Reading goes through Read or, where a failure is expected, through ErrorOf,
 * which also checks that the list stayed empty. The text tests run under display units that their
 * fixture sets before the body starts. The last test uses real files in a scratch folder and
 * merges them into a second list.
 */
#include "camcommon/packages/package_geometry.hpp"
#include "camcommon/packages/package_library_text.hpp"
#include "scratch_fixture.hpp"
#include "units_fixture.hpp"

#include <gtest/gtest.h>

namespace kv::QXT {
namespace {

constexpr PointKind VX = PointKind::VERTEX;

// The list lives outside the try block so that the handler can look at it after the throw: a
// failed read must leave no package behind, not even one that was complete before the bad line.
std::string ErrorOf(const std::string& text) {
    PackageList list;
    try {
        ReadLibraryText(list, text);
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(list.Count(), 0);
        return error.what();
    }
    return "";
}

class PackageLibraryTextTest : public UnitsTest {
protected:
    void SetUp() override { Use(kUnitsMm, 1000); }
};

PackageList Read(const std::string& text) {
    PackageList list;
    ReadLibraryText(list, text);
    return list;
}

TEST_F(PackageLibraryTextTest, PackagesRoundTripThroughTheirShapeRecords) {
    PackageList list;
    auto package = std::make_unique<PackageInfo>();
    package->name = "SOT";
    package->units = kUnitsMicron;
    package->pitch = 950;
    package->outlines.push_back(
        std::make_unique<PackagePolygon>(PackagePolygon{{{VX, -1500, -800},
                                                         {VX, 1500, -800},
                                                         {VX, 1500, 800},
                                                         {PointKind::CENTERCW, 0, 800},
                                                         {VX, -1500, 800},
                                                         {VX, -1500, -800}}}));
    // Pins 3, 1, 2: a square, a rectangle and a circle.
    package->pins.push_back(
        {"3",
         std::make_unique<PackagePolygon>(PackagePolygon{
             {{VX, 900, 900}, {VX, 900, 1300}, {VX, 500, 1300}, {VX, 500, 900}, {VX, 900, 900}}})});
    package->pins.push_back(
        {"1", std::make_unique<PackagePolygon>(PackagePolygon{{{VX, -1200, -1000},
                                                               {VX, -800, -1000},
                                                               {VX, -800, -400},
                                                               {VX, -1200, -400},
                                                               {VX, -1200, -1000}}})});
    package->pins.push_back(
        {"2", std::make_unique<PackagePolygon>(
                  PackagePolygon{{{VX, -100, 0}, {PointKind::CENTERCCW, 0, 0}, {VX, -100, 0}}})});
    list.Append(std::move(package));

    const std::string text = LibraryText(list, "Thu Dec 17 09:00:00 2026");
    // The 42 characters are the date line, 26 and its CRLF, then UNITS=MICRON, 12 and its CRLF. A
    // heading of another length needs another count.
    EXPECT_EQ(text.substr(0, 42), "# Thu Dec 17 09:00:00 2026\r\nUNITS=MICRON\r\n");
    // SQ holds the centre and half the side: corners from 500 to 900 and from 900 to 1300 give the
    // centre 700, 1100 and the half side 200.
    EXPECT_NE(text.find("PIN 3\r\nSQ 700 1100 200\r\n"), std::string::npos) << text;
    // RC holds the lower-left corner, then width and height: -1200 to -800 is 400, -1000 to -400
    // is 600.
    EXPECT_NE(text.find("RC -1200 -1000 400 600\r\n"), std::string::npos) << text;
    // The circle starts at -100, 0 about the centre 0, 0, which makes its radius 100.
    EXPECT_NE(text.find("CR 0 0 100\r\n"), std::string::npos) << text;
    // OC names the end point of the arc first, then its centre; the Y goes with the clockwise
    // kind.
    EXPECT_NE(text.find("OC -1500 800 0 800 Y\r\n"), std::string::npos) << text;

    const PackageList back = Read(text);
    ASSERT_EQ(back.Count(), 1);
    const PackageInfo& p = back[0];
    EXPECT_EQ(p.units, kUnitsMicron);
    EXPECT_EQ(p.pitch, 950);
    ASSERT_EQ(p.pins.size(), 3U);
    // The pins went in as 3, 1, 2 and come back in number order, so the indices below differ from
    // those of the package built above.
    EXPECT_EQ(p.pins[0].name, "1");
    EXPECT_EQ(*p.outlines[0], *list[0].outlines[0]);
    // The rectangle and square come back from their lower-left corner,
    // counter-clockwise; the circle as start, centre, start.
    EXPECT_EQ(*p.pins[0].outline, (PackagePolygon{{{VX, -1200, -1000},
                                                   {VX, -800, -1000},
                                                   {VX, -800, -400},
                                                   {VX, -1200, -400},
                                                   {VX, -1200, -1000}}}));
    EXPECT_EQ(*p.pins[1].outline,
              (PackagePolygon{{{VX, -100, 0}, {PointKind::CENTERCCW, 0, 0}, {VX, -100, 0}}}));
    EXPECT_EQ(
        *p.pins[2].outline,
        (PackagePolygon{
            {{VX, 500, 900}, {VX, 900, 900}, {VX, 900, 1300}, {VX, 500, 1300}, {VX, 500, 900}}}));
    // The box was all zeros: it comes from the vertices.
    EXPECT_EQ(p.minX, -1500);
    // Pin 3 reaches 1300 while the outline's vertices stop at 800, so the pins count towards the
    // box as well.
    EXPECT_EQ(p.maxY, 1300);
}

TEST_F(PackageLibraryTextTest, ReadingFollowsTheRecords) {
    const PackageList list =
        Read("# comment\n"
             "PKG A 0.05 -1 -1 1 1\n  CR 0 0 0.5  \n"
             "PIN 2\nCR 0 0 0.1\n"
             "PIN 01 x x x x E\nSQ 0 0 0.1\n"
             "PIN 5 x x x x M\nSQ 0 0 0.1\n"
             "PIN 6 x x x x MECH\nSQ 0 0 0.1\n"
             "PIN 7\nCR 0 0 0.00001\n"
             "UNITS=MM\n"
             "PKG B 0 0 0 0 0\nSQ 5 5 0.5\nPIN 1\nCR 0 0 0.001\nPIN 2\nCR 1 0 0.5\n"
             "UNITS=MIL\n"
             "PKG C 0 0 0 1 1\nCR 0 0 5\nPIN 1\nCR 0 0 0.05\nPIN 2\nSQ 0 0 1\n");
    ASSERT_EQ(list.Count(), 3);
    // No UNITS line comes before PKG A, so inches apply.
    EXPECT_EQ(list[0].units, kUnitsInch);
    // Five pins were given. The marks M and MECH drop 5 and 6, and the radius of 7, 0.00001 inch
    // or 0.000254 mm, is too small.
    ASSERT_EQ(list[0].pins.size(), 2U);
    // 01 loses its leading zero and moves ahead of 2, although it came later in the text.
    EXPECT_EQ(list[0].pins[0].name, "1");
    EXPECT_EQ(list[0].pins[1].name, "2");
    EXPECT_EQ(list[0].outlines.size(), 1U);
    // Radius 0.001 mm is below the least radius; 0.05 mil is not.
    EXPECT_EQ(list[1].units, kUnitsMm);
    ASSERT_EQ(list[1].pins.size(), 1U);
    EXPECT_EQ(list[1].pins[0].name, "2");
    // The box given for PKG B is zero, so it is computed. Pin 2 has its centre at 1 and radius
    // 0.5, which puts its start vertex at 0.5, while the outline begins at 4.5. The dropped pin 1
    // adds nothing, or the minimum would lie below 0.
    EXPECT_EQ(list[1].minX, 0.5);
    // 0.05 mil is 0.00127 mm, just over the limit that 0.001 mm misses in PKG B.
    EXPECT_EQ(list[2].pins.size(), 2U);

    // A PKG followed by a PIN has no body and loses that pin.
    const PackageList bodiless = Read("PKG D 0 -1 -1 1 1\nPIN 1\nCR 0 0 0.5\nPIN 2\nCR 1 0 0.5\n");
    ASSERT_EQ(bodiless.Count(), 1);
    EXPECT_TRUE(bodiless[0].outlines.empty());
    ASSERT_EQ(bodiless[0].pins.size(), 1U);
    EXPECT_EQ(bodiless[0].pins[0].name, "2");
}

TEST_F(PackageLibraryTextTest, FormatErrorsReadNothing) {
    // The item counts include the keyword: RC 0 0 1 is four items where five are needed. Units
    // words are matched by case, since MM is accepted above and mm is not. The last case fails in
    // PKG B after a complete PKG A, and still nothing may reach the list.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"UNITS=mm\n", "Unknown units: mm"},
        {"UNITS\n", "Expected at least 2 items"},
        {"PKG A 0 0 0 0\n", "Expected at least 7 items"},
        {"PKGX A 0 0 0 0 0\n", "Expecting PKG"},
        {"PKG A 0 0 0 1 1\n", "Expecting outline element"},
        {"PKG A 0 0 0 1 1\nCT\nOB 0 0 I\nOS 1 1\nOE\n", "Expecting CE"},
        {"PKG A 0 0 0 1 1\nCT\nOS 0 0\n", "Expecting OB"},
        {"PKG A 0 0 0 1 1\nCT\nOB 0 0 I\nOS 1 1\n", "Expecting OE"},
        {"PKG A 0 0 0 1 1\nCT\nOB 0 0 I\nXX 1 1\nOE\nCE\n", "Expecting OE/OS/OC"},
        {"PKG A 0 0 0 1 1\nCT\nOB 0 0 I\nOC 1 1 0\nOE\nCE\n", "At least 6 items for OC"},
        {"PKG A 0 0 0 1 1\nCR 0 0\n", "Expected at least 4 items"},
        {"PKG A 0 0 0 1 1\nCR 0 0 1\nPKG B 0 0 0 1 1\nRC 0 0 1\n", "Expected at least 5 items"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf(c.text), c.error) << c.text;
    }
}

class LibraryFileTest : public ScratchTest {};

TEST_F(LibraryFileTest, FilesMergeAndTheDefaultPackageHasItsTwoPins) {
    PackageList list;
    const std::int32_t index = AddDefaultPackage(list, "MYSTERY 0805");
    const PackageInfo& placeholder = list[index];
    EXPECT_EQ(placeholder.name, "MYSTERY 0805");
    EXPECT_EQ(placeholder.units, kUnitsMm);
    EXPECT_EQ(placeholder.outlines.size(), 1U);
    ASSERT_EQ(placeholder.pins.size(), 2U);
    EXPECT_NE(LPolyFromPackagePolygon(*placeholder.pins[1].outline, 1000), nullptr);

    const std::string path = root + "/lib.txt";
    WriteLibraryText(list, path);
    PackageList job;
    std::map<int, int> map;
    // The result counts the packages added: one on the first load, none on the second, when the
    // name is already known.
    EXPECT_EQ(LoadLibraryText(job, path, map), 1);
    EXPECT_EQ(job[0].name, "MYSTERY 0805");
    EXPECT_EQ(job[0].pins.size(), 2U);
    EXPECT_EQ(LoadLibraryText(job, path, map), 0);

    try {
        LoadLibraryText(job, root + "/none.txt", map);
        // Reached only if the call did not throw; without it a silent success would pass the test.
        ADD_FAILURE() << "a missing library read";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot read: " + root + "/none.txt");
    }
    // No folder named none exists under root, so the file cannot be created.
    EXPECT_THROW(WriteLibraryText(list, root + "/none/lib.txt"), std::runtime_error);
}

} // namespace
} // namespace kv::QXT
